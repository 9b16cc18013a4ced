// The editing model driven through its keystroke table and commands, without a display.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "editor/model/CodeEditorModel.h"
#include "highlight/LineStateScan.h"
#include "highlight/languages/HighlighterCpp.h"
#include "highlight/languages/HighlighterSet.h"
#include "paint/DisplayRule.h"

namespace quill {
namespace {

using C = TEditorCommand;
constexpr uint16_t S = kChordShift, K = kChordCtrl, A = kChordAlt;

struct Editor {
  TCodeEditorModel m;
  explicit Editor(std::string_view text = "", TEditorOptions options = DefaultEditorOptions()) {
    m.SetOptions(options);
    m.Lines().LoadBuffer(std::string(text));
    if (m.Lines().LineCount() == 0) m.Lines().AddLine("");
  }
  std::string Text() const {
    std::string out;
    for (int i = 0; i < m.Lines().LineCount(); ++i) {
      if (i) out += '\n';
      out += m.Lines().GetLine(i);
    }
    return out;
  }
  void Keys(std::initializer_list<uint16_t> chords) {
    for (uint16_t c : chords) m.KeyDown(c);
  }
  void Type(std::string_view s) {
    for (char c : s) m.TypeText(std::string_view(&c, 1));
  }
  TTextPos Caret() const { return m.CaretPos(); }
};

TEST(KeystrokeTable, HoldsTheEightyTwoRowsWithTheirChords) {
  // The chord values of every row, in order.
  const uint16_t values[] = {
      38,    8230,  16422, 40,    8232,  16424, 37,    8229,  16421, 24613, 39,    8231,
      16423, 24615, 34,    8226,  16418, 24610, 33,    8225,  16417, 24609, 36,    8228,
      16420, 24612, 35,    8227,  16419, 24611, 45,    16429, 8238,  8237,  46,    8,
      8200,  16392, 32776, 40968, 13,    8205,  9,     8201,  16496, 16449, 16451, 16470,
      16472, 24649, 24661, 16461, 16462, 16468, 16473, 24665, 16474, 24666, 16432, 16433,
      16434, 16435, 16436, 16437, 16438, 16439, 16440, 16441, 24624, 24625, 24626, 24627,
      24628, 24629, 24630, 24631, 24632, 24633, 24654, 24643, 24652, 24642};
  const auto& table = DefaultKeystrokes();
  ASSERT_EQ(table.size(), 82u);
  std::set<uint16_t> seen;
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].chord, values[i]) << "row " << i + 1;
    EXPECT_TRUE(seen.insert(table[i].chord).second) << "chord twice: " << table[i].chord;
  }
  struct Row {
    size_t row;
    C command;
  } rows[] = {{1, C::ecUp},           {3, C::ecScrollUp},        {17, C::ecPageBottom},
              {31, C::ecToggleMode},  {37, C::ecDeleteLastChar}, {39, C::ecUndo},
              {45, C::ecContextHelp}, {53, C::ecInsertLine},     {56, C::ecDeleteEOL},
              {59, C::ecGotoMarker0}, {78, C::ecSetMarker9},     {80, C::ecColumnSelect},
              {82, C::ecMatchBracket}};
  for (auto& r : rows)
    EXPECT_EQ(CommandName(table[r.row - 1].command), CommandName(r.command)) << r.row;
}

TEST(EditorModel, CaretMovementByCharacterWordLineAndDocument) {
  TCppHighlighter cpp;  // outlives the editor that refers to it
  Editor e("int foo(bar);\n  x\nlast line", TEditorOptions{});
  e.m.SetHighlighter(&cpp);
  struct Step {
    uint16_t chord;
    TTextPos caret;
  } steps[] = {
      {vk::Right, {0, 1}},    {K | vk::Right, {0, 4}}, {K | vk::Right, {0, 8}},
      {K | vk::Left, {0, 4}}, {vk::End, {0, 13}},      {vk::Right, {1, 0}},
      {vk::Left, {0, 13}},    {vk::Down, {1, 3}},      {vk::Down, {2, 9}},
      {vk::Up, {1, 3}},       {vk::Home, {1, 0}},      {K | vk::End, {2, 9}},
      {K | vk::Home, {0, 0}}, {vk::Left, {0, 0}},
  };
  for (auto& s : steps) {
    e.m.KeyDown(s.chord);
    EXPECT_EQ(e.Caret(), s.caret) << "after chord " << s.chord;
  }
}

TEST(EditorModel, PagesAndScrollingKeepTheCaretInView) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\n";
  Editor e(text);
  e.m.SetWindowSize(10, 40);
  e.Keys({vk::Next});
  EXPECT_EQ(e.m.TopLine(), 10);
  EXPECT_EQ(e.Caret().line, 10);
  e.Keys({K | vk::Next});
  EXPECT_EQ(e.Caret().line, 19);
  e.Keys({K | vk::Prior});
  EXPECT_EQ(e.Caret().line, 10);
  // Scrolling down moves the view; the caret is pushed along once it would leave it.
  e.Keys({K | vk::Down});
  EXPECT_EQ(e.m.TopLine(), 11);
  EXPECT_EQ(e.Caret().line, 11);
  e.Keys({K | vk::Up, K | vk::Up});
  EXPECT_EQ(e.m.TopLine(), 9);
  EXPECT_EQ(e.Caret().line, 11);
  e.Keys({S | vk::Next});
  EXPECT_EQ(e.m.SelectionStart(), (TTextPos{11, 0}));
  EXPECT_EQ(e.Caret().line, 21);
}

TEST(EditorModel, TypingRunsUndoAsOneStepWithGroupUndo) {
  Editor e;
  e.Type("hello");
  e.Keys({vk::Back, vk::Back});
  EXPECT_EQ(e.Text(), "hel");
  EXPECT_EQ(e.m.UndoDepth(), 2);  // the typing and the deleting
  e.Keys({K | 'Z'});
  EXPECT_EQ(e.Text(), "hello");
  EXPECT_EQ(e.Caret(), (TTextPos{0, 5}));
  e.Keys({A | vk::Back});
  EXPECT_EQ(e.Text(), "");
  EXPECT_FALSE(e.m.CanUndo());
  e.Keys({K | S | 'Z', A | S | vk::Back});
  EXPECT_EQ(e.Text(), "hel");
  EXPECT_EQ(e.Caret(), (TTextPos{0, 3}));

  // A caret movement ends a run.
  Editor g;
  g.Type("ab");
  g.Keys({vk::Left, vk::Right});
  g.Type("cd");
  EXPECT_EQ(g.m.UndoDepth(), 2);

  // Without eoGroupUndo every keystroke is its own step.
  Editor plain("", TEditorOptions{});
  plain.Type("abc");
  EXPECT_EQ(plain.m.UndoDepth(), 3);
  plain.m.Undo();
  EXPECT_EQ(plain.Text(), "ab");
  EXPECT_TRUE(plain.m.CanRedo());
  plain.Type("x");
  EXPECT_FALSE(plain.m.CanRedo());  // a new edit drops the redo history
}

