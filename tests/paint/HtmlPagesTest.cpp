// Class names of HTML pages, links of the index page.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "highlight/languages/HighlighterSet.h"
#include "paint/HtmlPages.h"
#include "paint/TextWriters.h"

namespace quill {
namespace {

TEST(HtmlPages, AttributeClassesAreStableNamesDistinctInEveryLanguage) {
  const std::pair<const char*, const char*> cases[] = {
      {"Comment", "qp-comment"},
      {"Reserved word", "qp-reserved-word"},
      {"Reserved word (PL/SQL)", "qp-reserved-word-pl-sql"},
      {"SQL*Plus command", "qp-sql-plus-command"},
      {"DOCTYPE Section", "qp-doctype-section"},
  };
  for (auto [name, cls] : cases) EXPECT_EQ(HtmlClassOf(name), cls);
  // Each hyphen must be followed by a lower-case letter or digit, so doubled or trailing hyphens
  // fail: "Reserved word (PL/SQL)" has to end in "sql", with nothing left of its bracket.
  const std::regex safe("qp(-[a-z0-9]+)+");
  for (const std::string& key : LanguageKeys()) {
    auto h = CreateHighlighterByKey(key);
    std::vector<std::string> classes = HtmlClassesOf(*h);
    // Entry 0 belongs to no attribute; stopping here on a wrong size also keeps begin() + 1 below
    // valid.
    ASSERT_EQ(classes.size(), static_cast<size_t>(h->AttributeCount()) + 1);
    std::set<std::string> seen(classes.begin() + 1, classes.end());
    // The set drops duplicates, so equal sizes mean no two attributes of this language share a
    // class.
    EXPECT_EQ(seen.size(), classes.size() - 1) << key;
    for (const auto& c : seen) EXPECT_TRUE(std::regex_match(c, safe)) << key << " " << c;
  }
}

TEST(HtmlPages, IndexLinksEveryNameEscaped) {
  EXPECT_EQ(UrlPath("sub/a b%#?.c.html"), "sub/a%20b%25%23%3F.c.html");
  // Escaping goes byte by byte: the two bytes of one accented letter give two escapes.
  EXPECT_EQ(UrlPath("caf\xC3\xA9\x01"), "caf%C3%A9%01");
  std::string page = HtmlIndexPage("T <&>", {{"a/<x>.c", "a/<x>.c.html", "C/C++"}}, 2, 1);
  EXPECT_NE(page.find("<title>T &lt;&amp;&gt;</title>"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"a/%3Cx%3E.c.html\">a/&lt;x&gt;.c</a>"), std::string::npos);
  EXPECT_NE(page.find("1 page, 2 files skipped"), std::string::npos);
  // Searching backwards from position 0 can match only at the very start.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
}

}  // namespace
}  // namespace quill
