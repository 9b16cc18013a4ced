// Picks a highlighter for a file the way the editor and quillpad-cli both do: the file-dialog
// patterns of its name first, then what its first line says (an interpreter line, an XML
// declaration, an HTML document type or tag, a PHP opening tag).
#pragma once

#include <string>
#include <string_view>

namespace quill {

// The language key that a file's first line names: "#!" lines of Perl, Python and PHP (also
// through /usr/bin/env), "<?xml", "<!DOCTYPE html" or "<html" (case ignored), "<?php" (case
// ignored). `head` is the start of the file; only its first line is looked at. Empty when the
// line names no language.
std::string LanguageKeyForFirstLine(std::string_view head);

// The file name's language (LanguageKeyForFileName), else the first line's; empty when
// neither names one.
std::string DetectLanguageKey(std::string_view fileName, std::string_view head);

}  // namespace quill