TEST(EditorModel, DeleteCommands) {
  struct Case {
    const char* text;
    TTextPos caret;
    uint16_t chord;
    const char* result;
    TTextPos after;
  } cases[] = {
      {"abc def", {0, 3}, vk::Back, "ab def", {0, 2}},
      {"abc\ndef", {1, 0}, vk::Back, "abcdef", {0, 3}},
      {"abc\ndef", {0, 3}, vk::Delete, "abcdef", {0, 3}},
      {"abc def", {0, 7}, K | vk::Back, "abc ", {0, 4}},
      {"abc def", {0, 0}, K | 'T', "def", {0, 0}},
      {"one\ntwo\nthree", {1, 1}, K | 'Y', "one\nthree", {1, 0}},
      {"one\ntwo", {1, 2}, K | 'Y', "one", {0, 0}},
      {"one two", {0, 3}, K | S | 'Y', "one", {0, 3}},
  };
  for (auto& c : cases) {
    Editor e(c.text, TEditorOptions{});
    e.m.SetCaretPos(c.caret);
    e.m.KeyDown(c.chord);
    EXPECT_EQ(e.Text(), c.result) << c.text << " chord " << c.chord;
    EXPECT_EQ(e.Caret(), c.after) << c.text << " chord " << c.chord;
    e.m.Undo();
    EXPECT_EQ(e.Text(), c.text);
  }
}

TEST(EditorModel, SelectionModesForCopyCutPasteAndDelete) {
  const char* text = "abcdef\nghijkl\nmnopqr";
  {
    Editor e(text);
    e.m.SetSelection({0, 2}, {1, 3});
    EXPECT_EQ(e.m.SelectedText(), "cdef\nghi");
    e.m.CutToClipboard();
    EXPECT_EQ(e.Text(), "abjkl\nmnopqr");
    e.m.PasteFromClipboard();
    EXPECT_EQ(e.Text(), text);
  }
  {
    Editor e(text);
    e.Keys({K | S | 'C'});
    EXPECT_EQ(e.m.SelectionMode(), TSelectionMode::smColumn);
    e.m.SetCaretPos({0, 1});
    e.Keys({S | vk::Down, S | vk::Down, S | vk::Right, S | vk::Right});
    EXPECT_EQ(e.m.SelectedText(), "bc\nhi\nno");
    e.Keys({K | 'X'});
    EXPECT_EQ(e.Text(), "adef\ngjkl\nmpqr");
    EXPECT_EQ(e.m.UndoDepth(), 1);
    e.m.SetCaretPos({0, 4});
    e.Keys({K | 'V'});  // a block again, at column 4 of three lines
    EXPECT_EQ(e.Text(), "adefbc\ngjklhi\nmpqrno");
  }
  {
    Editor e(text);
    e.Keys({K | S | 'L'});
    e.m.SetSelection({0, 3}, {1, 1});
    EXPECT_EQ(e.m.SelectedText(), "abcdef\nghijkl\n");
    e.Keys({K | 'C'});
    e.m.DeleteSelection();
    EXPECT_EQ(e.Text(), "mnopqr");
    e.m.PasteFromClipboard();  // whole lines go in before the caret's line
    EXPECT_EQ(e.Text(), std::string(text));
    e.Keys({K | S | 'N'});
    EXPECT_EQ(e.m.SelectionMode(), TSelectionMode::smNormal);
  }
}

TEST(EditorModel, SelectAllAndDeleteSelection) {
  Editor e("ab\ncd");
  e.m.DeleteSelection();  // nothing selected: nothing happens
  EXPECT_EQ(e.m.UndoDepth(), 0);
  e.Keys({K | 'A'});
  EXPECT_EQ(e.m.SelectionStart(), (TTextPos{0, 0}));
  EXPECT_EQ(e.Caret(), (TTextPos{1, 2}));
  e.m.DeleteSelection();
  EXPECT_EQ(e.Text(), "");
  EXPECT_TRUE(e.m.Modified());
}

TEST(EditorModel, BookmarksToggleJumpAndFollowTheirLine) {
  Editor e("a\nb\nc\nd");
  e.m.SetCaretPos({2, 1});
  e.Keys({K | S | '3'});
  EXPECT_EQ(e.m.Bookmark(3), (TTextPos{2, 1}));
  EXPECT_EQ(e.m.BookmarkOnLine(2), 3);
  e.Keys({K | vk::Home, K | '3'});
  EXPECT_EQ(e.Caret(), (TTextPos{2, 1}));
  e.m.SetCaretPos({0, 0});
  e.Keys({vk::Return});  // a line above moves the mark down
  EXPECT_EQ(e.m.Bookmark(3)->line, 3);
  e.m.SetCaretPos({3, 0});
  e.Keys({K | S | '3'});  // on its line again: removed
  EXPECT_FALSE(e.m.Bookmark(3));
  e.Keys({K | S | '5', K | 'Y'});  // deleting the marked line removes the mark
  EXPECT_FALSE(e.m.Bookmark(5));
  e.Keys({K | S | '7'});
  e.m.ClearAll();
  EXPECT_FALSE(e.m.Bookmark(7));
}

TEST(EditorModel, MatchBracketMovesTheCaretToThePartner) {
  TCppHighlighter cpp;
  Editor e("f(a, \")\", b) {\n  /* } */\n}");
  e.m.SetHighlighter(&cpp);
  e.m.SetCaretPos({0, 1});
  e.Keys({K | S | 'B'});
  EXPECT_EQ(e.Caret(), (TTextPos{0, 11}));
  e.m.SetCaretPos({0, 13});
  e.Keys({K | S | 'B'});
  EXPECT_EQ(e.Caret(), (TTextPos{2, 0}));
  e.Keys({K | S | 'B'});
  EXPECT_EQ(e.Caret(), (TTextPos{0, 13}));
}

