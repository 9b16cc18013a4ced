// The process-wide class list: every language source registers its class exactly once when
// it initialises, and the class it registers builds a highlighter of that language.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <typeinfo>

#include "highlight/EditHighlighter.h"
#include "highlight/languages/HighlighterSet.h"

namespace quill {
namespace {

struct Registration {
  const char* key;        // the highlighter set's key
  const char* className;  // the name it registers under
};

// In the selector's order.
constexpr Registration kRegistrations[] = {
    {"cpp", "TCppHighlighter"},
    {"pascal", "TPasHighlighter"},
    {"vb", "TVBHighlighter"},
    {"html", "THTMLHighlighter"},
    {"java", "TJavaHighlighter"},
    {"javascript", "TJScriptHighlighter"},
    {"php", "TPHPHighlighter"},
    {"perl", "TPerlHighlighter"},
    {"sql", "TSQLHighlighter"},
    {"asm", "TAsmHighlighter"},
    {"css", "TCssHighlighter"},
    {"ini", "TIniHighlighter"},
    {"xml", "TXMLHighlighter"},
    {"bat", "TBatHighlighter"},
    {"python", "TPythonHighlighter"},
    {"fortran", "TFortranHighlighter"},
    {"vbscript", "TVBScriptHighlighter"},
    {"foxpro", "TFoxproHighlighter"},
};

TEST(HighlighterList, EveryLanguageIsRegisteredOnceAndBuildsItsOwnClass) {
  const THighlighterList& list = THighlighterList::Instance();
  EXPECT_EQ(list.Count(), static_cast<int>(std::size(kRegistrations)));
  for (const Registration& r : kRegistrations) {
    SCOPED_TRACE(r.className);
    const THighlighterClass* found = nullptr;
    int count = 0;
    for (int i = 0; i < list.Count(); ++i)
      if (std::string_view(list.At(i)->className) == r.className) {
        found = list.At(i);
        ++count;
      }
    ASSERT_EQ(count, 1);
    // The registered constructor and the set's key give the same class and language.
    auto fromClass = found->create();
    auto fromKey = CreateHighlighterByKey(r.key);
    ASSERT_TRUE(fromClass);
    ASSERT_TRUE(fromKey) << r.key;
    const TCustomHighlighter& a = *fromClass;
    const TCustomHighlighter& b = *fromKey;
    EXPECT_EQ(typeid(a), typeid(b));
    EXPECT_EQ(found->languageName(), b.LanguageName());
  }
}

}  // namespace
}  // namespace quill
