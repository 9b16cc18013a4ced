// Looks (the dark theme, the terminal's own background) and line numbers in the writers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "highlight/languages/HighlighterSet.h"
#include "paint/Themes.h"
#include "paint/ThreadedPainter.h"

namespace quill {
namespace {

// Hue in degrees and HSL saturation, to check that a colour keeps its hue.
std::pair<double, double> HueAndSaturation(TColor c) {
  const double r = RedOf(c) / 255.0, g = GreenOf(c) / 255.0, b = BlueOf(c) / 255.0;
  const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
  // A grey has no hue, so it returns zeros here, which also keeps the divisions by d below from
  // dividing by zero. Past this line the lightness lies strictly between 0 and 1, so the
  // saturation's divisor is not zero either.
  if (d <= 0) return {0, 0};
  const double l = (hi + lo) / 2;
  // The hue is counted in sixths of the circle from whichever channel is highest. Adding 6 before
  // the fmod keeps the red sector from going negative: (255, 0, 128) gives about -0.5, which
  // becomes 5.5, or 330 degrees.
  double h = hi == r ? std::fmod((g - b) / d + 6, 6) : hi == g ? (b - r) / d + 2 : (r - g) / d + 4;
  return {h * 60, d / (1 - std::fabs(2 * l - 1))};
}

TEST(Themes, LightnessTurnsOverAndLuminanceFollowsTheFormula) {
  struct Case {
    TColor in, out;
  } cases[] = {
      {RGBColor(255, 255, 255), RGBColor(0, 0, 0)},
      {RGBColor(0, 0, 0), RGBColor(255, 255, 255)},
      {RGBColor(0, 0, 128), RGBColor(127, 127, 255)},
      {RGBColor(128, 0, 128), RGBColor(255, 127, 255)},
      {RGBColor(128, 128, 128), RGBColor(127, 127, 127)},
      {RGBColor(255, 0, 0), RGBColor(255, 0, 0)},
  };
  // Turning lightness over while keeping hue and saturation shifts each channel by 255 minus the
  // sum of the highest and lowest. For (0, 0, 128) the shift is 127, giving (127, 127, 255); for
  // pure red it is 0, so red stays as it is.
  for (const Case& c : cases) EXPECT_EQ(InvertLightness(c.in), c.out) << std::hex << c.in;
  // Black on white is the largest ratio there is: (1 + 0.05) / (0 + 0.05) = 21.
  EXPECT_NEAR(ContrastRatio(RGBColor(0, 0, 0), RGBColor(255, 255, 255)), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(RGBColor(0, 0, 255), RGBColor(0, 0, 255)), 1.0, 1e-9);
  EXPECT_NEAR(RelativeLuminance(RGBColor(0, 0, 255)), 0.0722, 1e-4);
  // Half grey has a luminance near 0.216, not 0.5, because the channels are made linear before
  // they are weighted.
  EXPECT_NEAR(RelativeLuminance(RGBColor(128, 128, 128)), 0.2158605, 1e-6);
}

// Every attribute of every language, as the painter shows it: on the dark background its text
// keeps the stated contrast and its hue, and attributes the editor tells apart stay apart.
TEST(Themes, DarkThemeKeepsEveryAttributeReadableAndDistinct) {
  for (const std::string& key : LanguageKeys()) {
    auto h = CreateHighlighterByKey(key);
    TPaintStyles editor(*h, clWindowText, clWindow);
    TPaintStyles dark = StylesInLook(editor, {TTheme::thDark, TBackground::bgEditor});
    ASSERT_EQ(dark.Styles().size(), editor.Styles().size());
    EXPECT_LT(RelativeLuminance(dark.FallbackBackground()), 0.05) << key;
    // Sets of whole looks (text colour, background, font style): attributes that look alike in the
    // editor count once, so only differences that were visible before have to survive.
    std::set<std::tuple<TColor, TColor, unsigned>> before, after;
    for (size_t i = 0; i < dark.Styles().size(); ++i) {
      const TPaintStyle& e = editor.Styles()[i];
      const TPaintStyle& d = dark.Styles()[i];
      // Style 0 is the plain text, so attribute n has its style at n + 1.
      const std::string what =
          key + " " + (i ? h->AttributeAt(static_cast<int>(i) - 1)->Name() : std::string("text"));
      EXPECT_GE(ContrastRatio(d.fg, d.bg), kDarkThemeContrast) << what;
      // An attribute without a background of its own in the editor must sit on the dark theme's
      // common background, not on a converted one.
      if (e.bg == editor.FallbackBackground()) {
        EXPECT_EQ(d.bg, dark.FallbackBackground()) << what;
      }
      auto [hueE, satE] = HueAndSaturation(e.fg);
      auto [hueD, satD] = HueAndSaturation(d.fg);
      // Close to grey, rounding to whole channel values swings the hue widely, so the hue is
      // compared only where both colours have clear saturation.
      if (satE > 0.2 && satD > 0.2) {
        double diff = std::fabs(hueE - hueD);
        // Hue is a circle: 359 and 1 differ by 358 in numbers but by only 2 degrees.
        EXPECT_LT(std::min(diff, 360 - diff), 3.0) << what;
      }
      EXPECT_EQ(d.font, e.font) << what;
      before.insert({e.fg, e.bg, static_cast<unsigned>(e.font.Bits())});
      after.insert({d.fg, d.bg, static_cast<unsigned>(d.font.Bits())});
    }
    EXPECT_EQ(after.size(), before.size()) << key << ": two attributes became alike";
  }
}

TEST(Themes, BackgroundNoneLeavesBackgroundsAndWindowTextToTheTerminal) {
  auto h = CreateHighlighterByKey("cpp");
  TPaintStyles editor(*h, clWindowText, clWindow);
  for (TTheme theme : {TTheme::thEditor, TTheme::thDark}) {
    TPaintStyles none = StylesInLook(editor, {theme, TBackground::bgNone});
    EXPECT_EQ(none.FallbackBackground(), clNone);
    EXPECT_EQ(none.Style(0).fg, clNone);
    for (const TPaintStyle& s : none.Styles()) EXPECT_EQ(s.bg, clNone);
  }
  // The comment keeps its own colour.
  TPaintStyles none = StylesInLook(editor, {TTheme::thEditor, TBackground::bgNone});
  const int comment = editor.IndexOf(h->AttributeByName("Comment"));
  EXPECT_EQ(none.Style(comment).fg, editor.Style(comment).fg);
}

std::string Painted(const TEditStringList& lines, const char* key, TPaintFormat format, int threads,
                    TPaintOptions options) {
  // The painter is given the size of the text, counting one byte for each line break.
  size_t bytes = 0;
  for (int i = 0; i < lines.LineCount(); ++i) bytes += lines.LineView(i).size() + 1;
  std::string out;
  // The painter gets a factory, not one highlighter, so it can make further highlighters when it
  // runs several threads.
  TThreadedPainter painter(
      format, [key] { return CreateHighlighterByKey(key); }, threads, "t");
  painter.SetOptions(std::move(options));
  painter.Paint(lines, bytes, TStartStates::ssUnknown, [&](std::string_view s) { out.append(s); });
  return out;
}

// Rows of text with the escape codes taken out.
std::vector<std::string> PlainRows(const std::string& ansi) {
  std::string text = std::regex_replace(ansi, std::regex("\x1b\\[[0-9;]*[mK]"), "");
  std::vector<std::string> rows;
  size_t at = 0;
  // A row counts only once its line break is found; text after the last break is left out.
  for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    rows.push_back(text.substr(at, nl - at));
  return rows;
}

TEST(Themes, BackgroundNoneWritesNoBackgroundCodes) {
  TEditStringList lines;
  for (const char* l : {"int main() { /* c */", "  return 0; \"s\" 'c' 0x1F", "", "\t# define X"})
    lines.AddLine(l);
  for (TTheme theme : {TTheme::thEditor, TTheme::thDark}) {
    TPaintOptions o;
    o.look = {theme, TBackground::bgNone};
    o.lineNumbers = true;
    const std::string out = Painted(lines, "cpp", TPaintFormat::pfAnsi, 1, o);
    EXPECT_EQ(out.find("48;"), std::string::npos) << out;
    // Code 49, the default background, is barred too. The pattern finds it as a whole parameter,
    // first or after others, so 0;49 matches and 149 does not.
    EXPECT_EQ(std::regex_search(out, std::regex("\x1b\\[([0-9;]*;)?49[;m]")), false) << out;
    const std::string html = Painted(lines, "cpp", TPaintFormat::pfHtml, 1, o);
    EXPECT_EQ(html.find("background"), std::string::npos) << html;
  }
}

// A document long enough for several threads, with a comment open across chunk cuts: every
// row starts with its own number, aligned to the widest, whatever the number of threads.
TEST(LineNumbers, AlignedToTheWidestAndTheSameWithThreads) {
  TEditStringList lines;
  for (int i = 0; i < 120000; ++i)
    lines.AddLine(i % 7000 == 3   ? "/* open"
                  : i % 7000 == 9 ? "close */ int x;"
                                  : "int a = 1; // c");
  TPaintOptions o;
  o.lineNumbers = true;
  const std::string one = Painted(lines, "cpp", TPaintFormat::pfAnsi, 1, o);
  // The raw output is compared, so the colour codes must agree as well as the text.
  EXPECT_EQ(Painted(lines, "cpp", TPaintFormat::pfAnsi, 4, o), one);
  std::vector<std::string> rows = PlainRows(one);
  ASSERT_EQ(rows.size(), 120000u);
  // These rows sit around changes in the number of digits: 1, 9, 10, 100, 100000 and 120000.
  for (int i : {0, 8, 9, 99, 99999, 119999}) {
    std::string n = std::to_string(i + 1);
    // The widest number, 120000, has six digits, so a row starts with six columns and a space: row
    // 8 starts with five spaces, then "9 ".
    EXPECT_EQ(rows[static_cast<size_t>(i)].substr(0, 7), std::string(6 - n.size(), ' ') + n + " ")
        << i;
  }
  // Without numbers the rows are the text alone.
  EXPECT_EQ(PlainRows(Painted(lines, "cpp", TPaintFormat::pfAnsi, 4, {}))[0], "int a = 1; // c");
}

TEST(LineNumbers, HtmlNumbersAreGeneratedContent) {
  TEditStringList lines;
  // Ten lines make the numbers two wide, so the first must be padded to " 1". Only the last line
  // has text, which shows that empty lines get a number too.
  for (int i = 0; i < 10; ++i) lines.AddLine(i == 9 ? "x <b>" : "");
  TPaintOptions o;
  o.lineNumbers = true;
  const std::string html = Painted(lines, "cpp", TPaintFormat::pfHtml, 1, o);
  EXPECT_NE(html.find("<pre><span class=\"qp-line-number\" data-n=\" 1\"></span>\n"),
            std::string::npos);
  EXPECT_NE(html.find("\n<span class=\"qp-line-number\" data-n=\"10\"></span><span"),
            std::string::npos);
  EXPECT_NE(html.find("&lt;</span>"), std::string::npos);
  EXPECT_NE(html.find(".qp-line-number { user-select: none;"), std::string::npos);
  EXPECT_NE(html.find("::before { content: attr(data-n)"), std::string::npos);
}

}  // namespace
}  // namespace quill
