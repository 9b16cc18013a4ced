/*
 * Checks how a language key is chosen from the opening text of a file and from its name. The first
 * test passes only text to LanguageKeyForFirstLine; the second passes a name as well to
 * DetectLanguageKey, where the text decides only if the name gives no key. Both run through tables
 * of cases, and an empty key means that no language was found.
 */
#include <gtest/gtest.h>

#include <string>

#include "highlight/languages/LanguageDetection.h"

namespace quill {
namespace {

struct TDetectCase {
  const char* name;
  // The start of a file, which may hold more than its first line; several cases use later lines to
  // show that they are ignored.
  const char* head;
  const char* key;  // "" for none
};

TEST(LanguageDetection, FirstLine) {
  // Many cases come in pairs that show where a match ends. Digits and dots may follow a program's
  // name, so perl5.36 gives perl, but letters or a hyphen may not, so perlish and python-config
  // give nothing. Blanks may precede <HTML>, a line break may not.
  const TDetectCase cases[] = {
      // interpreter lines, direct and through env (its options and assignments skipped)
      {"perl", "#!/usr/bin/perl -w\nprint 1;\n", "perl"},
      {"perl version", "#!/usr/local/bin/perl5.36", "perl"},
      {"python", "#!/usr/bin/python3\n", "python"},
      {"python minor", "#! /usr/bin/python3.11 -u\r\n", "python"},
      {"php", "#!/usr/bin/php", "php"},
      {"env python", "#!/usr/bin/env python3\n", "python"},
      {"env -S", "#!/usr/bin/env -S perl -w\n", "perl"},
      {"env assignment", "#!/usr/bin/env LC_ALL=C php\n", "php"},
      {"env alone", "#!/usr/bin/env\n", ""},
      {"shell", "#!/bin/sh\n", ""},
      {"bash through env", "#!/usr/bin/env bash\n", ""},
      {"look-alike program", "#!/usr/bin/perlish\n", ""},
      {"python-config is no python", "#!/usr/bin/python-config\n", ""},
      {"not on the first line", "\n#!/usr/bin/perl\n", ""},
      {"interpreter line later in a C file", "int x;\n#!/usr/bin/perl\n", ""},
      {"comment, not an interpreter line", "# !/usr/bin/perl\n", ""},
      // markup
      {"xml declaration", "<?xml version=\"1.0\"?>\n<a/>", "xml"},
      {"xml declaration alone", "<?xml", "xml"},
      {"xml is case-sensitive", "<?XML version=\"1.0\"?>", ""},
      {"xml look-alike", "<?xmlish?>", ""},
      {"doctype", "<!DOCTYPE html>\n<html>", "html"},
      {"doctype lower case", "<!doctype HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">", "html"},
      {"doctype of another type", "<!DOCTYPE svg>", ""},
      {"doctype without a blank", "<!DOCTYPEhtml>", ""},
      {"html tag", "<html lang=\"en\">", "html"},
      {"html tag any case", "  <HTML>", "html"},
      {"html look-alike", "<htmlx>", ""},
      {"php tag", "<?php echo 1; ?>", "php"},
      {"php tag upper case", "<?PHP\n", "php"},
      {"php tag alone", "<?php", "php"},
      {"byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?>", "xml"},
      // nothing
      {"empty", "", ""},
      {"plain text", "hello world\n", ""},
      {"html on the second line", "\n<html>", ""},
  };
  for (const TDetectCase& c : cases) EXPECT_EQ(LanguageKeyForFirstLine(c.head), c.key) << c.name;
}

TEST(LanguageDetection, NameBeforeFirstLine) {
  struct TNamedCase {
    const char* name;
    const char* fileName;
    const char* head;
    const char* key;
  };
  // In data.svg the extension is present but yields no key, so the XML declaration decides, just
  // as when there is no extension at all.
  const TNamedCase cases[] = {
      {"name wins over the first line", "page.php", "#!/usr/bin/python3\n", "php"},
      {"name with a path, case ignored", "/src/Tool.PY", "", "python"},
      {"no extension: first line", "/usr/bin/tool", "#!/usr/bin/env perl\n", "perl"},
      {"unknown extension: first line", "data.svg", "<?xml version=\"1.0\"?>", "xml"},
      {"neither", "README", "Quillpad\n", ""},
  };
  for (const TNamedCase& c : cases)
    EXPECT_EQ(DetectLanguageKey(c.fileName, c.head), c.key) << c.name;
}

}  // namespace
}  // namespace quill
