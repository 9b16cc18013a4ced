// How a selection is taken: a run of text, a block of columns, or whole lines.
#pragma once

namespace quill {

enum class TSelectionMode { smNormal, smColumn, smLine };

}  // namespace quill
