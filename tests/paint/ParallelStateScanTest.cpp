// The line-state scans: one thread and several give the same stored states, also where a
// comment or string stays open across the cuts between the threads' chunks; the lines handed
// to a visitor on the way.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "highlight/LineStateScan.h"
#include "highlight/languages/HighlighterSet.h"
#include "paint/ParallelStateScan.h"

namespace quill {
namespace {

struct LanguageDoc {
  const char* key;
  std::vector<std::string> fillers;  // lines that neither open nor close a construct
  std::vector<std::string> openers;  // lines that leave a construct open
  std::vector<std::string> closers;  // lines that close it again
};

const std::vector<LanguageDoc>& Docs() {
  static const std::vector<LanguageDoc> docs = {
      {"cpp",
       {"int x = 1; // note", "\tcall(\"a\", 'b');", "#include <x.h>", ""},
       {"/* open comment", "s = \"continued \\"},
       {"end */ y = 2;", "more\";"}},
      {"pascal",
       {"begin x := 1; end;", "  writeln('a');", ""},
       {"{ open brace comment", "(* open paren comment"},
       {"} x := 2;", "*) y := 3;"}},
      {"html",
       {"<p class=\"a\">text</p>", "&amp; plain", ""},
       {"<!-- open", "<a href=\"x"},
       {"--> <b>", "\">link</a>"}},
      {"xml",
       {"<item key=\"v\">x</item>", "  text", ""},
       {"<!-- open", "<![CDATA[ raw"},
       {"-->", "]]>"}},
      {"python",
       {"def f(x): return x  # c", "\tprint('a')", ""},
       {"s = \"\"\"open", "t = '''open"},
       {"close\"\"\"", "close'''"}},
      {"sql",
       {"SELECT a FROM t WHERE b = 'c';", "-- line comment", ""},
       {"/* open", "x = 'open"},
       {"*/ SELECT 1;", "' ;"}},
  };
  return docs;
}

// A document of `count` lines with constructs opened and closed at pseudo-random places, many
// of them open across any cut.
void Fill(TEditStringList& lines, const LanguageDoc& doc, int count, uint32_t seed) {
  uint32_t r = seed;
  auto next = [&r] {
    r = r * 1664525u + 1013904223u;
    return r >> 8;
  };
  for (int i = 0; i < count; ++i) {
    const uint32_t x = next() % 1000;
    const std::vector<std::string>* from = &doc.fillers;
    if (x < 3)
      from = &doc.openers;
    else if (x < 6)
      from = &doc.closers;
    lines.AddLine((*from)[next() % from->size()]);
  }
}

std::vector<uint32_t> States(const TEditStringList& lines) {
  std::vector<uint32_t> s;
  for (int i = 0; i < lines.LineCount(); ++i) s.push_back(lines.GetLineState(i));
  return s;
}

TEST(ParallelStateScan, EqualsTheOneThreadScanAcrossChunkCuts) {
  for (const LanguageDoc& doc : Docs()) {
    SCOPED_TRACE(doc.key);
    for (int threads : {2, 3, 8}) {
      SCOPED_TRACE(threads);
      TEditStringList one, many;
      Fill(one, doc, 40000, 7);
      Fill(many, doc, 40000, 7);
      auto h = CreateHighlighterByKey(doc.key);
      ScanLineStates(one, *h);
      const std::vector<uint32_t> expected = States(one);
      // The fixture must leave constructs open over many lines, or it shows nothing.
      int open = 0;
      for (uint32_t s : expected) open += s != expected[0];
      ASSERT_GT(open, 4000);
      for (int i = 0; i < many.LineCount(); ++i) many.SetLineState(i, 0xDEADBEEF);
      // Each line goes to the visitor once, after its thread has scanned it.
      std::vector<std::atomic<int>> visits(static_cast<size_t>(many.LineCount()));
      std::atomic<int> unscanned{0};
      auto alongside = [&](int first, int last) {
        for (int i = first; i < last; ++i) {
          visits[static_cast<size_t>(i)].fetch_add(1);
          if (many.GetLineState(i) == 0xDEADBEEF) unscanned.fetch_add(1);
        }
      };
      ASSERT_TRUE(ScanLineStatesParallel(
          many, [&] { return CloneHighlighter(*h); }, threads, alongside));
      EXPECT_EQ(States(many), expected);
      EXPECT_EQ(unscanned.load(), 0);
      for (int i = 0; i < many.LineCount(); ++i)
        ASSERT_EQ(visits[static_cast<size_t>(i)].load(), 1) << "line " << i;
    }
  }
}

TEST(ParallelStateScan, SmallAndEmptyDocuments) {
  auto h = CreateHighlighterByKey("cpp");
  auto make = [&] { return CloneHighlighter(*h); };
  TEditStringList empty;
  EXPECT_TRUE(ScanLineStatesParallel(empty, make, 4));
  TEditStringList small, expected;
  for (TEditStringList* l : {&small, &expected}) {
    l->AddLine("a /* open");
    l->AddLine("b */ c");
  }
  ScanLineStates(expected, *h);
  EXPECT_TRUE(ScanLineStatesParallel(small, make, 4));
  EXPECT_EQ(States(small), States(expected));
}

TEST(ParallelStateScan, SaysWhenItCannotRun) {
  TEditStringList lines;
  lines.AddLine("x");
  auto h = CreateHighlighterByKey("cpp");
  EXPECT_FALSE(ScanLineStatesParallel(
      lines, [&] { return CloneHighlighter(*h); }, 1));
  EXPECT_FALSE(ScanLineStatesParallel(
      lines, [] { return std::unique_ptr<TCustomHighlighter>(); }, 4));
}

TEST(CloneHighlighter, SameClassAttributesAndSettings) {
  for (const std::string& key : LanguageKeys()) {
    SCOPED_TRACE(key);
    auto h = CreateHighlighterByKey(key);
    // Change what the window's values set: a colour and the enabled flag.
    h->AttributeAt(0)->SetForeground(0x123456);
    h->SetEnabled(false);
    auto copy = CloneHighlighter(*h);
    ASSERT_NE(copy, nullptr);
    const TCustomHighlighter &original = *h, &made = *copy;
    EXPECT_EQ(typeid(made), typeid(original));
    ASSERT_EQ(copy->AttributeCount(), h->AttributeCount());
    for (int i = 0; i < h->AttributeCount(); ++i) {
      EXPECT_EQ(copy->AttributeAt(i)->Name(), h->AttributeAt(i)->Name());
      EXPECT_EQ(copy->AttributeAt(i)->Foreground(), h->AttributeAt(i)->Foreground());
      EXPECT_EQ(copy->AttributeAt(i)->Background(), h->AttributeAt(i)->Background());
      EXPECT_EQ(copy->AttributeAt(i)->Style(), h->AttributeAt(i)->Style());
    }
    for (const std::string& name : h->PropertyNames())
      EXPECT_EQ(copy->PropertyValue(name), h->PropertyValue(name)) << name;
  }
}

TEST(CloneHighlighter, KeepsLanguageSettings) {
  auto h = CreateHighlighterByKey("sql");
  ASSERT_EQ(h->SetProperty("SQLDialect", "sqlOracle"), "");
  ASSERT_EQ(h->SetProperty("TableNames", "orders,items"), "");
  auto copy = CloneHighlighter(*h);
  EXPECT_EQ(copy->PropertyValue("SQLDialect"), "sqlOracle");
  EXPECT_EQ(copy->PropertyValue("TableNames"), "orders,items");
}

}  // namespace
}  // namespace quill