TEST(EditorModel, AutoIndentAndTrailingBlanks) {
  Editor e("    foo  ");
  e.Keys({vk::End, vk::Return});
  EXPECT_EQ(e.Text(), "    foo\n    ");
  EXPECT_EQ(e.Caret(), (TTextPos{1, 4}));
  e.Keys({vk::Return});  // the blank line keeps no blanks
  EXPECT_EQ(e.Text(), "    foo\n\n    ");
  e.Type("bar  ");
  e.Keys({vk::Up});  // leaving an edited line trims it
  EXPECT_EQ(e.Text(), "    foo\n\n    bar");
  e.m.Undo();  // one undo brings back the blanks and the typing
  EXPECT_EQ(e.Text(), "    foo\n\n    ");
  // Enter inside the leading blanks moves the text without doubling its indentation.
  Editor f("  x");
  f.Keys({vk::Return});
  EXPECT_EQ(f.Text(), "\n  x");
  // Without the options a break is just a break.
  Editor g("    foo  ", TEditorOptions{});
  g.Keys({vk::End, vk::Return});
  EXPECT_EQ(g.Text(), "    foo  \n");
}

TEST(EditorModel, TabsSmartTabsAndSmartBackspace) {
  {
    Editor e("int  value;\n\n", {TEditorOption::eoSmartTabs, TEditorOption::eoTabsToSpaces});
    e.m.SetCaretPos({1, 0});
    e.Keys({vk::Tab});  // to the next word start of the line above
    EXPECT_EQ(e.Caret(), (TTextPos{1, 5}));
    e.Keys({vk::Tab});  // past its last word: the next tab stop
    EXPECT_EQ(e.Caret(), (TTextPos{1, 8}));
    EXPECT_EQ(e.m.Lines().GetLine(1), "        ");
    e.Keys({S | vk::Tab});
    EXPECT_EQ(e.m.Lines().GetLine(1), "");
  }
  {
    Editor e("x\n\n", TEditorOptions{});
    e.m.SetCaretPos({1, 0});
    e.Keys({vk::Tab});
    EXPECT_EQ(e.m.Lines().GetLine(1), "\t");
    EXPECT_EQ(e.m.DisplayColumn(e.Caret()), 8);
  }
  {
    Editor e("if\n    if\n        x", {TEditorOption::eoSmartTabDelete});
    e.m.SetCaretPos({2, 8});
    e.Keys({vk::Back});
    EXPECT_EQ(e.m.Lines().GetLine(2), "    x");
    e.Keys({vk::Back});
    EXPECT_EQ(e.m.Lines().GetLine(2), "x");
  }
}

TEST(EditorModel, BlockIndentAndUnindentByTwoColumns) {
  Editor e("a\n b\n\tc\nd");
  e.m.SetSelection({0, 0}, {3, 0});  // the last line's start is not part of the block
  e.Keys({K | S | 'I'});
  EXPECT_EQ(e.Text(), "  a\n   b\n  \tc\nd");
  e.Keys({K | S | 'U', K | S | 'U'});
  EXPECT_EQ(e.Text(), "a\nb\n    c\nd");  // a tab gives way column by column
  e.m.Undo();
  e.m.Undo();
  e.m.Undo();
  EXPECT_EQ(e.Text(), "a\n b\n\tc\nd");
}

TEST(EditorModel, ScrollPastEndOfLineAndOverwrite) {
  Editor e("ab\ncd");
  e.Keys({vk::End, vk::Right, vk::Right});
  EXPECT_EQ(e.Caret(), (TTextPos{0, 4}));
  e.Type("x");
  EXPECT_EQ(e.m.Lines().GetLine(0), "ab  x");
  e.Keys({vk::Insert});
  EXPECT_FALSE(e.m.InsertMode());
  e.m.SetCaretPos({1, 0});
  e.Type("XYZ");
  EXPECT_EQ(e.m.Lines().GetLine(1), "XYZ");
  // Without eoScrollPastEol Right at the end goes on to the next line.
  Editor f("ab\ncd", TEditorOptions{});
  f.Keys({vk::End, vk::Right});
  EXPECT_EQ(f.Caret(), (TTextPos{1, 0}));
}

TEST(EditorModel, Utf8DocumentMovesByWholeCharacters) {
  Editor e(
      "a\xC3\xA9\xE2\x82\xAC"
      "b");  // a, e-acute, euro sign, b
  ASSERT_TRUE(e.m.IsUtf8());
  std::vector<int> cols;
  for (int i = 0; i < 4; ++i) {
    e.Keys({vk::Right});
    cols.push_back(e.Caret().col);
  }
  EXPECT_EQ(cols, (std::vector<int>{1, 3, 6, 7}));
  EXPECT_EQ(e.m.DisplayColumn(e.Caret()), 4);
  e.Keys({vk::Left, vk::Back});
  EXPECT_EQ(e.m.Lines().GetLine(0),
            "a\xC3\xA9"
            "b");
  e.m.TypeCodePoint(0x00FC);  // u-umlaut goes in as its UTF-8 bytes
  EXPECT_EQ(e.m.Lines().GetLine(0),
            "a\xC3\xA9\xC3\xBC"
            "b");
  e.m.SetCaretPos({0, 2});  // inside a character: snaps to its start
  EXPECT_EQ(e.Caret().col, 1);
  EXPECT_EQ(e.m.ByteColumnAt(0, 2, false), 3);

  // Any byte that is not UTF-8 makes the whole document Latin-1: one byte, one cell.
  Editor l("a\xC3\xA9\n\xE9t\xE9");
  EXPECT_FALSE(l.m.IsUtf8());
  l.Keys({vk::Right, vk::Right});
  EXPECT_EQ(l.Caret().col, 2);
  l.m.TypeCodePoint(0x00FC);
  EXPECT_EQ(l.m.Lines().GetLine(0), "a\xC3\xFC\xA9");
  l.m.SelectAll();
  l.m.CopyToClipboard();  // the clipboard gets UTF-8
  EXPECT_EQ(l.m.Clipboard().Text(), "a\xC3\x83\xC3\xBC\xC2\xA9\n\xC3\xA9t\xC3\xA9");
  // Removing the last Latin-1 line makes it UTF-8 again.
  l.m.SetCaretPos({1, 0});
  l.Keys({K | 'Y'});
  EXPECT_FALSE(l.m.IsUtf8());  // line 0 is not UTF-8 either
  l.Keys({K | 'Y'});
  EXPECT_TRUE(l.m.IsUtf8());
}

