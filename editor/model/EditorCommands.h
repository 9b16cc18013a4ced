// The editor's commands and its keystroke table: key chords (virtual-key code plus 0x2000 for
// Shift, 0x4000 for Ctrl, 0x8000 for Alt) mapped to commands.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quill {

enum class TEditorCommand : uint16_t {
  ecNone = 0,
  // caret movement; each has a selecting twin below
  ecLeft,
  ecRight,
  ecUp,
  ecDown,
  ecWordLeft,
  ecWordRight,
  ecLineStart,
  ecLineEnd,
  ecPageUp,
  ecPageDown,
  ecPageTop,
  ecPageBottom,
  ecEditorTop,
  ecEditorBottom,
  ecSelLeft,
  ecSelRight,
  ecSelUp,
  ecSelDown,
  ecSelWordLeft,
  ecSelWordRight,
  ecSelLineStart,
  ecSelLineEnd,
  ecSelPageUp,
  ecSelPageDown,
  ecSelPageTop,
  ecSelPageBottom,
  ecSelEditorTop,
  ecSelEditorBottom,
  // view and mode
  ecScrollUp,
  ecScrollDown,
  ecToggleMode,
  ecNormalSelect,
  ecColumnSelect,
  ecLineSelect,
  ecMatchBracket,
  ecContextHelp,
  ecSelectAll,
  // clipboard and editing
  ecCopy,
  ecCut,
  ecPaste,
  ecDeleteChar,
  ecDeleteLastChar,
  ecDeleteLastWord,
  ecDeleteWord,
  ecDeleteLine,
  ecDeleteEOL,
  ecLineBreak,
  ecInsertLine,
  ecTab,
  ecShiftTab,
  ecBlockIndent,
  ecBlockUnindent,
  ecUndo,
  ecRedo,
  ecChar,  // typing: the text comes with the command
  // bookmarks
  ecGotoMarker0,
  ecGotoMarker1,
  ecGotoMarker2,
  ecGotoMarker3,
  ecGotoMarker4,
  ecGotoMarker5,
  ecGotoMarker6,
  ecGotoMarker7,
  ecGotoMarker8,
  ecGotoMarker9,
  ecSetMarker0,
  ecSetMarker1,
  ecSetMarker2,
  ecSetMarker3,
  ecSetMarker4,
  ecSetMarker5,
  ecSetMarker6,
  ecSetMarker7,
  ecSetMarker8,
  ecSetMarker9,
};

// Chord modifier bits.
constexpr uint16_t kChordShift = 0x2000;
constexpr uint16_t kChordCtrl = 0x4000;
constexpr uint16_t kChordAlt = 0x8000;

// Virtual-key codes the table uses.
namespace vk {
constexpr uint16_t Back = 8, Tab = 9, Return = 13, Escape = 27, Prior = 33, Next = 34, End = 35,
                   Home = 36, Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46,
                   F1 = 0x70;
}  // namespace vk

struct TKeyStroke {
  TEditorCommand command;
  uint16_t chord;
};

// The editor's default keystroke table, 82 rows in their order.
const std::vector<TKeyStroke>& DefaultKeystrokes();

// The command's identifier as text ("ecUp"), for messages and tests.
std::string_view CommandName(TEditorCommand command);

}  // namespace quill
