// ImageList1: the seventeen 16 x 16 pictures of the tool buttons and menu items, drawn by
// Quillpad itself so that they look the same on every desktop.
#pragma once

#include <QIcon>
#include <vector>

namespace quill {

// Index: 0 open, 1 save, 2 new, 3 copy, 4 cut, 5 paste, 6 print, 7 redo, 8 undo, 9 find,
// 10 find next, 11 replace, 12 delete, 13 about, 14 select all, 15 save as, 16 close.
constexpr int kImageCount = 17;
std::vector<QIcon> CreateImageList();

}  // namespace quill