TEST(EditorModel, TheCaretMovesOverALetterAndItsCombiningMarksAtOnce) {
  // a, e + combining acute + combining circumflex, n + combining tilde, b
  const std::string text =
      "a"
      "e\xCC\x81\xCC\x82"
      "n\xCC\x83"
      "b";
  Editor e(text.c_str());
  ASSERT_TRUE(e.m.IsUtf8());
  std::vector<int> cols;
  for (int i = 0; i < 4; ++i) {
    e.Keys({vk::Right});
    cols.push_back(e.Caret().col);
  }
  EXPECT_EQ(cols, (std::vector<int>{1, 6, 9, 10}));
  cols.clear();
  for (int i = 0; i < 4; ++i) {
    e.Keys({vk::Left});
    cols.push_back(e.Caret().col);
  }
  EXPECT_EQ(cols, (std::vector<int>{9, 6, 1, 0}));
  // Delete and Backspace take the letter with its marks, leaving none stranded.
  e.m.SetCaretPos({0, 1});
  e.Keys({vk::Delete});
  EXPECT_EQ(e.m.Lines().GetLine(0),
            "an\xCC\x83"
            "b");
  e.m.SetCaretPos({0, 4});
  e.Keys({vk::Back});
  EXPECT_EQ(e.m.Lines().GetLine(0), "ab");
  EXPECT_EQ(e.Caret().col, 1);

  // A mark at the line's start has nothing before it: it is a character of its own.
  Editor m("\xCC\x81x");
  m.Keys({vk::Right});
  EXPECT_EQ(m.Caret().col, 2);
  // In an 8-bit document the same bytes are three characters.
  Editor l("e\xCC\x81\xE9");
  ASSERT_FALSE(l.m.IsUtf8());
  l.Keys({vk::Right, vk::Right});
  EXPECT_EQ(l.Caret().col, 2);
}

TEST(EditorModel, ReadOnlyRefusesEditsButCopies) {
  Editor e("abc");
  e.Type("x");
  e.m.SetReadOnly(true);
  EXPECT_FALSE(e.m.CanUndo());
  e.m.SelectAll();
  e.m.CutToClipboard();
  e.m.PasteFromClipboard();
  e.Type("y");
  e.Keys({vk::Back, vk::Return});
  EXPECT_EQ(e.Text(), "xabc");
  e.m.CopyToClipboard();
  EXPECT_EQ(e.m.Clipboard().Text(), "xabc");
}

TEST(EditorModel, FindAndReplace) {
  Editor e("Foo foo\nfood foo\n");
  TSearchOptions whole{.matchCase = false, .wholeWord = true};
  ASSERT_TRUE(e.m.FindNext("foo", whole));
  EXPECT_EQ(e.m.SelectionStart(), (TTextPos{0, 0}));
  ASSERT_TRUE(e.m.FindNext("foo", whole));
  EXPECT_EQ(e.m.SelectionStart(), (TTextPos{0, 4}));
  ASSERT_TRUE(e.m.FindNext("foo", whole));  // "food" is not the whole word
  EXPECT_EQ(e.m.SelectionStart(), (TTextPos{1, 5}));
  EXPECT_FALSE(e.m.FindNext("foo", whole));
  whole.wrapAround = true;
  ASSERT_TRUE(e.m.FindNext("foo", whole));
  EXPECT_EQ(e.m.SelectionStart(), (TTextPos{0, 0}));
  EXPECT_TRUE(e.m.FindNext("Foo", {.matchCase = true, .wrapAround = true, .backward = true}));
  EXPECT_EQ(e.m.SelectionStart(), (TTextPos{0, 0}));
  EXPECT_TRUE(e.m.ReplaceSelection("Bar"));
  EXPECT_EQ(e.Text(), "Bar foo\nfood foo");
  EXPECT_EQ(e.m.ReplaceAll("foo", "x", {}), 3);
  EXPECT_EQ(e.Text(), "Bar x\nxd x");
  e.m.Undo();  // all of them in one step
  EXPECT_EQ(e.Text(), "Bar foo\nfood foo");
}

TEST(EditorModel, ASelectionMatchesByTheRuleFindNextFindsBy) {
  Editor e("Foo food \xC3\x89t\xC3\xA9\nfoo\n");
  const TSearchOptions any{}, exact{.matchCase = true}, whole{.wholeWord = true};
  struct Case {
    const char* name;
    TTextPos anchor, caret;
    const char* what;
    TSearchOptions o;
    bool matches;
  } cases[] = {
      {"letter case ignored", {0, 0}, {0, 3}, "foo", any, true},
      {"letter case kept", {0, 0}, {0, 3}, "foo", exact, false},
      {"selected from its end", {0, 3}, {0, 0}, "Foo", exact, true},
      {"a word", {0, 0}, {0, 3}, "foo", whole, true},
      {"inside a word", {0, 4}, {0, 7}, "foo", any, true},
      {"inside a word, whole words only", {0, 4}, {0, 7}, "foo", whole, false},
      {"more than the text", {0, 0}, {0, 4}, "foo", any, false},
      {"less than the text", {0, 0}, {0, 2}, "foo", any, false},
      {"across lines", {0, 9}, {1, 3}, "foo", any, false},
      {"only ASCII letters fold", {0, 9}, {0, 14}, "\xC3\xA9t\xC3\xA9", any, false},
      {"other letters as they are", {0, 9}, {0, 14}, "\xC3\x89t\xC3\xA9", exact, true},
      {"nothing selected", {1, 0}, {1, 0}, "foo", any, false},
  };
  for (const Case& c : cases) {
    e.m.SetSelection(c.anchor, c.caret);
    EXPECT_EQ(e.m.SelectionMatches(c.what, c.o), c.matches) << c.name;
  }
  // Whole lines are never one match; a block on one line is.
  e.m.SetSelection({1, 0}, {1, 3});
  e.m.SetSelectionMode(TSelectionMode::smLine);
  EXPECT_FALSE(e.m.SelectionMatches("foo", any));
  e.m.SetSelectionMode(TSelectionMode::smColumn);
  EXPECT_TRUE(e.m.SelectionMatches("foo", any));
}

