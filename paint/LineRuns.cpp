/*
 * Cuts a line into runs of one style by walking the raw line and its tab-expanded copy together.
 * The highlighter scans the expanded text, so token ends are positions there; the walk carries
 * them back to raw bytes and cells. Put appends or extends runs from the shared walk position.
 */
#include "paint/LineRuns.h"

#include "text/TabExpansion.h"

namespace quill {

TLineRunner::TLineRunner(TCustomHighlighter& h, const TPaintStyles& styles, TTextEncoding enc,
                         int tabWidth)
    : h_(h), styles_(styles), enc_(enc), tabWidth_(tabWidth) {}

// Call it before raw_ and cell_ advance, since a new run starts at them. Each token's first call
// pushes a run, so runs.back() is never read on an empty list. A token "a\tb" gives three runs,
// the last two marked as continuing.
void TLineRunner::Put(std::vector<TRun>& runs, int style, bool tab, size_t bytes, int cells) {
  if (!newToken_ && runs.back().tabs == tab) {
    runs.back().byteEnd += bytes;
    runs.back().cellEnd += cells;
    return;
  }
  runs.push_back({cell_, cell_ + cells, raw_, raw_ + bytes, style, tab, !newToken_});
  newToken_ = false;
}

void TLineRunner::Runs(std::string_view raw, int index, std::vector<TRun>& runs) {
  runs.clear();
  std::string_view text = raw;
  if (raw.find('\t') != std::string_view::npos) {
    expanded_.clear();
    AppendExpandedTabs(raw, tabWidth_, expanded_);
    text = expanded_;
  }
  raw_ = x_ = 0;
  cell_ = 0;
  // Takes the raw characters up to position `end` of the expanded text in `style`.
  auto take = [&](size_t end, int style) {
    newToken_ = true;
    while (x_ < end && raw_ < raw.size()) {
      const unsigned char b = static_cast<unsigned char>(raw[raw_]);
      if (b == '\t') {
        // Expanded text has its tab stops in bytes, the display in cells, so the two advance
        // separately: after three wide three-byte characters and with tabWidth 8, x_ goes from 9
        // to 16 but cell_ from 6 to 8.
        const size_t xs = tabWidth_ <= 1 ? x_ + 1 : (x_ / tabWidth_ + 1) * tabWidth_;
        const int cs = NextTabStop(cell_, tabWidth_);
        Put(runs, style, true, 1, cs - cell_);
        raw_ += 1;
        x_ = xs;
        cell_ = cs;
      } else if (b < 0x80) {
        size_t n = 1;
        while (x_ + n < end && raw_ + n < raw.size()) {
          const unsigned char c = static_cast<unsigned char>(raw[raw_ + n]);
          if (c == '\t' || c >= 0x80) break;
          ++n;
        }
        Put(runs, style, false, n, static_cast<int>(n));
        raw_ += n;
        x_ += n;
        cell_ += static_cast<int>(n);
      } else {
        const TDisplayChar d = DisplayCharAt(raw, raw_, enc_);
        Put(runs, style, false, static_cast<size_t>(d.bytes), d.cells);
        raw_ += static_cast<size_t>(d.bytes);
        x_ += static_cast<size_t>(d.bytes);
        cell_ += d.cells;
      }
    }
  };
  if (h_.Enabled()) {
    h_.ScanLine(text, index, tokens_);
    // An attribute's number is its style index; one the styles do not know (built before an
    // attribute was added) is drawn as text without an attribute.
    const int known = static_cast<int>(styles_.Styles().size());
    for (const TLineToken& t : tokens_)
      take(static_cast<size_t>(t.end), t.attribute < known ? t.attribute : 0);
  }
  // Whatever the tokens left over, or the whole line when the highlighter is disabled, gets style
  // 0.
  take(text.size(), 0);
}

void TLineRunner::StoredRuns(const TEditStringList& lines, int i, std::vector<TRun>& runs) {
  h_.RestoreState(lines.GetLineState(i));
  Runs(lines.LineView(i), i, runs);
}

}  // namespace quill
