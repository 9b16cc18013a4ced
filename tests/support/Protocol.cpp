/*
 * Runs a highlighter over one line and returns the first broken scanning rule as text instead of
 * asserting. CheckLine calls ScanChecked on the raw bytes and on their tab-expanded forms;
 * ScanChecked walks the line token by token, then has ScanLine repeat it from the same start state
 * and compares. Both move the highlighter passed in, so its earlier scanning position is lost.
 */
#include "support/Protocol.h"

#include "text/EditStringList.h"
#include "text/TabExpansion.h"

namespace quill::protocol {

std::string ExpandTabs(std::string_view line, int tabWidth) {
  std::string out;
  AppendExpandedTabs(line, tabWidth, out);
  return out;
}

LineResult ScanChecked(TCustomHighlighter& h, std::string_view bytes, uint32_t startState,
                       int maxEmptyRun) {
  LineResult r;
  ExactLine line(bytes);
  h.RestoreState(startState);
  h.StartLine(line.view(), 0);
  int expected = 0, emptyRun = 0;
  // Each byte can end one token with at most maxEmptyRun empty ones before it, and as many may
  // trail: 3 bytes with a run of 4 allow 3 * 5 + 4 = 19 tokens, under the limit of 21.
  const int limit = static_cast<int>(bytes.size()) * (maxEmptyRun + 1) + maxEmptyRun + 2;
  while (!h.AtLineEnd()) {
    int start = h.TokenStart();
    std::string_view text = h.TokenView();
    if (start != expected) {
      r.ok = false;
      r.problem =
          "token starts at " + std::to_string(start) + ", expected " + std::to_string(expected);
      return r;
    }
    // substr cannot throw here: start equals expected, which the earlier passes kept within the
    // line. It cuts off at the line's end, so a token running past that fails the comparison.
    if (std::string_view(bytes).substr(static_cast<size_t>(start), text.size()) != text ||
        start + text.size() > bytes.size()) {
      r.ok = false;
      r.problem = "token text is not the line's characters at " + std::to_string(start);
      return r;
    }
    expected = start + static_cast<int>(text.size());
    emptyRun = text.empty() ? emptyRun + 1 : 0;
    if (emptyRun > maxEmptyRun) {
      r.ok = false;
      r.problem = "too many empty tokens in a row at " + std::to_string(start);
      return r;
    }
    if (++r.tokens > limit) {
      r.ok = false;
      r.problem = "scanning does not end";
      return r;
    }
    r.walked.push_back({expected, h.AttributeNumber(h.TokenAttribute())});
    h.NextToken();
  }
  // The end token has to stand at the line's length as well, which is 0 for an empty line.
  if (h.TokenStart() != static_cast<int>(bytes.size()) ||
      expected != static_cast<int>(bytes.size())) {
    r.ok = false;
    r.problem = "tokens end at " + std::to_string(expected) + " of " +
                std::to_string(bytes.size()) + " (end token at " + std::to_string(h.TokenStart()) +
                ")";
    return r;
  }
  r.endState = h.LineEndState();

  // The same line in one call, into a vector that holds tokens of some other line.
  std::vector<TLineToken> batch(3, TLineToken{-1, -1});
  // The walk moved the state on, so the second scan has to start over from startState.
  h.RestoreState(startState);
  h.ScanLine(line.view(), 0, batch);
  if (batch != r.walked) {
    r.ok = false;
    r.problem = "ScanLine gives " + std::to_string(batch.size()) + " tokens, the walk " +
                std::to_string(r.walked.size());
    // When one list is merely the start of the other, no entry differs and the message with the
    // two counts stays.
    for (size_t k = 0; k < batch.size() && k < r.walked.size(); ++k) {
      if (batch[k] == r.walked[k]) continue;
      r.problem =
          "ScanLine token " + std::to_string(k) + " ends at " + std::to_string(batch[k].end) +
          " with attribute " + std::to_string(batch[k].attribute) + ", the walk's at " +
          std::to_string(r.walked[k].end) + " with " + std::to_string(r.walked[k].attribute);
      break;
    }
    return r;
  }
  if (!h.AtLineEnd() || h.LineEndState() != r.endState) {
    r.ok = false;
    r.problem = "ScanLine leaves state " + std::to_string(h.LineEndState()) + ", the walk " +
                std::to_string(r.endState);
    return r;
  }
  return r;
}

LineResult CheckLine(TCustomHighlighter& h, std::string_view bytes, uint32_t startState) {
  LineResult raw = ScanChecked(h, bytes, startState);
  if (!raw.ok) return raw;
  for (int width : {8, 3}) {
    std::string expanded = ExpandTabs(bytes, width);
    // Nothing to compare without tabs, or when each tab fills just one column, as after 7
    // characters at width 8.
    if (expanded == bytes) continue;
    LineResult ex = ScanChecked(h, expanded, startState);
    if (!ex.ok) {
      ex.problem = "expanded line (tab width " + std::to_string(width) + "): " + ex.problem;
      return ex;
    }
    if (ex.endState != raw.endState) {
      ex.ok = false;
      ex.problem = "end state " + std::to_string(raw.endState) + " raw but " +
                   std::to_string(ex.endState) + " with tabs expanded (width " +
                   std::to_string(width) + ")";
      return ex;
    }
  }
  return raw;
}

}  // namespace quill::protocol