TEST(EditorModel, DragAndDropMovesOrCopiesTheSelection) {
  Editor e("one two three");
  e.m.SetSelection({0, 4}, {0, 8});
  EXPECT_FALSE(e.m.MoveSelectionTo({0, 5}, false));  // inside the selection
  EXPECT_TRUE(e.m.MoveSelectionTo({0, 13}, false));
  EXPECT_EQ(e.Text(), "one threetwo ");
  EXPECT_EQ(e.m.SelectedText(), "two ");
  EXPECT_TRUE(e.m.MoveSelectionTo({0, 0}, true));
  EXPECT_EQ(e.Text(), "two one threetwo ");
  e.m.Undo();
  e.m.Undo();
  EXPECT_EQ(e.Text(), "one two three");
}

TEST(EditorModel, LoadingScansEveryLineOnceAndEmptiesTheHistory) {
  TCppHighlighter cpp;
  Editor e("x");
  e.m.SetHighlighter(&cpp);
  e.Type("abc");
  std::string text;
  for (int i = 0; i < 5000; ++i) text += i % 7 ? "int a; // c\n" : "/* open\n";
  e.m.Scanner().ResetLinesScanned();
  e.m.Lines().LoadBuffer(text);
  EXPECT_EQ(e.m.Scanner().LinesScanned(), 5000);
  EXPECT_FALSE(e.m.CanUndo());
  EXPECT_EQ(e.Caret(), (TTextPos{0, 0}));
  EXPECT_EQ(e.m.MaxLineWidth(), 11);
  e.m.Scanner().ResetLinesScanned();
  e.m.SetCaretPos({3000, 6});
  e.Type("x");
  EXPECT_EQ(e.m.Scanner().LinesScanned(), 1);
}

// Scans of every line of a large document on four threads, as the editor's window sets up.
void ScanOnThreads(TCodeEditorModel& m, TCustomHighlighter& h) {
  m.Scanner().SetCloner([](const TCustomHighlighter& c) { return CloneHighlighter(c); });
  m.Scanner().SetScanThreads(4);
  m.SetHighlighter(&h);
}

TEST(EditorModel, OpeningALargeFileOnThreadsGivesTheStatesOfOneThread) {
  // Comments open over thousands of lines and strings continued over the line end, so that
  // the cuts of the store's load and of the scan's chunks fall inside them.
  std::string text;
  std::mt19937 rng(5);
  while (text.size() < 3u << 20) {
    switch (rng() % 5) {
      case 0:
        text += "x = 1; /* open\n";
        for (unsigned k = rng() % 4000; k > 0; --k) text += "  \"inside\" a comment\n";
        text += "close */ int y;\n";
        break;
      case 1:
        text += "const char* s = \"a\\\n";
        for (unsigned k = rng() % 2000; k > 0; --k) text += "/* still the string \\\n";
        text += "b\";\n";
        break;
      default:
        text += "int f(int a) { return a * 2; } // c\n";
    }
  }
  TEditStringList plain;
  plain.LoadBuffer(text);
  auto cpp = CreateHighlighterByKey("cpp");
  ScanLineStates(plain, *cpp);

  TCodeEditorModel m;
  ScanOnThreads(m, *cpp);
  std::vector<TLineRange> repaints;
  m.OnInvalidate = [&](TLineRange r) { repaints.push_back(r); };
  m.Lines().LoadBuffer(text);
  ASSERT_EQ(m.Lines().LineCount(), plain.LineCount());
  ASSERT_GT(plain.LineCount(), THighlightScanner::kParallelLines);
  EXPECT_EQ(m.Scanner().LinesScanned(), plain.LineCount());
  int open = 0;
  for (int i = 0; i < plain.LineCount(); ++i) {
    ASSERT_EQ(m.Lines().GetLineState(i), plain.GetLineState(i)) << "line " << i;
    open += plain.GetLineState(i) != plain.GetLineState(0);
  }
  ASSERT_GT(open, plain.LineCount() / 4);  // the fixture keeps constructs open across cuts
  ASSERT_EQ(repaints.size(), 1u);
  EXPECT_EQ(repaints[0].first, 0);
  EXPECT_EQ(repaints[0].last, TLineRange::kToEnd);
  // Typing after the open rescans from the stored states: a comment opened on the first line
  // runs to the first close.
  m.SetCaretPos({0, 0});
  m.TypeText("/*");
  TEditStringList typed;
  typed.LoadBuffer(m.Lines().SaveToString());
  ScanLineStates(typed, *CreateHighlighterByKey("cpp"));
  for (int i = 0; i < typed.LineCount(); ++i)
    ASSERT_EQ(m.Lines().GetLineState(i), typed.GetLineState(i)) << "line " << i;
  m.SetHighlighter(nullptr);
}

TEST(EditorModel, ClearAllEmptiesEverything) {
  Editor e("abc");
  e.Type("x");
  e.m.ClearAll();
  EXPECT_EQ(e.m.Lines().LineCount(), 0);
  EXPECT_FALSE(e.m.CanUndo());
  EXPECT_FALSE(e.m.Modified());
  e.Type("y");  // an empty document still takes typing
  EXPECT_EQ(e.Text(), "y");
}

