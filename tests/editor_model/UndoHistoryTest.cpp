// The undo history's steps, their grouping and the clean point, without a document.
#include <gtest/gtest.h>

#include <string>

#include "editor/model/UndoHistory.h"

namespace quill {
namespace {

// One command that inserts `text` at `at` (or removes `removed` there).
void Edit(TUndoHistory& h, TUndoKind kind, TTextPos at, std::string removed, std::string text,
          bool groupUndo = true) {
  h.Open(kind, at, at, TSelectionMode::smNormal);
  h.Record(at, std::move(removed), text);
  ASSERT_TRUE(h.Leave());
  h.Commit(at, at, groupUndo);
}

TEST(UndoHistory, RunsOfOneKindGroupIntoOneStep) {
  struct Case {
    const char* name;
    TUndoKind second;
    bool groupUndo, endGroup;
    int depth;
  } cases[] = {
      {"typing on", TUndoKind::ukTyping, true, false, 1},
      {"typing on without grouping", TUndoKind::ukTyping, false, false, 2},
      {"typing after the caret moved", TUndoKind::ukTyping, true, true, 2},
      {"another kind", TUndoKind::ukDeleteBack, true, false, 2},
      {"a command that never groups", TUndoKind::ukOther, true, false, 2},
  };
  for (const Case& c : cases) {
    TUndoHistory h;
    Edit(h, TUndoKind::ukTyping, {0, 0}, "", "a");
    if (c.endGroup) h.EndGroup();
    Edit(h, c.second, {0, 1}, c.second == TUndoKind::ukDeleteBack ? "a" : "", "b", c.groupUndo);
    EXPECT_EQ(h.UndoDepth(), c.depth) << c.name;
  }
  // A grouped run is one contiguous change; so is a run of backspaces.
  TUndoHistory h;
  for (int i = 0; i < 3; ++i) Edit(h, TUndoKind::ukTyping, {2, i}, "", std::string(1, 'a' + i));
  for (int i = 3; i > 1; --i)
    Edit(h, TUndoKind::ukDeleteBack, {2, i - 1}, std::string(1, 'a' + i - 1), "");
  ASSERT_EQ(h.UndoDepth(), 2);
  TUndoStep back = h.PopUndo(), typed = h.PopUndo();
  ASSERT_EQ(typed.changes.size(), 1u);
  EXPECT_EQ(typed.changes[0].inserted, "abc");
  ASSERT_EQ(back.changes.size(), 1u);
  EXPECT_EQ(back.changes[0].start, (TTextPos{2, 1}));
  EXPECT_EQ(back.changes[0].removed, "bc");
}

TEST(UndoHistory, TheCleanPointGoesWhenNoUndoOrRedoLeadsBack) {
  TUndoHistory h;
  Edit(h, TUndoKind::ukTyping, {0, 0}, "", "a");
  h.MarkModified(false);  // saved with "a"
  EXPECT_TRUE(h.AtCleanPoint());
  // Typing on joins the saved step: undoing it goes past the saved text.
  Edit(h, TUndoKind::ukTyping, {0, 1}, "", "b");
  EXPECT_EQ(h.UndoDepth(), 1);
  EXPECT_FALSE(h.AtCleanPoint());
  h.PushRedo(h.PopUndo());
  EXPECT_FALSE(h.AtCleanPoint());

  // Saved, undone, then a new edit: the saved state is among the redo steps that go.
  TUndoHistory g;
  Edit(g, TUndoKind::ukOther, {0, 0}, "", "x");
  g.MarkModified(false);
  g.PushRedo(g.PopUndo());
  EXPECT_FALSE(g.AtCleanPoint());
  Edit(g, TUndoKind::ukOther, {0, 0}, "", "y");
  EXPECT_EQ(g.RedoDepth(), 0);
  EXPECT_FALSE(g.AtCleanPoint());
  g.PushRedo(g.PopUndo());
  EXPECT_FALSE(g.AtCleanPoint());  // not back to the unmodified start either
  // Clearing an unmodified document makes the empty history clean.
  g.Clear(false);
  EXPECT_TRUE(g.AtCleanPoint());
  g.Clear(true);
  EXPECT_FALSE(g.AtCleanPoint());
}

TEST(UndoHistory, OnlyTheOutermostStepIsFiled) {
  TUndoHistory h;
  EXPECT_TRUE(h.Open(TUndoKind::ukOther, {0, 0}, {0, 0}, TSelectionMode::smColumn));
  EXPECT_FALSE(h.Open(TUndoKind::ukTyping, {5, 5}, {5, 5}, TSelectionMode::smNormal));
  h.Record({0, 0}, "", "a");
  EXPECT_FALSE(h.Leave());
  EXPECT_TRUE(h.InStep());
  h.Record({1, 0}, "old", "new");
  EXPECT_TRUE(h.Leave());
  EXPECT_TRUE(h.Commit({1, 3}, {1, 0}, true));
  ASSERT_EQ(h.UndoDepth(), 1);
  const TUndoStep s = h.PopUndo();
  EXPECT_EQ(s.kind, TUndoKind::ukOther);
  EXPECT_EQ(s.modeBefore, TSelectionMode::smColumn);
  EXPECT_EQ(s.caretAfter, (TTextPos{1, 3}));
  EXPECT_EQ(s.changes.size(), 2u);
  // A step that changed nothing is not filed.
  h.Open(TUndoKind::ukTyping, {0, 0}, {0, 0}, TSelectionMode::smNormal);
  ASSERT_TRUE(h.Leave());
  EXPECT_FALSE(h.Commit({0, 0}, {0, 0}, true));
  EXPECT_EQ(h.UndoDepth(), 0);
}

}  // namespace
}  // namespace quill
