/*
 * Keeps one fixed table of languages and builds highlighters from it, either the whole set in
 * table order or a single one by key. A second fixed table pairs file name patterns with the same
 * keys, so a key found by LanguageKeyForFileName() can go straight to CreateHighlighterByKey().
 * Cloning starts from an object instead of a key, so it searches the highlighter class list.
 * Whatever is built belongs to the caller.
 */
#include "highlight/languages/HighlighterSet.h"

#include <typeinfo>

#include "highlight/AsciiCase.h"
#include "highlight/languages/Languages.h"
#include "text/PathName.h"

namespace quill {

namespace {

struct SetRow {
  const char* key;
  const char* selectorText;
  const char* componentName;
  std::unique_ptr<TCustomHighlighter> (*create)();
};

// Row order is what CreateHighlighterSet() and LanguageKeys() hand on, so moving a row moves the
// language in both. The keys must agree with those in FileFilters().
constexpr SetRow kRows[] = {
    {"cpp", "C/C++", "CPP", CreateCPP},
    {"pascal", "Pascal", "PAS", CreatePAS},
    {"vb", "Visual Basic", "VB", CreateVB},
    {"html", "HTML", "HTML", CreateHTML},
    {"java", "Java", "JAVA", CreateJAVA},
    {"javascript", "JavaScript", "JS", CreateJS},
    {"php", "PHP", "PHP", CreatePHP},
    {"perl", "Perl", "PERL", CreatePERL},
    {"sql", "SQL", "SQL", CreateSQL},
    {"asm", "Assembler", "ASSM", CreateASSM},
    {"css", "Cascade Style Sheet (CSS)", "CSS", CreateCSS},
    {"ini", "INI files", "INI", CreateINI},
    {"xml", "XML", "XML", CreateXML},
    {"bat", "BAT files", "BAT", CreateBAT},
    {"python", "Python", "PYTH", CreatePYTH},
    {"fortran", "Fortran", "FT", CreateFT},
    {"vbscript", "VBScript", "VBS", CreateVBS},
    {"foxpro", "FoxPro", "FOX", CreateFOX},
};

// The whole of `s` must fit `p`, not just a part of it.
bool Match(std::string_view s, std::string_view p) {
  // Iterative wildcard match with backtracking over the last "*".
  size_t si = 0, pi = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '?' || AsciiLower(p[pi]) == AsciiLower(s[si]))) {
      ++si;
      ++pi;
    } else if (pi < p.size() && p[pi] == '*') {
      // Tries an empty run for the "*" first and notes where to resume if that fails.
      star = pi++;
      mark = si;
    } else if (star != std::string_view::npos) {
      // Lets the last "*" take one more character, then retries the pattern after it. For "a.b.c"
      // and "*.c", the "." at 1 fits but "b" does not fit "c", so `mark` goes from 1 to 2, and the
      // match succeeds from the "." at 3.
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

std::vector<THighlighterSetEntry> CreateHighlighterSet() {
  std::vector<THighlighterSetEntry> set;
  set.reserve(std::size(kRows));
  for (const auto& r : kRows) set.push_back({r.key, r.selectorText, r.componentName, r.create()});
  return set;
}

std::unique_ptr<TCustomHighlighter> CreateHighlighterByKey(std::string_view key) {
  // The comparison is exact, so "CPP" finds nothing while "cpp" does.
  for (const auto& r : kRows)
    if (key == r.key) return r.create();
  return nullptr;
}

std::unique_ptr<TCustomHighlighter> CloneHighlighter(const TCustomHighlighter& h) {
  const std::string language = h.LanguageName();
  const THighlighterList& list = THighlighterList::Instance();
  for (int i = 0; i < list.Count(); ++i) {
    const THighlighterClass* cls = list.At(i);
    // Comparing names first avoids building an object of every listed class.
    if (cls->languageName() != language) continue;
    std::unique_ptr<TCustomHighlighter> copy = cls->create();
    if (!copy) continue;
    const TCustomHighlighter& made = *copy;
    // An equal language name is not enough: typeid gives the real class of each object, and on a
    // mismatch the candidate is dropped and the search goes on.
    if (typeid(made) != typeid(h)) continue;
    // Settings first (a dialect, say, may set attributes of its own), then the attributes.
    for (const std::string& name : h.PropertyNames())
      copy->SetProperty(name, h.PropertyValue(name));
    copy->Assign(h);
    return copy;
  }
  return nullptr;
}

const std::vector<std::string>& LanguageKeys() {
  // Filled on the first call and kept, so the returned reference stays valid.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (const auto& r : kRows) k.emplace_back(r.key);
    return k;
  }();
  return keys;
}

const std::vector<TFileFilter>& FileFilters() {
  static const std::vector<TFileFilter> filters = {
      {"C/C++ files", "*.cpp;*.c;*.h;*.hpp", "cpp"},
      {"Pascal files", "*.pas;*.dpr;*.dpk;*.inc", "pascal"},
      {"Visual Basic files", "*.bas", "vb"},
      {"Fortran files", "*.for", "fortran"},
      {"Java files", "*.java", "java"},
      {"Assembler files", "*.ASM", "asm"},
      {"CSS files", "*.css", "css"},
      {"JavaScript files", "*.js", "javascript"},
      {"PHP files", "*.php;*.php3;*.phtml;*.inc", "php"},
      {"INI files", "*.ini", "ini"},
      {"XML files", "*.xml;*.xsd;*.xsl;*.xslt;*.dtd", "xml"},
      {"BAT files", "*.bat;*.cmd", "bat"},
      {"Python files", "*.py", "python"},
      {"VBScript files", "*.vbs", "vbscript"},
      {"SQL files", "*.sql", "sql"},
      {"Perl files", "*.pl;*.pm;*.cgi", "perl"},
      {"FoxPro files", "*.prg", "foxpro"},
      {"HTML files", "*.html;*.shtml;*.htm;*.mht", "html"},
      {"All files", "*.*", nullptr},
  };
  return filters;
}

std::string FilterText(bool forSaveDialog) {
  std::string text;
  for (const auto& f : FileFilters()) {
    if (!text.empty()) text += '|';
    text += (f.key == nullptr && forSaveDialog) ? "*.*" : f.description;
    text += '|';
    text += f.patterns;
  }
  return text;
}

std::string LanguageKeyForFileName(std::string_view fileName) {
  const std::string_view base = BaseName(fileName);
  // Entry order settles shared patterns: "*.inc" stands under both Pascal and PHP, so "a.inc"
  // gives "pascal".
  for (const auto& f : FileFilters()) {
    if (!f.key) continue;
    std::string_view pats = f.patterns;
    while (!pats.empty()) {
      size_t semi = pats.find(';');
      // For the last pattern `semi` is npos, and substr() then takes all that is left.
      std::string_view p = pats.substr(0, semi);
      if (Match(base, p)) return f.key;
      if (semi == std::string_view::npos) break;
      pats.remove_prefix(semi + 1);
    }
  }
  return {};
}

}  // namespace quill
