// Property fuzzer of the editing model's undo and redo.
//
// The input is a document and a program: the bytes up to the first 0xFF byte are the file
// (loaded as the editor loads it), the rest are editing steps — commands of the keystroke
// table (typing, breaks, deletions, indents, clipboard, undo and redo among them), caret
// moves and selections in the three selection modes, overwrite mode, drag and drop, find and
// replace all. Afterwards everything that can be redone is redone and the saved bytes kept;
// undoing all the way back must give the saved bytes of the document as loaded, and redoing
// all the way again the kept bytes.
//
// Build: see fuzz_highlighters.cpp (target fuzz_editor_undo).
// Run:   build-fuzz/fuzz/fuzz_editor_undo -max_len=1024 fuzz/corpus/editor_undo
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "editor/model/CodeEditorModel.h"
#include "highlight/languages/HighlighterSet.h"

namespace {

using quill::TEditorCommand;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
  }
}

// The commands a user runs from the keyboard, in the order the program's bytes pick them.
constexpr TEditorCommand kCommands[] = {
    TEditorCommand::ecLeft,
    TEditorCommand::ecRight,
    TEditorCommand::ecUp,
    TEditorCommand::ecDown,
    TEditorCommand::ecWordLeft,
    TEditorCommand::ecWordRight,
    TEditorCommand::ecLineStart,
    TEditorCommand::ecLineEnd,
    TEditorCommand::ecPageUp,
    TEditorCommand::ecPageDown,
    TEditorCommand::ecEditorTop,
    TEditorCommand::ecEditorBottom,
    TEditorCommand::ecSelLeft,
    TEditorCommand::ecSelRight,
    TEditorCommand::ecSelUp,
    TEditorCommand::ecSelDown,
    TEditorCommand::ecSelWordLeft,
    TEditorCommand::ecSelWordRight,
    TEditorCommand::ecSelLineStart,
    TEditorCommand::ecSelLineEnd,
    TEditorCommand::ecSelEditorTop,
    TEditorCommand::ecSelEditorBottom,
    TEditorCommand::ecToggleMode,
    TEditorCommand::ecNormalSelect,
    TEditorCommand::ecColumnSelect,
    TEditorCommand::ecLineSelect,
    TEditorCommand::ecMatchBracket,
    TEditorCommand::ecSelectAll,
    TEditorCommand::ecCopy,
    TEditorCommand::ecCut,
    TEditorCommand::ecPaste,
    TEditorCommand::ecDeleteChar,
    TEditorCommand::ecDeleteLastChar,
    TEditorCommand::ecDeleteLastWord,
    TEditorCommand::ecDeleteWord,
    TEditorCommand::ecDeleteLine,
    TEditorCommand::ecDeleteEOL,
    TEditorCommand::ecLineBreak,
    TEditorCommand::ecInsertLine,
    TEditorCommand::ecTab,
    TEditorCommand::ecShiftTab,
    TEditorCommand::ecBlockIndent,
    TEditorCommand::ecBlockUnindent,
    TEditorCommand::ecUndo,
    TEditorCommand::ecRedo,
};
constexpr size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

class Program {
 public:
  Program(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool More() const { return p_ < end_; }
  uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
  std::string_view Text() {
    size_t n = Byte() % 8;
    n = std::min<size_t>(n, static_cast<size_t>(end_ - p_));
    std::string_view s(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return s;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

quill::TTextPos Position(Program& prog, const quill::TCodeEditorModel& m) {
  const int lines = std::max(1, m.Lines().LineCount());
  quill::TTextPos pos;
  pos.line = prog.Byte() % (lines + 1);
  pos.col = prog.Byte() % 24;
  return pos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t split = 0;
  while (split < size && data[split] != 0xFF) ++split;
  quill::TCodeEditorModel m;
  m.SetWindowSize(6, 20);
  m.Lines().LoadBuffer(std::string(reinterpret_cast<const char*>(data), split));
  // An opened empty file shows as one empty line, as a new document does.
  if (m.Lines().LineCount() == 0) m.Lines().AddLine("");
  const std::string original = m.Lines().SaveToString();
  Program prog(data + std::min(split + 1, size), size - std::min(split + 1, size));

  std::unique_ptr<quill::TCustomHighlighter> h;
  int steps = 0;
  while (prog.More() && steps++ < 200) {
    const uint8_t op = prog.Byte();
    if (op < 128) {
      m.ExecuteCommand(kCommands[op % kCommandCount]);
    } else if (op < 160) {
      m.TypeText(prog.Text());
    } else if (op < 176) {
      m.SetCaretPos(Position(prog, m), op & 1);
    } else if (op < 184) {
      const quill::TTextPos a = Position(prog, m);
      m.SetSelection(a, Position(prog, m));
    } else if (op < 192) {
      m.SetSelectionMode(static_cast<quill::TSelectionMode>(prog.Byte() % 3));
    } else if (op < 200) {
      m.MoveSelectionTo(Position(prog, m), op & 1);
    } else if (op < 208) {
      const std::string what(prog.Text());
      const std::string with(prog.Text());
      quill::TSearchOptions o;
      o.matchCase = op & 1;
      o.wholeWord = op & 2;
      if (!what.empty()) m.ReplaceAll(what, with, o);
    } else if (op < 212) {
      const std::string what(prog.Text());
      quill::TSearchOptions o;
      o.backward = op & 1;
      o.wrapAround = op & 2;
      if (!what.empty() && m.FindNext(what, o)) m.ReplaceSelection(prog.Text());
    } else if (op < 216) {
      m.SetInsertMode(op & 1);
    } else if (op < 220) {
      m.SetTabWidth(1 + prog.Byte() % 9);
    } else if (op < 224) {
      const auto keys = quill::LanguageKeys();
      auto next = quill::CreateHighlighterByKey(keys[prog.Byte() % keys.size()]);
      m.SetHighlighter(next.get());
      h = std::move(next);
    } else {
      m.TypeCodePoint(static_cast<char32_t>(prog.Byte() | (op & 7) << 8));
    }
  }

  while (m.CanRedo()) m.Redo();
  const std::string last = m.Lines().SaveToString();
  int undos = 0;
  while (m.CanUndo()) {
    m.Undo();
    Check(++undos < 100000, "undo ends");
  }
  Check(m.Lines().SaveToString() == original, "undo back to the start gives the original bytes");
  while (m.CanRedo()) m.Redo();
  Check(m.Lines().SaveToString() == last, "redo to the end gives the final bytes");
  m.SetHighlighter(nullptr);
  return 0;
}
