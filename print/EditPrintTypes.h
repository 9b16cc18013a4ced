// The small types of printing: length units, header/footer frames, print status and its
// notifications, wrap positions and page entries, and Roman page numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "colors/FlagSet.h"

namespace quill {

class TEditPrint;

enum class TUnitSystem : uint8_t { usMM, usCM, usInch, muThousandthsOfInches };

enum class TFrameType : uint8_t { ftLine, ftBox, ftShaded };

// A set of frame types: bit 0 ftLine, bit 1 ftBox, bit 2 ftShaded.
using TFrameTypes = TFlagSet<TFrameType, 3>;
constexpr TFrameTypes operator|(TFrameType a, TFrameType b) {
  return TFrameTypes(a) | TFrameTypes(b);
}

enum class TPrintStatus : uint8_t { psBegin, psNewPage, psEnd };

// Told at the start, at every new page and at the end of a print request; setting `abort`
// asks the job to stop.
using TPrintStatusEvent =
    std::function<void(TEditPrint& sender, TPrintStatus status, int pageNumber, bool& abort)>;
// Told after each printed line (numbers counted from 1, without the job's offsets).
using TPrintLineEvent = std::function<void(TEditPrint& sender, int lineNumber, int pageNumber)>;

// One wrap position: the 1-based index of the last character that stays on the upper row.
struct TWrapPos {
  int WrapIndex = 0;
};

// One page: the 0-based index of its first line and the row of that line the page starts
// with (0 unless a wrapped line carries over from the page before).
struct TPageLine {
  int FirstLine = 0;
  int FirstRow = 0;
};

// "XIV" for 14; empty for 0 and negative numbers; no upper limit.
std::string ToRomanNumerals(int n);

}  // namespace quill
