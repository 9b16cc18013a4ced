// The scanning protocol over the line store: which lines get scanned after each kind of edit,
// that stored states always equal a fresh full scan, word boundaries and bracket matching.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/model/HighlightScanner.h"
#include "highlight/languages/HighlighterCpp.h"
#include "highlight/languages/HighlighterSet.h"

namespace quill {
namespace {

// A store wired straight to a scanner, as a tool without an editor uses it.
struct Fixture {
  TEditStringList lines;
  THighlightScanner scanner{lines};
  TCppHighlighter cpp;
  Fixture() { scanner.AttachToLines(); }
  void Fill(const std::vector<std::string>& text) {
    for (auto& t : text) lines.AddLine(t);
  }
  // The states a fresh full scan gives.
  std::vector<uint32_t> Expected() {
    std::vector<uint32_t> s;
    cpp.ResetState();
    for (int i = 0; i < lines.LineCount(); ++i) {
      s.push_back(cpp.LineEndState());
      cpp.StartLine(lines.LineView(i), i);
      cpp.ScanToLineEnd();
    }
    return s;
  }
  std::vector<uint32_t> Stored() {
    std::vector<uint32_t> s;
    for (int i = 0; i < lines.LineCount(); ++i) s.push_back(lines.GetLineState(i));
    return s;
  }
};

TEST(HighlightScanner, SettingTheSlotScansEveryLineOnceAndTheSameObjectNotAtAll) {
  Fixture f;
  f.Fill({"int a; /* open", "still comment", "*/ int b;", "x"});
  EXPECT_TRUE(f.scanner.SetHighlighter(&f.cpp));
  EXPECT_EQ(f.scanner.LinesScanned(), 4);
  EXPECT_EQ(f.Stored(),
            (std::vector<uint32_t>{TCppHighlighter::InCode, TCppHighlighter::InComment,
                                   TCppHighlighter::InComment, TCppHighlighter::InCode}));
  f.scanner.ResetLinesScanned();
  EXPECT_FALSE(f.scanner.SetHighlighter(&f.cpp));
  EXPECT_EQ(f.scanner.LinesScanned(), 0);

  // Switching away and back rescans every line each time.
  auto pas = CreateHighlighterByKey("pascal");
  EXPECT_TRUE(f.scanner.SetHighlighter(pas.get()));
  EXPECT_TRUE(f.scanner.SetHighlighter(&f.cpp));
  EXPECT_EQ(f.scanner.LinesScanned(), 8);
  EXPECT_EQ(f.Stored(), f.Expected());
}

TEST(HighlightScanner, TypingInsideACommentRescansOneLine) {
  Fixture f;
  f.Fill({"/* start"});
  for (int i = 0; i < 998; ++i) f.lines.AddLine("comment text");
  f.lines.AddLine("end */");
  f.scanner.SetHighlighter(&f.cpp);
  f.scanner.ResetLinesScanned();
  f.lines.ReplaceLine(500, "comment text, longer");
  EXPECT_EQ(f.scanner.LinesScanned(), 1);
  EXPECT_EQ(f.Stored(), f.Expected());
}

TEST(HighlightScanner, OpeningACommentOnLineZeroRescansEachFollowingLineOnce) {
  Fixture f;
  for (int i = 0; i < 1000; ++i) f.lines.AddLine("int x;");
  f.scanner.SetHighlighter(&f.cpp);
  f.scanner.ResetLinesScanned();
  f.lines.ReplaceLine(0, "/* int x;");
  EXPECT_EQ(f.scanner.LinesScanned(), 1000);
  EXPECT_EQ(f.lines.GetLineState(999), TCppHighlighter::InComment);
  // Closing it again walks the same way back.
  f.scanner.ResetLinesScanned();
  f.lines.ReplaceLine(0, "int x;");
  EXPECT_EQ(f.scanner.LinesScanned(), 1000);
  EXPECT_EQ(f.Stored(), f.Expected());
}

TEST(HighlightScanner, RescanFromReturnsTheLastLineScanned) {
  Fixture f;
  f.Fill({"a", "b", "c", "d"});
  f.scanner.SetHighlighter(&f.cpp);
  f.lines.SetLineState(2, 77);  // a stale state two lines down
  f.cpp.ResetState();
  EXPECT_EQ(f.scanner.RescanFrom(0), 0);  // line 1's state agrees: stop after line 0
  f.lines.SetLineState(1, 77);
  f.cpp.ResetState();
  EXPECT_EQ(f.scanner.RescanFrom(0), 2);  // lines 1 and 2 corrected, line 3 agrees
  EXPECT_EQ(f.Stored(), f.Expected());
  f.scanner.ResetLinesScanned();
  EXPECT_EQ(f.scanner.RescanFrom(3), 3);  // the last line: nothing follows it
  EXPECT_EQ(f.scanner.LinesScanned(), 0);
}

TEST(HighlightScanner, DeletingLineZeroResetsTheNewFirstLine) {
  Fixture f;
  f.Fill({"/* open", "inside", "*/"});
  f.scanner.SetHighlighter(&f.cpp);
  EXPECT_EQ(f.lines.GetLineState(1), TCppHighlighter::InComment);
  f.lines.RemoveLine(0);
  EXPECT_EQ(f.lines.GetLineState(0), TCppHighlighter::InCode);
  EXPECT_EQ(f.Stored(), f.Expected());
}

TEST(HighlightScanner, ReactionsReturnTheLinesToRepaint) {
  Fixture f;
  f.Fill({"a", "/* b", "c", "d */", "e"});
  f.lines.LinePut = nullptr;  // drive the reaction by hand to read its result
  f.scanner.SetHighlighter(&f.cpp);
  f.lines.ReplaceLine(1, "b");
  TLineRange r = f.scanner.OnLinePut(1);
  EXPECT_EQ(r.first, 1);
  EXPECT_EQ(r.last, 3);  // lines 2 and 3 left the comment; line 4 already agreed
  r = f.scanner.OnLineAdded(2);
  EXPECT_EQ(r.first, 2);
  EXPECT_EQ(r.last, TLineRange::kToEnd);
}

// Random edits of every kind, each followed by the store's own notification, always leave
// exactly the states of a fresh full scan; so does the deferred form over a whole bracket.
TEST(HighlightScanner, RandomEditsKeepTheStatesOfAFullScan) {
  const char* pieces[] = {"int x;", "/*", "*/", "\"a\\", "#define A \\", "asm {", "}", "", "//c"};
  for (bool deferred : {false, true}) {
    Fixture f;
    std::mt19937 rng(deferred ? 7 : 3);
    auto text = [&] {
      std::string s;
      for (int k = rng() % 3; k >= 0; --k) s += pieces[rng() % std::size(pieces)], s += ' ';
      return s;
    };
    for (int i = 0; i < 40; ++i) f.lines.AddLine(text());
    f.scanner.SetHighlighter(&f.cpp);
    for (int step = 0; step < 400; ++step) {
      if (deferred && step % 5 == 0) f.scanner.BeginDeferred();
      const int n = f.lines.LineCount();
      switch (rng() % 7) {
        case 0:
          f.lines.AddLine(text());
          break;
        case 1:
          f.lines.InsertLineAt(rng() % (n + 1), text());
          break;
        case 2:
          if (n) f.lines.ReplaceLine(rng() % n, text());
          break;
        case 3:
          if (n > 1) f.lines.RemoveLine(rng() % n);
          break;
        case 4:
          f.lines.InsertEmptyLines(rng() % (n + 1), 1 + rng() % 3);
          break;
        case 5:
          if (n > 3) f.lines.RemoveLines(rng() % n, 1 + rng() % 3);
          break;
        case 6:
          if (n) f.lines.ReplaceLine(0, text());
          break;
      }
      if (deferred && step % 5 == 4) f.scanner.EndDeferred();
      if (!f.scanner.Deferred()) {
        ASSERT_EQ(f.Stored(), f.Expected()) << "step " << step;
      }
    }
  }
}

TEST(HighlightScanner, DeferredLoadScansEveryLineOnce) {
  Fixture f;
  f.scanner.SetHighlighter(&f.cpp);
  std::string text;
  for (int i = 0; i < 1000; ++i) text += i % 10 == 0 ? "/* a\n" : "b */ c\n";
  f.lines.LinesChanging = [&](TEditStringList&) { f.scanner.BeginDeferred(); };
  f.lines.LinesChanged = [&](TEditStringList&) { f.scanner.EndDeferred(); };
  f.scanner.ResetLinesScanned();
  f.lines.LoadBuffer(text);
  EXPECT_EQ(f.scanner.LinesScanned(), 1000);
  EXPECT_EQ(f.Stored(), f.Expected());
}

TEST(HighlightScanner, WordBoundaries) {
  Fixture f;
  f.Fill({"  foo_bar(x, y2) ", "next"});
  // Without a highlighter a word is any run of 33..255.
  EXPECT_EQ(f.scanner.WordAt({0, 4}), std::make_pair(2, 12));
  f.scanner.SetHighlighter(&f.cpp);
  EXPECT_EQ(f.scanner.WordAt({0, 4}), std::make_pair(2, 9));
  EXPECT_EQ(f.scanner.WordAt({0, 9}), std::make_pair(2, 9));  // just after the word
  EXPECT_EQ(f.scanner.WordAt({0, 0}), std::make_pair(0, 0));
  EXPECT_EQ(f.scanner.NextWordStart({0, 2}), (TTextPos{0, 10}));
  EXPECT_EQ(f.scanner.NextWordStart({0, 10}), (TTextPos{0, 13}));
  EXPECT_EQ(f.scanner.NextWordStart({0, 17}), (TTextPos{1, 0}));
  EXPECT_EQ(f.scanner.PrevWordStart({0, 13}), (TTextPos{0, 10}));
  EXPECT_EQ(f.scanner.PrevWordStart({0, 2}), (TTextPos{0, 0}));
  EXPECT_EQ(f.scanner.PrevWordStart({1, 0}), (TTextPos{0, 17}));
}

TEST(HighlightScanner, BracketMatchingSkipsStringsAndComments) {
  Fixture f;
  f.Fill({"f(a, \")\", b /* ) */", "  [x] (c) // )", "  );", "{ \"}\" }"});
  struct Case {
    TTextPos at;
    std::optional<TTextPos> partner;
  } cases[] = {
      {{0, 1}, TTextPos{2, 2}},  // across lines, past the string, the comments and (c)
      {{2, 2}, TTextPos{0, 1}},  // and back
      {{1, 2}, TTextPos{1, 4}}, {{1, 6}, TTextPos{1, 8}},
      {{3, 0}, TTextPos{3, 6}}, {{0, 0}, std::nullopt},  // no bracket at the caret
  };
  f.scanner.SetHighlighter(&f.cpp);
  for (auto& c : cases)
    EXPECT_EQ(f.scanner.MatchBracket(c.at.line, c.at.col), c.partner)
        << c.at.line << ":" << c.at.col;
  // Without a highlighter every bracket counts: the ")" in the string closes "f(".
  f.scanner.SetHighlighter(nullptr);
  EXPECT_EQ(f.scanner.MatchBracket(0, 1), (TTextPos{0, 6}));
}

TEST(HighlightScanner, ALargeDocumentIsScannedOnThreadsToTheSameStates) {
  // Comments and strings that stay open across many lines, so that chunk cuts fall inside
  // them and the guessed states must be mended.
  std::string text;
  std::mt19937 rng(3);
  while (text.size() < 2u << 20) {
    switch (rng() % 6) {
      case 0:
        text += "/* open\n";
        for (unsigned k = rng() % 3000; k > 0; --k) text += "  inside\n";
        text += "close */ int x;\n";
        break;
      case 1:
        text += "char* s = \"a\\\nb\";\n";
        break;
      default:
        text += "int f(int a) { return a * 2; } // c\n";
    }
  }
  auto cpp = CreateHighlighterByKey("cpp");
  // `load`: 0 the highlighter set after the load, 1 set before it with every line announced as
  // it is cut, 2 set before it with all lines announced at once (the store cuts in parts).
  auto statesOf = [&](bool threads, int load) {
    TEditStringList lines;
    THighlightScanner scanner(lines);
    scanner.AttachToLines();
    lines.SetAnnounceLoadAtOnce(load == 2);
    if (threads) {
      scanner.SetCloner([](const TCustomHighlighter& h) { return CloneHighlighter(h); });
      scanner.SetScanThreads(4);
    }
    if (load > 0) {
      // As the editor opens a file: the scan waits for the end of the change bracket.
      scanner.SetHighlighter(cpp.get());
      lines.LinesChanging = [&](TEditStringList&) { scanner.BeginDeferred(); };
      lines.LinesChanged = [&](TEditStringList&) { scanner.EndDeferred(); };
      lines.LoadBuffer(text);
    } else {
      lines.LoadBuffer(text);
      scanner.SetHighlighter(cpp.get());
    }
    std::vector<uint32_t> states;
    for (int i = 0; i < lines.LineCount(); ++i) states.push_back(lines.GetLineState(i));
    // Every line scanned once, however the lines were announced.
    EXPECT_EQ(scanner.LinesScanned(), lines.LineCount());
    scanner.SetHighlighter(nullptr);
    return states;
  };
  const std::vector<uint32_t> one = statesOf(false, 0);
  ASSERT_GT(one.size(), static_cast<size_t>(THighlightScanner::kParallelLines));
  for (bool threads : {false, true})
    for (int load : {0, 1, 2}) {
      if (!threads && load == 0) continue;
      EXPECT_EQ(statesOf(threads, load), one) << "threads " << threads << " load " << load;
    }
}

}  // namespace
}  // namespace quill