TEST(EditorModel, CellsFollowTheDisplayRule) {
  // Each document: a piece, a tab and "b"; the cells of the piece's character starts, the
  // tab's cell, and where "b" stands (tab stops every 8 cells count cells).
  struct Case {
    const char* name;
    const char* line;
    bool utf8;
    std::vector<int> starts;  // byte column of each character of the piece
    std::vector<int> cells;   // its cell
    int tabCell, bCell;
    std::vector<std::pair<int, int>> hits;  // cell -> byte column
  } cases[] = {
      {"ascii", "abc\tb", true, {0, 1, 2}, {0, 1, 2}, 3, 8, {{1, 1}, {2, 2}}},
      {"windows-1252", "caf\xe9\x93\tb", false, {0, 3, 4}, {0, 3, 4}, 5, 8, {{3, 3}, {4, 4}}},
      {"utf-8 accent", "caf\xc3\xa9\tb", true, {0, 3}, {0, 3}, 4, 8, {{3, 3}, {4, 5}}},
      {"cjk",
       "\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87\tb",
       true,
       {0, 3, 6, 9},
       {0, 2, 4, 6},
       8,
       16,
       {{1, 0}, {2, 3}, {3, 3}, {7, 9}}},
      {"emoji", "\xf0\x9f\x98\x80x\tb", true, {0, 4}, {0, 2}, 3, 8, {{1, 0}, {2, 4}}},
      {"combining mark", "e\xcc\x81x\tb", true, {0, 1, 3}, {0, 1, 1}, 2, 8, {{0, 0}, {1, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e(c.line);
    EXPECT_EQ(e.m.IsUtf8(), c.utf8);
    const int len = static_cast<int>(std::string_view(c.line).size());
    for (size_t k = 0; k < c.starts.size(); ++k)
      EXPECT_EQ(e.m.DisplayColumn(0, c.starts[k]), c.cells[k]) << "byte " << c.starts[k];
    EXPECT_EQ(e.m.DisplayColumn(0, len - 2), c.tabCell);
    EXPECT_EQ(e.m.DisplayColumn(0, len - 1), c.bCell);
    EXPECT_EQ(e.m.ByteColumnAt(0, c.bCell, false), len - 1);
    EXPECT_EQ(e.m.ByteColumnAt(0, c.bCell - 1, false), len - 2);  // inside the tab
    EXPECT_EQ(e.m.DisplayColumn(0, len + 2), c.bCell + 3);        // virtual columns count one each
    // A cell hits the last character that starts at or before it; zero-width characters go
    // with the one before them.
    for (auto [cell, byte] : c.hits) EXPECT_EQ(e.m.ByteColumnAt(0, cell, false), byte) << cell;
  }
  // Column selection runs over the same cells on lines of different characters.
  Editor e("\xe4\xb8\xad\xe6\x96\x87xy\nabcdef");
  e.m.SetSelectionMode(TSelectionMode::smColumn);
  e.m.SetSelection({0, 3}, {1, 5});  // cells 2 to 5 on both lines
  EXPECT_EQ(e.m.SelectedText(), "\xe6\x96\x87x\ncde");
  // An 8-bit document is Windows-1252 for typing and the clipboard.
  Editor w("caf\xe9");
  w.m.SetCaretPos({0, 4});
  w.m.TypeCodePoint(U'\u20AC');
  EXPECT_EQ(w.Text(), "caf\xe9\x80");
  w.m.SelectAll();
  w.m.CopyToClipboard();
  EXPECT_EQ(w.m.Clipboard().Text(), "caf\xc3\xa9\xe2\x82\xac");
}

TEST(EditorModel, ALoadedFileIsMeasuredWholeOnceLoaded) {
  // Many lines (cut and measured on several threads), one of them 8-bit, one the widest with
  // a tab. Measured on their own, or by the threads that scan them.
  std::string text;
  for (int i = 0; i < 120000; ++i) {
    if (i == 41234)
      text += "x\tcaf\xe9 and a longer line than the others\n";
    else
      text += "int a = 1; /* \xc3\xa9 */\n";
  }
  auto cpp = CreateHighlighterByKey("cpp");
  for (bool scanned : {false, true}) {
    for (bool bad : {true, false}) {
      SCOPED_TRACE(testing::Message() << (bad ? "one 8-bit line" : "all UTF-8")
                                      << (scanned ? ", scanned on threads" : ""));
      std::string doc = text;
      if (!bad) doc[doc.find('\xe9')] = 'e';
      Editor e;
      if (scanned) ScanOnThreads(e.m, *cpp);
      e.m.Lines().LoadBuffer(doc);
      EXPECT_EQ(e.m.Lines().LineCount(), 120000);
      EXPECT_EQ(e.m.IsUtf8(), !bad);
      EXPECT_EQ(e.m.MaxLineWidth(), 8 + 38);  // the tab to 8, then 38 characters
      // Edits after the load keep counting: the 8-bit line's byte goes, the document is UTF-8.
      if (bad) {
        e.m.SetSelection({41234, 5}, {41234, 6});
        e.m.DeleteSelection();
        EXPECT_TRUE(e.m.IsUtf8());
      }
      e.m.SetHighlighter(nullptr);
    }
  }
}

TEST(EditorModel, ALoadedLineIsMeasuredWhereverItsTabOrItsEightBitByteStands) {
  // Lines of plain letters but for one tab or one byte that is not UTF-8, at every place
  // within and across the first two runs of eight bytes.
  for (char odd : {'\t', '\xe9'}) {
    for (int len = 1; len <= 19; ++len) {
      for (int pos = 0; pos < len; ++pos) {
        std::string line(static_cast<size_t>(len), 'a');
        line[static_cast<size_t>(pos)] = odd;
        Editor e(line);
        const bool tab = odd == '\t';
        EXPECT_EQ(e.m.IsUtf8(), tab) << len << " " << pos;
        EXPECT_EQ(e.m.MaxLineWidth(), tab ? (pos / 8 + 1) * 8 + len - pos - 1 : len)
            << len << " " << pos;
      }
    }
  }
}

TEST(EditorModel, LinesAppendedAfterAChangeAtTheTopAreMeasuredOnce) {
  // A line inserted at the top and many appended in one bracket: every line is scanned on
  // threads, but only the appended ones are still to be measured; the 8-bit line, measured
  // before, must count once.
  auto cpp = CreateHighlighterByKey("cpp");
  Editor e("caf\xe9");
  ScanOnThreads(e.m, *cpp);
  e.m.Lines().BeginChange();
  e.m.Lines().InsertLineAt(0, "int x;");
  for (int i = 0; i < 30000; ++i) e.m.Lines().AddLine(i == 20000 ? "\tint y;" : "int y;");
  e.m.Lines().EndChange();
  EXPECT_FALSE(e.m.IsUtf8());
  EXPECT_EQ(e.m.MaxLineWidth(), 14);
  e.m.SetSelection({1, 3}, {1, 4});
  e.m.DeleteSelection();
  EXPECT_TRUE(e.m.IsUtf8());
  e.m.SetHighlighter(nullptr);
}

TEST(EditorModel, TheDocumentsEncodingFollowsEveryKindOfEdit) {
  // Random pastes of several lines (some with a byte that is not UTF-8), deletions, undo and
  // redo; after each, the model's answer is the one a look at every line gives.
  std::mt19937 rng(11);
  const char* pieces[] = {"a\nb", "\n", "x\xe9y", "\xc3\xa9\n\xe4\xb8\xad", "\n\xe9\n", "plain"};
  Editor e("one\ntwo\nthree");
  for (int step = 0; step < 400; ++step) {
    const int lines = e.m.Lines().LineCount();
    const int line = static_cast<int>(rng() % static_cast<unsigned>(lines));
    const int len = static_cast<int>(e.m.Lines().LineView(line).size());
    const TTextPos at{line, len ? static_cast<int>(rng() % static_cast<unsigned>(len + 1)) : 0};
    switch (rng() % 5) {
      case 0:
      case 1:
        e.m.SetCaretPos(at);
        e.m.TypeText(pieces[rng() % 6]);
        break;
      case 2:
        e.m.SetSelection(at, {std::min(line + 2, lines - 1), 0});
        e.m.DeleteSelection();
        break;
      case 3:
        e.m.Undo();
        break;
      default:
        e.m.Redo();
    }
    bool valid = true;
    for (int i = 0; i < e.m.Lines().LineCount(); ++i)
      valid = valid && IsValidUtf8(e.m.Lines().LineView(i));
    ASSERT_EQ(e.m.IsUtf8(), valid) << "step " << step;
  }
}

TEST(EditorModel, UndoLeadsBackToTheUnmodifiedDocument) {
  struct Case {
    const char* name;
    const char* text;  // loaded; nullptr: a document without lines
    const char* typed;
  } cases[] = {
      {"no lines, one character", nullptr, "x"},
      {"no lines, a grouped run", nullptr, "abc"},
      {"no lines, a line break", nullptr, "\n"},
      {"one line", "int a;", "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e(c.text ? c.text : "");
    if (!c.text) e.m.ClearAll();
    const std::string saved = e.m.Lines().SaveToString();
    const int lines = e.m.Lines().LineCount();
    e.Type(c.typed);
    EXPECT_TRUE(e.m.Modified());
    e.m.Undo();
    EXPECT_EQ(e.m.Lines().LineCount(), lines);
    EXPECT_EQ(e.m.Lines().SaveToString(), saved);
    EXPECT_FALSE(e.m.Modified());
    EXPECT_FALSE(e.m.CanUndo());
    e.m.Redo();
    EXPECT_TRUE(e.m.Modified());
    EXPECT_NE(e.m.Lines().SaveToString(), saved);
    e.m.Undo();
    EXPECT_EQ(e.m.Lines().SaveToString(), saved);
    EXPECT_FALSE(e.m.Modified());
  }
  // Marked unmodified after an edit (a save): undoing past that point is a change again.
  Editor e("a");
  e.Type("b");
  e.m.SetModified(false);
  e.m.Undo();
  EXPECT_TRUE(e.m.Modified());
  e.m.Redo();
  EXPECT_FALSE(e.m.Modified());
  // A new edit after undoing past the clean point leaves no way back to it.
  e.m.Undo();
  e.m.SetCaretPos({0, 0});
  e.Type("z");
  e.m.Undo();
  EXPECT_TRUE(e.m.Modified());
}

TEST(EditorModel, AttributeChangesRepaintWithoutRescanning) {
  TCppHighlighter cpp;
  Editor e("int a;\nint b;");
  unsigned bits = 0;
  e.m.OnChange = [&](unsigned b) { bits |= b; };
  e.m.SetHighlighter(&cpp);
  EXPECT_TRUE(bits & change::kCell);
  bits = 0;
  e.m.Scanner().ResetLinesScanned();
  cpp.KeyAttri()->SetForeground(clRed);
  cpp.SetEnabled(false);
  EXPECT_TRUE(bits & change::kCell);
  EXPECT_EQ(e.m.Scanner().LinesScanned(), 0);
  e.m.SetHighlighter(nullptr);
  bits = 0;
  cpp.KeyAttri()->SetForeground(clBlue);  // unhooked: no longer heard
  EXPECT_FALSE(bits & change::kCell);
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

// Every caret, selection and editing row of the table on one small document, in a window of
// two rows: the text, caret and anchor each chord leaves.
TEST(KeystrokeTable, EveryMovementAndEditingChordDoesWhatItNames) {
  const char* doc = "ab cd\nef gh\nij kl\nmn op\nqr st";
  struct Case {
    uint16_t chord;
    TTextPos caret;
    int top;
    const char* text;  // nullptr: unchanged
    TTextPos after;
    std::optional<TTextPos> anchor;  // the selection's other end, if one is expected
  } cases[] = {
      {vk::Up, {1, 2}, 0, nullptr, {0, 2}, {}},
      {S | vk::Up, {1, 2}, 0, nullptr, {0, 2}, TTextPos{1, 2}},
      {K | vk::Up, {3, 2}, 2, nullptr, {2, 2}, {}},
      {vk::Down, {1, 2}, 0, nullptr, {2, 2}, {}},
      {S | vk::Down, {1, 2}, 0, nullptr, {2, 2}, TTextPos{1, 2}},
      {K | vk::Down, {0, 2}, 0, nullptr, {1, 2}, {}},
      {vk::Left, {1, 2}, 0, nullptr, {1, 1}, {}},
      {S | vk::Left, {1, 2}, 0, nullptr, {1, 1}, TTextPos{1, 2}},
      {K | vk::Left, {1, 4}, 0, nullptr, {1, 3}, {}},
      {K | S | vk::Left, {1, 4}, 0, nullptr, {1, 3}, TTextPos{1, 4}},
      {vk::Right, {1, 2}, 0, nullptr, {1, 3}, {}},
      {S | vk::Right, {1, 2}, 0, nullptr, {1, 3}, TTextPos{1, 2}},
      {K | vk::Right, {1, 0}, 0, nullptr, {1, 3}, {}},
      {K | S | vk::Right, {1, 0}, 0, nullptr, {1, 3}, TTextPos{1, 0}},
      {vk::Next, {1, 2}, 0, nullptr, {3, 2}, {}},
      {S | vk::Next, {1, 2}, 0, nullptr, {3, 2}, TTextPos{1, 2}},
      {K | vk::Next, {0, 2}, 0, nullptr, {1, 2}, {}},
      {K | S | vk::Next, {0, 2}, 0, nullptr, {1, 2}, TTextPos{0, 2}},
      {vk::Prior, {3, 2}, 2, nullptr, {1, 2}, {}},
      {S | vk::Prior, {3, 2}, 2, nullptr, {1, 2}, TTextPos{3, 2}},
      {K | vk::Prior, {3, 2}, 2, nullptr, {2, 2}, {}},
      {K | S | vk::Prior, {3, 2}, 2, nullptr, {2, 2}, TTextPos{3, 2}},
      {vk::Home, {1, 2}, 0, nullptr, {1, 0}, {}},
      {S | vk::Home, {1, 2}, 0, nullptr, {1, 0}, TTextPos{1, 2}},
      {K | vk::Home, {1, 2}, 0, nullptr, {0, 0}, {}},
      {K | S | vk::Home, {1, 2}, 0, nullptr, {0, 0}, TTextPos{1, 2}},
      {vk::End, {1, 2}, 0, nullptr, {1, 5}, {}},
      {S | vk::End, {1, 2}, 0, nullptr, {1, 5}, TTextPos{1, 2}},
      {K | vk::End, {1, 2}, 0, nullptr, {4, 5}, {}},
      {K | S | vk::End, {1, 2}, 0, nullptr, {4, 5}, TTextPos{1, 2}},
      {vk::Delete, {1, 2}, 0, "ab cd\nefgh\nij kl\nmn op\nqr st", {1, 2}, {}},
      {vk::Back, {1, 2}, 0, "ab cd\ne gh\nij kl\nmn op\nqr st", {1, 1}, {}},
      {S | vk::Back, {1, 2}, 0, "ab cd\ne gh\nij kl\nmn op\nqr st", {1, 1}, {}},
      {K | vk::Back, {1, 5}, 0, "ab cd\nef \nij kl\nmn op\nqr st", {1, 3}, {}},
      {vk::Return, {1, 2}, 0, "ab cd\nef\ngh\nij kl\nmn op\nqr st", {2, 0}, {}},
      {S | vk::Return, {1, 2}, 0, "ab cd\nef\ngh\nij kl\nmn op\nqr st", {2, 0}, {}},
      {K | 'M', {1, 2}, 0, "ab cd\nef\ngh\nij kl\nmn op\nqr st", {2, 0}, {}},
      {vk::Tab, {1, 2}, 0, "ab cd\nef  gh\nij kl\nmn op\nqr st", {1, 3}, {}},
      {S | vk::Tab, {1, 2}, 0, nullptr, {1, 0}, {}},
      {K | vk::F1, {1, 2}, 0, nullptr, {1, 2}, {}},
      {K | 'A', {1, 2}, 0, nullptr, {4, 5}, TTextPos{0, 0}},
      {K | S | 'I', {1, 2}, 0, "ab cd\n  ef gh\nij kl\nmn op\nqr st", {1, 4}, {}},
      {K | 'N', {1, 2}, 0, "ab cd\nef\n gh\nij kl\nmn op\nqr st", {1, 2}, {}},
      {K | 'T', {1, 0}, 0, "ab cd\ngh\nij kl\nmn op\nqr st", {1, 0}, {}},
      {K | 'Y', {1, 2}, 0, "ab cd\nij kl\nmn op\nqr st", {1, 0}, {}},
      {K | S | 'Y', {1, 2}, 0, "ab cd\nef\nij kl\nmn op\nqr st", {1, 2}, {}},
  };
  for (auto& c : cases) {
    Editor e(doc);
    e.m.SetWindowSize(2, 40);
    e.m.SetCaretPos(c.caret);
    e.m.SetTopLine(c.top);
    ASSERT_TRUE(e.m.KeyDown(c.chord)) << c.chord;
    EXPECT_EQ(e.Text(), c.text ? c.text : doc) << "chord " << c.chord;
    EXPECT_EQ(e.Caret(), c.after) << "chord " << c.chord;
    EXPECT_EQ(e.m.SelectionAnchor(), c.anchor.value_or(c.after)) << "chord " << c.chord;
  }
}

TEST(KeystrokeTable, ClipboardChordsAndUnindent) {
  Editor e("  ab cd");
  e.m.SetSelection({0, 2}, {0, 4});
  e.Keys({K | vk::Insert});  // copy
  EXPECT_EQ(e.m.Clipboard().Text(), "ab");
  e.Keys({S | vk::Delete});  // cut
  EXPECT_EQ(e.Text(), "   cd");
  e.Keys({S | vk::Insert, S | vk::Insert});  // paste twice
  EXPECT_EQ(e.Text(), "  abab cd");
  e.Keys({K | S | 'U'});
  EXPECT_EQ(e.Text(), "abab cd");
  EXPECT_EQ(e.Caret(), (TTextPos{0, 4}));
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

// Random keystrokes of every kind: the stored scanner states always equal a fresh full scan,
// undoing everything gives back the original text and redoing everything the edited one.
TEST(EditorModel, RandomEditingUndoesAndRedoesExactly) {
  const uint16_t chords[] = {
      vk::Up,       vk::Down,         vk::Left,    vk::Right,   K | vk::Right, S | vk::Right,
      S | vk::Down, K | S | vk::Left, vk::End,     vk::Home,    vk::Return,    vk::Back,
      vk::Delete,   K | vk::Back,     K | 'T',     K | 'Y',     K | S | 'Y',   vk::Tab,
      S | vk::Tab,  K | S | 'I',      K | S | 'U', K | 'N',     K | 'C',       K | 'V',
      K | 'X',      K | S | 'C',      K | S | 'L', K | S | 'N', vk::Insert,    K | 'Z',
  };
  const char* typed[] = {"a", " ", "/*", "*/", "\"", "\t", "x\xC3\xA9", "\\", "\xE9"};
  for (unsigned seed = 1; seed <= 20; ++seed) {
    TCppHighlighter cpp;
    const char* original = "int a; /* c\n  still */ b\n\tx = \"s\";\n\n#define X \\\n  1\n";
    Editor e(original);
    e.m.SetHighlighter(&cpp);
    e.m.SetWindowSize(3, 20);
    const std::string start = e.Text();
    std::mt19937 rng(seed);
    for (int step = 0; step < 300; ++step) {
      if (rng() % 3 == 0)
        e.m.TypeText(typed[rng() % std::size(typed)]);
      else
        e.m.KeyDown(chords[rng() % std::size(chords)]);
      if (step % 50 == 49) {
        cpp.ResetState();
        for (int i = 0; i < e.m.Lines().LineCount(); ++i) {
          ASSERT_EQ(e.m.Lines().GetLineState(i), cpp.LineEndState()) << seed << "/" << step;
          cpp.StartLine(e.m.Lines().LineView(i), i);
          cpp.ScanToLineEnd();
        }
      }
    }
    e.m.SetCaretPos({0, 0});           // leaving the last edited line may trim it: part of its step
    while (e.m.CanRedo()) e.m.Redo();  // the newest state the history knows
    const std::string edited = e.Text();
    while (e.m.CanUndo()) e.m.Undo();
    EXPECT_EQ(e.Text(), start) << "seed " << seed;
    while (e.m.CanRedo()) e.m.Redo();
    EXPECT_EQ(e.Text(), edited) << "seed " << seed;
    e.m.SetHighlighter(nullptr);
  }
}

}  // namespace
}  // namespace quill
