// The highlighting framework: attributes and their notifications, the highlighter base, the
// keyword schemes and the highlighter set.
#include <gtest/gtest.h>

#include "highlight/AsciiCase.h"
#include "highlight/HighlighterHashEntries.h"
#include "highlight/KeywordTable.h"
#include "highlight/languages/HighlighterSet.h"
#include "support/PlainHighlighter.h"
#include "text/PathName.h"

namespace quill {
namespace {

// Exercises the highlighting layer without a window, using a plain test highlighter and
// hand-filled keyword structures. Changes travel upwards: an attribute's setter reports a real
// change, and the highlighter that owns the attribute passes it on to its hooked subscribers.
// Scanning yields tokens that carry attribute numbers, which are places in a sorted list, so
// adding an attribute can renumber the others. Keyword lookups take a hash, the text and a table
// of character values from the caller. The later tests cover property parsing, ASCII case, path
// names and the complete language set.
TEST(Attributes, SettersNotifyOnlyOnChangeAndAssignNotifiesOnce) {
  THighlighterAttributes a("Comment");
  int told = 0;
  a.OnChange = [&](THighlighterAttributes&) { ++told; };
  a.SetForeground(clNone);  // the initial value: no change
  a.SetBackground(clNone);
  a.SetStyle({});
  EXPECT_EQ(told, 0);
  a.SetForeground(clGray);
  a.SetForeground(clGray);
  a.SetStyle(fsItalic | fsBold);
  // Two real changes, the colour and the style; setting gray a second time is silent.
  EXPECT_EQ(told, 2);

  THighlighterAttributes b("Comment");
  b.SetForeground(clRed);
  b.SetBackground(clYellow);
  told = 0;
  a.Assign(b);
  // Foreground, background and style all change, yet the listener hears of it once.
  EXPECT_EQ(told, 1);
  EXPECT_EQ(a.Foreground(), clRed);
  EXPECT_EQ(a.Background(), clYellow);
  EXPECT_TRUE(a.Style().Empty());
  a.Assign(b);
  // The second Assign finds equal values and stays silent.
  EXPECT_EQ(told, 1);
}

// Counts notifications without regard to which highlighter sent them.
struct Counter : TAttributeChangeSubscriber {
  int calls = 0;
  void HighlighterAttributesChanged(TCustomHighlighter&) override { ++calls; }
};

TEST(HighlighterBase, AttributeListIsSortedAndRejectsDuplicates) {
  TPlainHighlighter h("Test", "");
  h.AddAttribute("comment");
  h.AddAttribute("Bravo");
  ASSERT_EQ(h.AttributeCount(), 4);  // Space, Text, comment, Bravo
  // The order ignores case. By byte value "comment" would come last, after the capitalised names.
  EXPECT_EQ(h.AttributeAt(0)->Name(), "Bravo");
  EXPECT_EQ(h.AttributeAt(1)->Name(), "comment");
  EXPECT_EQ(h.AttributeAt(2)->Name(), "Space");
  EXPECT_EQ(h.AttributeAt(3)->Name(), "Text");
  EXPECT_EQ(h.AttributeAt(4), nullptr);
  EXPECT_EQ(h.AttributeAt(-1), nullptr);
  // Names that differ only in case collide: "SPACE" is refused because of "Space", and the list
  // keeps its four entries.
  EXPECT_THROW(h.AddAttribute("SPACE"), EStringListError);
  EXPECT_EQ(h.AttributeCount(), 4);
}

TEST(HighlighterBase, AttributeNumbersFollowTheSortedListAsItGrows) {
  TPlainHighlighter h("Test", ""), other("Other", "");
  // Each insertion in front of others renumbers those behind it.
  h.AddAttribute("comment");
  h.AddAttribute("Bravo");
  // Numbers are list positions counted from 1, leaving 0 for "none". "Space" starts as 1, becomes
  // 2 once "comment" goes in front of it and 3 after "Bravo".
  for (int i = 0; i < h.AttributeCount(); ++i)
    EXPECT_EQ(h.AttributeNumber(h.AttributeAt(i)), i + 1) << h.AttributeAt(i)->Name();
  EXPECT_EQ(h.AttributeNumber(nullptr), 0);
  // An attribute of another highlighter, even under a name this one has, has no number here.
  EXPECT_EQ(h.AttributeNumber(other.AttributeAt(0)), 0);
  EXPECT_EQ(other.AttributeNumber(other.AttributeAt(0)), 1);
}

TEST(HighlighterBase, ScanLineGivesTheWalkedTokensAndLeavesTheLineEnd) {
  TPlainHighlighter h("Test", "");
  const int space = h.AttributeNumber(h.DefaultAttribute(kRoleWhitespace));
  const int text = h.AttributeNumber(h.DefaultAttribute(kRoleIdentifier));
  // If the two numbers were equal, the expected tokens below could not tell a space from a word.
  ASSERT_NE(space, text);
  std::vector<TLineToken> tokens{{7, 7}, {8, 8}};  // another line's, replaced
  h.ScanLine("ab  c", 0, tokens);
  // Each token holds the column where it ends and its attribute number: "ab" ends at 2, the two
  // spaces at 4 and "c" at 5.
  EXPECT_EQ(tokens, (std::vector<TLineToken>{{2, text}, {4, space}, {5, text}}));
  EXPECT_TRUE(h.AtLineEnd());
  EXPECT_EQ(h.TokenStart(), 5);
  h.ScanLine("", 1, tokens);
  EXPECT_TRUE(tokens.empty());
}

TEST(HighlighterBase, SubscribersHearAttributeAndEnabledChanges) {
  TPlainHighlighter h("Test", "");
  Counter c1, c2;
  h.HookAttributeChange(&c1);
  h.HookAttributeChange(&c1);  // once only
  h.HookAttributeChange(&c2);
  h.DefaultAttribute(kRoleWhitespace)->SetBackground(clAqua);
  EXPECT_EQ(c1.calls, 1);
  EXPECT_EQ(c2.calls, 1);
  h.SetEnabled(false);
  h.SetEnabled(false);
  // One call for the colour and one for disabling; the repeated SetEnabled(false) changes nothing
  // and is not announced.
  EXPECT_EQ(c1.calls, 2);
  h.UnhookAttributeChange(&c1);
  h.SetEnabled(true);
  EXPECT_EQ(c1.calls, 2);
  // The subscriber still hooked hears the re-enabling as its third call, while the unhooked one
  // stays at two.
  EXPECT_EQ(c2.calls, 3);
}

TEST(HighlighterBase, AssignCopiesAttributesByExactNameAndSettings) {
  TPlainHighlighter from("A", "From|*.a"), to("B", "");
  // Both highlighters have an attribute named "Text", which is how the colour finds its
  // counterpart.
  from.DefaultAttribute(kRoleIdentifier)->SetForeground(clNavy);  // "Text"
  from.SetEnabled(false);
  from.SetWordBreakChars(TCharSet(".,"));
  to.Assign(from);
  EXPECT_EQ(to.DefaultAttribute(kRoleIdentifier)->Foreground(), clNavy);
  EXPECT_FALSE(to.Enabled());
  EXPECT_EQ(to.DefaultFilter(), "From|*.a");
  EXPECT_EQ(to.WordBreakChars(), TCharSet(".,"));
}

TEST(HighlighterBase, BaseDefaultsAndProperties) {
  TPlainHighlighter h("Test", "");
  EXPECT_TRUE(h.IdentifierChars().Contains('!'));
  EXPECT_TRUE(h.IdentifierChars().Contains(255));
  EXPECT_FALSE(h.IdentifierChars().Contains(' '));
  EXPECT_EQ(h.WordBreakChars(), TCharSet(std::string_view("!\"'()*+,-./:;=?[\\]^{|}")));
  // SetProperty returns an error message, and an empty string means success. A bad value and an
  // unknown property both give a message, as the last two checks show.
  EXPECT_EQ(h.SetProperty("Enabled", "false"), "");
  EXPECT_FALSE(h.Enabled());
  EXPECT_EQ(h.PropertyValue("Enabled"), "false");
  EXPECT_FALSE(h.SetProperty("Enabled", "perhaps").empty());
  EXPECT_FALSE(h.SetProperty("Colour", "red").empty());
}

TEST(KeywordTable, SlotsKeepTheirOrderAndHashesOutsideNeverIndex) {
  TKeywordTable t(10, 99);
  t.Add(3, "ab", 1);
  t.Add(3, "AB", 2);
  t.Add(5, "x", 3, 7);
  // Everything is added before Finish and looked up after it.
  t.Finish();
  std::array<int32_t, 256> values{};
  // Gives a and A the value 1, up to 26 for z and Z, since a capital lies 32 below its small
  // letter. Comparing by value therefore ignores case.
  for (int c = 'a'; c <= 'z'; ++c) values[c] = values[c - 32] = c - 'a' + 1;
  EXPECT_EQ(t.Slot(3).size(), 2u);
  // Both spellings share slot 3, and the exact comparison passes over "ab" to reach "AB".
  EXPECT_EQ(t.Find(3, "AB", 2, TKeywordCompare::Exact, values.data())->kind, 2);
  // Compared by value, the first of equal keywords wins.
  EXPECT_EQ(t.Find(3, "AB", 2, TKeywordCompare::Value, values.data())->kind, 1);
  // The length decides how much is read: with 2, only the "ab" of "abc" is compared; with 3,
  // nothing matches.
  EXPECT_EQ(t.Find(3, "abc", 2, TKeywordCompare::Exact, values.data())->kind, 1);
  EXPECT_EQ(t.Find(3, "abc", 3, TKeywordCompare::Exact, values.data()), nullptr);
  EXPECT_EQ(t.Find(5, "x", 1, TKeywordCompare::Exact, values.data())->tag, 7);
  EXPECT_EQ(t.Find(-1, "x", 1, TKeywordCompare::Exact, values.data()), nullptr);
  // Ten slots means hashes 0 to 9. Anything outside finds nothing, so a caller need not check the
  // range first.
  EXPECT_EQ(t.Find(10, "x", 1, TKeywordCompare::Exact, values.data()), nullptr);
  EXPECT_TRUE(t.Slot(10).empty());
}

TEST(HashEntryList, ChainsByLengthAndRejectsDuplicatesIgnoringCase) {
  std::array<int32_t, 256> values{};
  for (int c = 'a'; c <= 'z'; ++c) values[c] = values[c - 32] = c - 'a' + 1;
  THashEntryList list;
  list.Put(4, std::make_unique<THashEntry>("cmps", 1));
  list.Put(4, std::make_unique<THashEntry>("cmp", 2));
  list.Put(4, std::make_unique<THashEntry>("xyz", 3));  // equal length: after "cmp"
  // Count gives buckets, not entries: three keywords are stored, but key 4 needs buckets 0 to 4.
  EXPECT_EQ(list.Count(), 5);
  ASSERT_NE(list.BucketAt(4), nullptr);
  // Added after "cmps" but placed before it, since a chain runs from shorter to longer keywords.
  // Lookup relies on this order to stop early.
  EXPECT_EQ(list.BucketAt(4)->Keyword(), "cmp");
  EXPECT_EQ(list.BucketAt(4)->Next()->Keyword(), "xyz");
  EXPECT_EQ(list.BucketAt(4)->Next()->Next()->Keyword(), "cmps");
  EXPECT_EQ(list.BucketAt(5), nullptr);
  EXPECT_EQ(list.BucketAt(-1), nullptr);

  // The last argument is what Lookup returns when nothing matches.
  EXPECT_EQ(list.Lookup(4, "CMPS", 4, values.data(), -1), 1);  // skips the shorter "cmp"
  EXPECT_EQ(list.Lookup(4, "cm", 2, values.data(), -1), -1);   // stops at the longer "cmp"
  EXPECT_EQ(list.Lookup(4, "xyz", 3, values.data(), -1), 3);

  try {
    list.Put(4, std::make_unique<THashEntry>("CMP", 9));
    FAIL() << "a duplicate keyword was accepted";
  } catch (const EHashEntryError& e) {
    // The message quotes the keyword already stored, "cmp", not the rejected "CMP"; checking that
    // text is why the exception is caught by hand.
    EXPECT_STREQ(e.what(), "Keyword \"cmp\" already in list");
  }
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(HashEntryList, ForEachKeywordSplitsOnNonWordCharacters) {
  std::vector<std::pair<std::string, int>> got;
  auto add = [&](std::string_view w, int k) { got.emplace_back(std::string(w), k); };
  TCharSet word = TCharSet("_").AddRange('a', 'z');
  THashEntryList::ForEachKeyword(5, "abc,def  g_h\n,,", word, add);
  // The comma, the spaces and the line break all separate words, and a run of them yields no empty
  // word, so only abc, def and g_h are reported.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].first, "abc");
  EXPECT_EQ(got[2].first, "g_h");
  EXPECT_EQ(got[2].second, 5);
  THashEntryList::ForEachKeyword(5, "", word, add);
  // Neither an empty text nor a missing callback does anything, so the count stays at three.
  THashEntryList::ForEachKeyword(5, "x", word, nullptr);
  EXPECT_EQ(got.size(), 3u);
}

// Every boolean property of every language reads the same six spellings, and any other text
// is refused with the property's name and leaves the value as it was.
TEST(HighlighterBase, BooleanPropertiesShareOneParser) {
  const struct {
    const char* language;
    const char* property;
  } kProperties[] = {{"cpp", "Enabled"}, {"pascal", "PackageSource"}, {"xml", "WantBracesParsed"}};
  for (const auto& p : kProperties) {
    SCOPED_TRACE(std::string(p.language) + " " + p.property);
    auto h = CreateHighlighterByKey(p.language);
    ASSERT_TRUE(h);
    for (const char* on : {"true", "True", "1"}) {
      // Each round starts from the opposite value, so a setter that did nothing would be noticed.
      ASSERT_EQ(h->SetProperty(p.property, "false"), "");
      EXPECT_EQ(h->SetProperty(p.property, on), "");
      EXPECT_EQ(h->PropertyValue(p.property), "true");
    }
    for (const char* off : {"false", "False", "0"}) {
      ASSERT_EQ(h->SetProperty(p.property, "true"), "");
      EXPECT_EQ(h->SetProperty(p.property, off), "");
      EXPECT_EQ(h->PropertyValue(p.property), "false");
    }
    // The spellings are matched exactly: all capitals or a trailing space is refused. The value
    // stays "false" from the last round of the loop above.
    for (const char* bad : {"yes", "", "TRUE", "true "}) {
      EXPECT_EQ(h->SetProperty(p.property, bad),
                std::string(p.property) + " takes true or false, not \"" + bad + "\"");
      EXPECT_EQ(h->PropertyValue(p.property), "false");
    }
  }
  // D4syntax follows DelphiVersion and ignores what it is given, but reads it the same way.
  auto pas = CreateHighlighterByKey("pascal");
  EXPECT_EQ(pas->SetProperty("D4syntax", "True"), "");
  EXPECT_EQ(pas->SetProperty("D4syntax", "yes"), "D4syntax takes true or false, not \"yes\"");
}

TEST(AsciiCase, OnlyAsciiLettersHaveACase) {
  EXPECT_TRUE(SameIgnoringCase("Reserved Word", "reserved word"));
  EXPECT_FALSE(SameIgnoringCase("\xC9t\xE9", "\xE9T\xC9"));  // Latin-1 letters stand for themselves
  EXPECT_FALSE(SameIgnoringCase("ab", "abc"));
  // These two differ by 0x20, just as A and a do, so folding case by that bit alone would wrongly
  // make them equal.
  EXPECT_FALSE(SameIgnoringCase("@", "`"));  // 0x40 and 0x60 are no letters
  // By byte value "B" (0x42) would come before "a" (0x61); folding the case puts apple first.
  EXPECT_LT(CompareIgnoringCase("apple", "Banana"), 0);
  EXPECT_GT(CompareIgnoringCase("Comment", "comm"), 0);
  EXPECT_EQ(CompareIgnoringCase("SYMBOL", "symbol"), 0);
  EXPECT_GT(CompareIgnoringCase("Z", "_"), 0);  // letters compare lower-cased: "z" after "_"
}

TEST(PathName, BaseAndDirectory) {
  const struct {
    const char* path;
    const char* base;
    const char* directory;
  } kCases[] = {{"a/b.txt", "b.txt", "a"},
                {"/b.txt", "b.txt", "/"},
                {"b.txt", "b.txt", "."},
                {"a/b/", "", "a/b"},
                {"", "", "."},
                {"/usr/bin/perl", "perl", "/usr/bin"}};
  // A name without a slash lies in ".", the root keeps its slash as directory, and a path ending
  // in a slash has an empty base name.
  for (const auto& c : kCases) {
    EXPECT_EQ(BaseName(c.path), c.base) << c.path;
    EXPECT_EQ(DirectoryName(c.path), c.directory) << c.path;
  }
}

TEST(HighlighterSet, EighteenInSelectorOrderWithTheirFilters) {
  auto set = CreateHighlighterSet();
  ASSERT_EQ(set.size(), 18u);
  EXPECT_STREQ(set[0].selectorText, "C/C++");
  EXPECT_STREQ(set[10].selectorText, "Cascade Style Sheet (CSS)");
  EXPECT_STREQ(set[17].componentName, "FOX");
  for (auto& e : set) EXPECT_NE(e.highlighter, nullptr) << e.key;

  // Only the extension counts, and its case is ignored. A name that no filter matches gives an
  // empty key, as README does below.
  EXPECT_EQ(LanguageKeyForFileName("/x/Main.CPP"), "cpp");
  EXPECT_EQ(LanguageKeyForFileName("unit.inc"), "pascal");  // the first filter that matches
  EXPECT_EQ(LanguageKeyForFileName("a.prg"), "foxpro");
  EXPECT_EQ(LanguageKeyForFileName("boot.asm"), "asm");
  EXPECT_EQ(LanguageKeyForFileName("README"), "");
  EXPECT_EQ(FilterText(false).substr(0, 40), "C/C++ files|*.cpp;*.c;*.h;*.hpp|Pascal f");
  // 13 is the length of "All files|*.*", so this pins the catch-all entry to the end of the
  // filter.
  EXPECT_EQ(FilterText(false).substr(FilterText(false).size() - 13), "All files|*.*");
  EXPECT_EQ(FilterText(true).substr(FilterText(true).size() - 8), "|*.*|*.*");
}

}  // namespace
}  // namespace quill
