// The eighteen highlighters as the main window configures them: each function runs the
// language's constructor and then applies the main window's design values over it.
#pragma once

#include <memory>

#include "highlight/EditHighlighter.h"

namespace quill {

std::unique_ptr<TCustomHighlighter> CreateCPP();   // C/C++
std::unique_ptr<TCustomHighlighter> CreatePAS();   // Pascal
std::unique_ptr<TCustomHighlighter> CreateVB();    // Visual Basic
std::unique_ptr<TCustomHighlighter> CreateHTML();  // HTML
std::unique_ptr<TCustomHighlighter> CreateJAVA();  // Java
std::unique_ptr<TCustomHighlighter> CreateJS();    // JavaScript
std::unique_ptr<TCustomHighlighter> CreatePHP();   // PHP
std::unique_ptr<TCustomHighlighter> CreatePERL();  // Perl
std::unique_ptr<TCustomHighlighter> CreateSQL();   // SQL
std::unique_ptr<TCustomHighlighter> CreateASSM();  // Assembler
std::unique_ptr<TCustomHighlighter> CreateCSS();   // CSS
std::unique_ptr<TCustomHighlighter> CreateINI();   // INI files
std::unique_ptr<TCustomHighlighter> CreateXML();   // XML
std::unique_ptr<TCustomHighlighter> CreateBAT();   // batch files
std::unique_ptr<TCustomHighlighter> CreatePYTH();  // Python
std::unique_ptr<TCustomHighlighter> CreateFT();    // Fortran
std::unique_ptr<TCustomHighlighter> CreateVBS();   // VBScript
std::unique_ptr<TCustomHighlighter> CreateFOX();   // FoxPro

}  // namespace quill
