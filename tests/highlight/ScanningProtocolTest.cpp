// Every highlighter of the set keeps the scanning protocol on a mixed sample of lines.
#include <gtest/gtest.h>

#include "highlight/languages/HighlighterSet.h"
#include "support/Protocol.h"

namespace quill {
namespace {

const char* const kSamples[] = {
    "",
    "int main() { return 0; } // done",
    "\t\tx = \"a\\\"b\" + 'c' /* open",
    "close */ y <!-- z --> <a href=\"x\">&amp;</a>",
    "#define X 1 \\",
    "   ",
    "'''triple''' \"\"\"more",
    "$var = @list; %hash; # comment",
    "SELECT * FROM t WHERE a = 'b' -- c",
    "\x01\x02\x7F\xFF\xE9\t\xA0",
    "{ [ ( < > ) ] } ; : , . ? ! ~ ^ | & * - + = / \\ ` @ $ % #",
    "0x1F 1e10 .5 017 019 1.5fL 10UL",
    "<?php echo $x; ?> <% asp %> <![CDATA[ x ]]> <!DOCTYPE x>",
    "REM batch @echo off :label %1 %%i",
    "[section] key=value ; note",
    "\tasm { mov ax, 1 }",
};

TEST(ScanningProtocol, EverySetHighlighterCoversLinesAndIgnoresTabExpansion) {
  for (auto& entry : CreateHighlighterSet()) {
    SCOPED_TRACE(entry.key);
    TCustomHighlighter& h = *entry.highlighter;
    h.ResetState();
    uint32_t state = h.LineEndState();
    // Every sample from the state the previous one left, so that open constructs are
    // continued across lines.
    for (int round = 0; round < 2; ++round) {
      for (const char* s : kSamples) {
        protocol::LineResult r = protocol::CheckLine(h, s, state);
        ASSERT_TRUE(r.ok) << r.problem << " on: " << s;
        state = r.endState;
      }
    }
  }
}

}  // namespace
}  // namespace quill
