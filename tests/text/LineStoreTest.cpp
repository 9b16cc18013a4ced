// The line store's operations: notifications and brackets, index errors, record defaults,
// capacity growth, tab expansion and the longest line.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "text/EditStringList.h"
#include "text/TabExpansion.h"

namespace quill {
namespace {

// Checks the line store by running its operations on small stores and comparing texts, records,
// capacity and notifications with expected values. Table-driven tests build a fresh store for each
// case, fill it, attach a recorder when notifications matter, run one operation and then compare.
// The remaining tests walk a single store through a sequence in which later expectations depend on
// the earlier calls. One of them drives the store and a plain vector model through the same
// pseudo-random operations and requires both to agree. Expansion and length checks depend on call
// order, because line lengths are measured lazily and remembered in the line flags.
std::vector<std::string> Lines(const TEditStringList& store) {
  std::vector<std::string> lines;
  for (int i = 0; i < store.LineCount(); ++i) lines.push_back(store.GetLine(i));
  return lines;
}

// Goes through AddLine, so every line opens and closes its own bracket. Call it before attaching a
// Recorder, or the setup shows up in the log.
void Fill(TEditStringList& store, const std::vector<std::string>& lines) {
  for (const auto& line : lines) store.AddLine(line);
}

// Logs every notification with the bracket depth and line count it saw.
struct Recorder {
  // Entries in the order the callbacks ran; tests compare the whole sequence, so a missing, extra
  // or reordered notification fails.
  std::vector<std::string> log;

  // The callbacks capture this recorder by pointer and the store by reference, so neither may be
  // moved or destroyed while notifications can still arrive.
  void Attach(TEditStringList& store) {
    // Depth and count are read when the callback runs, not when it is attached. That is how the
    // log shows whether the lines had already changed and whether the bracket was still open.
    auto at = [&store](std::string what) {
      return what + " depth=" + std::to_string(store.UpdateDepth()) +
             " count=" + std::to_string(store.LineCount());
    };
    store.LinesChanging = [this, at](TEditStringList&) { log.push_back(at("changing")); };
    store.LinesChanged = [this, at](TEditStringList&) { log.push_back(at("changed")); };
    store.LinesCleared = [this, at](TEditStringList&) { log.push_back(at("cleared")); };
    store.LineAdded = [this, at](int i, std::string_view text) {
      log.push_back(at("added " + std::to_string(i) + " '" + std::string(text) + "'"));
    };
    store.LineInserted = [this, at](int i, std::string_view text) {
      log.push_back(at("inserted " + std::to_string(i) + " '" + std::string(text) + "'"));
    };
    store.LinePut = [this, at](int i, std::string_view text) {
      log.push_back(at("put " + std::to_string(i) + " '" + std::string(text) + "'"));
    };
    store.LineRemoved = [this, at](int i) { log.push_back(at("removed " + std::to_string(i))); };
  }
};

// A plain list of lines, as another part of the program would hand to AddLines.
class VectorStrings : public TStrings {
 public:
  // Implements only a count and texts, so a store reading from it gets no attached objects of its
  // making.
  explicit VectorStrings(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  int Count() const override { return static_cast<int>(lines_.size()); }
  // Does no range check: index must lie between 0 and Count() - 1.
  std::string Get(int index) const override { return lines_[static_cast<size_t>(index)]; }

 private:
  std::vector<std::string> lines_;
};

// --- notifications ---------------------------------------------------------------------------

struct NotifyCase {
  const char* name;
  std::vector<std::string> before;
  // Runs once, after the recorder is attached, so only its own notifications are logged.
  std::function<void(TEditStringList&)> op;
  // Expected lines afterwards. A difference from `before` also makes the test expect a bracket,
  // even when `log` is empty.
  std::vector<std::string> after;
  std::vector<std::string> log;  // without the bracket, which every non-empty log gets
};

// Cases show as their names in test listings, not as the bytes of the structure.
void PrintTo(const NotifyCase& c, std::ostream* os) {
  *os << c.name;
}

// The test appends the line count from before the operation, since the opening notification comes
// when the depth is already 1 but no line has changed.
const std::string kOpen = "changing depth=1 count=";

class Notifications : public testing::TestWithParam<NotifyCase> {};

// The expected log is put together from the case: the opening entry with the old count, the case's
// own entries, then the closing entry at depth 0 with the new count. Comparing complete logs also
// catches notifications raised twice.
TEST_P(Notifications, RaisedOnceAfterTheChangeInsideTheBracket) {
  const NotifyCase& c = GetParam();
  TEditStringList store;
  Fill(store, c.before);
  Recorder rec;
  rec.Attach(store);
  c.op(store);

  EXPECT_EQ(Lines(store), c.after);
  std::vector<std::string> expected;
  // SwapLines has no entry of its own but changes the texts, so a bracket is expected. ClearLines
  // on an empty store has neither entry nor change, so even an empty bracket would fail.
  if (!c.log.empty() || c.after != c.before) {
    expected.push_back(kOpen + std::to_string(c.before.size()));
    expected.insert(expected.end(), c.log.begin(), c.log.end());
    expected.push_back("changed depth=0 count=" + std::to_string(c.after.size()));
  }
  EXPECT_EQ(rec.log, expected);
  EXPECT_EQ(store.UpdateDepth(), 0);
}

// Having static storage, these can be used inside the captureless lambdas of the case table.
const VectorStrings kXY({"x", "y"});
const VectorStrings kNone({});

// Bulk operations report once, with the first index affected: inserting 3 empty lines at 1 gives a
// single "added 1 ''" with the count already 5. RemoveLines(1, 10) on three lines is clamped to
// the two that exist and gives a single "removed 1". ReplaceLine at the line count appends, and so
// reports "added" rather than "put".
INSTANTIATE_TEST_SUITE_P(
    TextStore, Notifications,
    testing::Values(
        NotifyCase{"AddLine",
                   {},
                   [](auto& s) { s.AddLine("abc"); },
                   {"abc"},
                   {"added 0 'abc' depth=1 count=1"}},
        NotifyCase{"InsertLineAt",
                   {"a", "b"},
                   [](auto& s) { s.InsertLineAt(1, "x"); },
                   {"a", "x", "b"},
                   {"inserted 1 'x' depth=1 count=3"}},
        NotifyCase{"InsertLineAtEnd",
                   {"a"},
                   [](auto& s) { s.InsertLineAt(1, "x"); },
                   {"a", "x"},
                   {"inserted 1 'x' depth=1 count=2"}},
        NotifyCase{"ReplaceLine",
                   {"a", "b"},
                   [](auto& s) { s.ReplaceLine(0, "z"); },
                   {"z", "b"},
                   {"put 0 'z' depth=1 count=2"}},
        NotifyCase{"ReplaceLineAtCountAppends",
                   {"a", "b"},
                   [](auto& s) { s.ReplaceLine(2, "c"); },
                   {"a", "b", "c"},
                   {"added 2 'c' depth=1 count=3"}},
        NotifyCase{"ReplaceLineOnEmptyAppends",
                   {},
                   [](auto& s) { s.ReplaceLine(0, ""); },
                   {""},
                   {"added 0 '' depth=1 count=1"}},
        NotifyCase{"RemoveLine",
                   {"a", "b"},
                   [](auto& s) { s.RemoveLine(0); },
                   {"b"},
                   {"removed 0 depth=1 count=1"}},
        NotifyCase{"ClearLines",
                   {"a", "b"},
                   [](auto& s) { s.ClearLines(); },
                   {},
                   {"cleared depth=1 count=0"}},
        NotifyCase{"ClearLinesOnEmpty", {}, [](auto& s) { s.ClearLines(); }, {}, {}},
        NotifyCase{"InsertEmptyLines",
                   {"a", "b"},
                   [](auto& s) { s.InsertEmptyLines(1, 3); },
                   {"a", "", "", "", "b"},
                   {"added 1 '' depth=1 count=5"}},
        NotifyCase{
            "InsertNoEmptyLines", {"a"}, [](auto& s) { s.InsertEmptyLines(0, 0); }, {"a"}, {}},
        NotifyCase{"RemoveLinesClamped",
                   {"a", "b", "c"},
                   [](auto& s) { s.RemoveLines(1, 10); },
                   {"a"},
                   {"removed 1 depth=1 count=1"}},
        NotifyCase{"RemoveLinesMiddle",
                   {"a", "b", "c", "d"},
                   [](auto& s) { s.RemoveLines(1, 2); },
                   {"a", "d"},
                   {"removed 1 depth=1 count=2"}},
        NotifyCase{"RemoveNoLines", {"a"}, [](auto& s) { s.RemoveLines(0, -1); }, {"a"}, {}},
        NotifyCase{"SwapLinesOnlyBrackets",
                   {"a", "b"},
                   [](auto& s) { s.SwapLines(0, 1); },
                   {"b", "a"},
                   {}},
        NotifyCase{"AddLines",
                   {"a"},
                   [](auto& s) { s.AddLines(kXY); },
                   {"a", "x", "y"},
                   {"added 1 '' depth=1 count=3"}},
        NotifyCase{"AddNoLines", {"a"}, [](auto& s) { s.AddLines(kNone); }, {"a"}, {}},
        NotifyCase{"StateAndObjectAreSilent",
                   {"a"},
                   [](auto& s) {
                     // Neither setter touches the text, so the case expects no entry and no
                     // bracket.
                     s.SetLineState(0, 7);
                     // The address of the store is just a handy non-null pointer.
                     s.SetLineObject(0, &s);
                   },
                   {"a"},
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The two explicit brackets make depth 2 and AddLine's own makes 3, hence "depth=3" for the first
// line. After one EndChange the second AddLine runs at depth 2. Only the drop to 0 raises
// "changed", and the extra EndChange must neither take the depth below 0 nor notify again.
TEST(TextStoreBrackets, NestedBracketsNotifyOnlyAtTheOutermostLevel) {
  TEditStringList store;
  Recorder rec;
  rec.Attach(store);
  store.BeginChange();
  store.BeginChange();
  store.AddLine("a");
  store.EndChange();
  store.AddLine("b");
  EXPECT_EQ(store.UpdateDepth(), 1);
  store.EndChange();
  store.EndChange();  // unbalanced: ignored
  EXPECT_EQ(store.UpdateDepth(), 0);
  EXPECT_EQ(rec.log,
            (std::vector<std::string>{"changing depth=1 count=0", "added 0 'a' depth=3 count=1",
                                      "added 1 'b' depth=2 count=2", "changed depth=0 count=2"}));
}

// The exception reaches the caller, yet the depth returns to 0 and LinesChanged still fires once;
// a depth left at 1 would silence later closing notifications. The added line stays, so a throwing
// subscriber does not roll the change back.
TEST(TextStoreBrackets, ThrowingSubscriberStillClosesTheBracket) {
  TEditStringList store;
  int changed = 0;
  store.LinesChanged = [&](TEditStringList&) { ++changed; };
  store.LineAdded = [](int, std::string_view) { throw std::runtime_error("subscriber"); };
  EXPECT_THROW(store.AddLine("a"), std::runtime_error);
  EXPECT_EQ(store.UpdateDepth(), 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(store.LineCount(), 1);
}

// --- index errors ----------------------------------------------------------------------------

struct IndexCase {
  const char* name;
  std::function<void(TEditStringList&)> op;
  // The index the exception must report. The operation has its index written into its lambda, so
  // the two must be kept in step.
  int index;
};

void PrintTo(const IndexCase& c, std::ostream* os) {
  *os << c.name << " (index " << c.index << ")";
}

class IndexErrors : public testing::TestWithParam<IndexCase> {};

TEST_P(IndexErrors, RaiseBeforeAnythingChanges) {
  const IndexCase& c = GetParam();
  TEditStringList store;
  Fill(store, {"a", "b"});
  store.SetLineState(0, 5);
  Recorder rec;
  rec.Attach(store);
  // Caught by hand instead of with EXPECT_THROW, because both the message and the reported index
  // are checked.
  try {
    c.op(store);
    FAIL() << "no EEditStringList";
  } catch (const EEditStringList& e) {
    EXPECT_EQ(std::string(e.what()), "Invalid stringlist index " + std::to_string(c.index));
    EXPECT_EQ(e.Index(), c.index);
  }
  EXPECT_EQ(Lines(store), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(store.GetLineState(0), 5u);
  EXPECT_TRUE(rec.log.empty());
  EXPECT_EQ(store.UpdateDepth(), 0);
}

// The store holds two lines. Index 2 is valid for inserting and replacing, where it means the end,
// so those cases use 3; removing one line, swapping and setting an object already fail at 2.
// SwapLines must report whichever of its two indexes is wrong.
INSTANTIATE_TEST_SUITE_P(
    TextStore, IndexErrors,
    testing::Values(IndexCase{"InsertBeforeStart", [](auto& s) { s.InsertLineAt(-1, "x"); }, -1},
                    IndexCase{"InsertPastEnd", [](auto& s) { s.InsertLineAt(3, "x"); }, 3},
                    IndexCase{"ReplacePastCount", [](auto& s) { s.ReplaceLine(3, "x"); }, 3},
                    IndexCase{"ReplaceNegative", [](auto& s) { s.ReplaceLine(-1, "x"); }, -1},
                    IndexCase{"RemoveAtCount", [](auto& s) { s.RemoveLine(2); }, 2},
                    IndexCase{"RemoveNegative", [](auto& s) { s.RemoveLine(-1); }, -1},
                    IndexCase{"InsertEmptyPastEnd", [](auto& s) { s.InsertEmptyLines(3, 1); }, 3},
                    IndexCase{"RemoveLinesPastEnd", [](auto& s) { s.RemoveLines(3, 1); }, 3},
                    IndexCase{"RemoveLinesNegative", [](auto& s) { s.RemoveLines(-2, 1); }, -2},
                    IndexCase{"SwapSecondInvalid", [](auto& s) { s.SwapLines(0, 2); }, 2},
                    IndexCase{"SwapFirstInvalid", [](auto& s) { s.SwapLines(-1, 0); }, -1},
                    IndexCase{"SetObject", [](auto& s) { s.SetLineObject(2, nullptr); }, 2},
                    IndexCase{"SetState", [](auto& s) { s.SetLineState(-1, 0); }, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the changing operations, the getters do not throw. With one line stored, 1 is the first
// index past the end.
TEST(TextStoreRecords, OutOfRangeGettersGiveEmptyValues) {
  TEditStringList store;
  Fill(store, {"a"});
  for (int i : {-1, 1, 1000}) {
    EXPECT_EQ(store.GetLine(i), "");
    EXPECT_EQ(store.LineView(i).size(), 0u);
    // Even the view for a missing line must point at a readable terminator, not be null, so its
    // data can serve as a C string.
    EXPECT_EQ(store.LineView(i).data()[0], '\0');
    EXPECT_EQ(store.GetLineObject(i), nullptr);
    EXPECT_EQ(store.GetLineState(i), 0u);
    EXPECT_EQ(store.GetExpandedLine(i), "");
  }
}

// --- records ---------------------------------------------------------------------------------

TEST(TextStoreRecords, NewAndEmptyLineDefaults) {
  // The calls leave the order "b", empty, "a", so index 2 is the line that was added first.
  TEditStringList store;
  store.AddLine("a");
  store.InsertLineAt(0, "b");
  store.InsertEmptyLines(1, 1);
  EXPECT_EQ(store.GetLineState(0), 0xFFFFFFFFu);  // inserted one at a time
  EXPECT_EQ(store.LineFlags(0), TEditStringList::kLengthUnknown);
  EXPECT_EQ(store.GetLineState(1), 0u);  // created by InsertEmptyLines
  // No flag at all: the length counts as known although nothing has looked for tabs yet.
  EXPECT_EQ(store.LineFlags(1), 0);
  EXPECT_EQ(store.GetLineState(2), 0xFFFFFFFFu);  // added
  EXPECT_EQ(store.GetLineObject(2), nullptr);
}

TEST(TextStoreRecords, ReplaceKeepsStateAndObjectAndForgetsTheLength) {
  TEditStringList store;
  store.AddLine("abc");
  store.SetLineState(0, 42);
  store.SetLineObject(0, &store);
  // Expanding measures the line and replaces the unknown-length flag with kNoTabs. Without this
  // step the last check would pass even if ReplaceLine kept old flags.
  store.GetExpandedLine(0);
  ASSERT_EQ(store.LineFlags(0), TEditStringList::kNoTabs);
  store.ReplaceLine(0, "x\ty");
  EXPECT_EQ(store.GetLine(0), "x\ty");
  EXPECT_EQ(store.GetLineState(0), 42u);
  EXPECT_EQ(store.GetLineObject(0), &store);
  // The new text holds a tab, but kHasTabs is not set until the line is measured again.
  EXPECT_EQ(store.LineFlags(0), TEditStringList::kLengthUnknown);
}

// The new text is a view into the very line being replaced: substr(6) of "hello world" is "world".
// The store must not overwrite or free the old characters before it has copied them.
TEST(TextStoreRecords, ReplaceWithAViewOfTheSameLine) {
  TEditStringList store;
  store.AddLine("hello world");
  store.ReplaceLine(0, store.LineView(0).substr(6));
  EXPECT_EQ(store.GetLine(0), "world");
  std::string_view view = store.LineView(0);
  // Reads one character past the view, which is allowed only because the store keeps its texts
  // terminated.
  EXPECT_EQ(view.data()[view.size()], '\0');
}

// State is set on "a" and the object on "b", so each must turn up at the other index. Swapping a
// line with itself must leave it intact.
TEST(TextStoreRecords, SwapExchangesWholeRecords) {
  TEditStringList store;
  Fill(store, {"a", "b"});
  store.SetLineState(0, 1);
  store.SetLineObject(1, &store);
  store.SwapLines(0, 1);
  EXPECT_EQ(Lines(store), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(store.GetLineState(1), 1u);
  EXPECT_EQ(store.GetLineObject(0), &store);
  store.SwapLines(1, 1);
  EXPECT_EQ(store.GetLine(1), "a");
}

// Attached objects and cached expanded lengths live beside the records: they must follow
// their lines through every operation that moves records, and through the growth of the
// array. Checked against a plain model over a fixed pseudo-random run of operations.
TEST(TextStoreRecords, ObjectsAndExpandedLengthsFollowTheirLines) {
  TEditStringList store;
  // Text and attached object of each line, in order; it receives the same change as the store at
  // every step.
  std::vector<std::pair<std::string, void*>> model;
  // Only the addresses serve as tags; the values are never read.
  int tags[8];
  unsigned seed = 12345;
  // Gives a number from 0 to n - 1, and n must not be 0. Unsigned arithmetic wraps by definition,
  // so the sequence is the same on every run, and the upper bits are used because the low bits of
  // such a generator repeat quickly.
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int step = 0; step < 3000; ++step) {
    const int count = static_cast<int>(model.size());
    // Ranges from 0 to count inclusive, so insertions can also land at the end. Operations that
    // need an existing line use at % count or test at < count.
    const int at = static_cast<int>(next(static_cast<unsigned>(count + 1)));
    std::string text = "l";
    text += std::to_string(step);
    // The tab goes somewhere after the leading "l", possibly at the very end; "l0" takes it at
    // position 1 or 2.
    if (step % 3 == 0) text.insert(1 + next(static_cast<unsigned>(text.size())), "\t");
    // Asking for the longest line also caches lengths, so the operations that follow must move
    // known lengths and not just unknown ones.
    if (step % 50 == 0) {
      int longest = 0;
      for (const auto& line : model) {
        std::string expanded;
        // Appends to its output, so each line needs a fresh string.
        AppendExpandedTabs(line.first, store.TabWidth(), expanded);
        longest = std::max(longest, static_cast<int>(expanded.size()));
      }
      ASSERT_EQ(store.LongestLineLength(), longest) << step;
    }
    // Each 700th step is also a 50th, so the lengths have just been cached when the width changes.
    // Stale ones would show up at the next check.
    if (step % 700 == 0) store.SetTabWidth(store.TabWidth() == 8 ? 3 : 8);
    // Over eight average steps about six lines are added and at most two removed, so the store
    // keeps growing and its array is reallocated during the run.
    switch (next(8)) {
      case 0:
      case 1:
        store.AddLine(text);
        model.push_back({text, nullptr});
        break;
      case 2:
        store.InsertLineAt(at, text);
        model.insert(model.begin() + at, {text, nullptr});
        break;
      case 3:
        store.InsertEmptyLines(at, 3);
        model.insert(model.begin() + at, 3, {"", nullptr});
        break;
      case 4:
        if (at < count) {
          store.RemoveLines(at, 2);
          // Clamped as RemoveLines does it: at the last line only one is removed.
          model.erase(model.begin() + at, model.begin() + std::min(count, at + 2));
        }
        break;
      case 5:
        if (count > 0) {
          const int j = static_cast<int>(next(static_cast<unsigned>(count)));
          store.SwapLines(at % count, j);
          std::swap(model[static_cast<size_t>(at % count)], model[static_cast<size_t>(j)]);
        }
        break;
      case 6:
        if (count > 0) {
          store.ReplaceLine(at % count, text);
          // Only the text changes; the attached object stays with the line.
          model[static_cast<size_t>(at % count)].first = text;
        }
        break;
      default:
        if (count > 0) {
          // Every fifth step detaches the object, so clearing is exercised as well as setting.
          void* tag = step % 5 == 0 ? nullptr : &tags[step % 8];
          store.SetLineObject(at % count, tag);
          model[static_cast<size_t>(at % count)].second = tag;
        }
        break;
    }
  }
  ASSERT_EQ(store.LineCount(), static_cast<int>(model.size()));
  for (int i = 0; i < store.LineCount(); ++i) {
    EXPECT_EQ(store.GetLine(i), model[static_cast<size_t>(i)].first) << i;
    EXPECT_EQ(store.GetLineObject(i), model[static_cast<size_t>(i)].second) << i;
    std::string expanded;
    AppendExpandedTabs(model[static_cast<size_t>(i)].first, store.TabWidth(), expanded);
    EXPECT_EQ(store.GetExpandedLine(i), expanded) << i;
  }
  // Clearing must drop the attached objects too, or the next line at index 0 would inherit an old
  // one.
  store.ClearLines();
  store.AddLine("fresh");
  EXPECT_EQ(store.GetLineObject(0), nullptr);
}

TEST(TextStoreRecords, AddLinesTakesTextsAndObjects) {
  TEditStringList source;
  Fill(source, {"one", "", "three"});
  int tag = 0;
  source.SetLineObject(2, &tag);

  TEditStringList store;
  store.AddLine("zero");
  store.AddLines(source);
  EXPECT_EQ(Lines(store), (std::vector<std::string>{"zero", "one", "", "three"}));
  EXPECT_EQ(store.GetLineObject(3), &tag);
  EXPECT_EQ(store.GetLineState(3), 0xFFFFFFFFu);

  // The store grows from 4 to 8 lines. If the count were read again after each addition, the loop
  // would never end.
  store.AddLines(store);  // its own lines, counted before the first is added
  EXPECT_EQ(store.LineCount(), 8);
  EXPECT_EQ(store.GetLine(7), "three");

  TEditStringList plain;
  plain.AddLines(VectorStrings({"p", "q"}));
  EXPECT_EQ(Lines(plain), (std::vector<std::string>{"p", "q"}));
}

// --- capacity --------------------------------------------------------------------------------

TEST(TextStoreCapacity, GrowsBySixteenThenByAQuarter) {
  TEditStringList store;
  EXPECT_EQ(store.Capacity(), 0);
  std::vector<int> steps;
  for (int i = 0; i < 200; ++i) {
    store.AddLine("x");
    if (steps.empty() || steps.back() != store.Capacity()) steps.push_back(store.Capacity());
  }
  EXPECT_EQ(steps, (std::vector<int>{16, 32, 48, 64, 80, 100, 125, 156, 195, 243}));
  store.ClearLines();
  EXPECT_EQ(store.Capacity(), 0);
}

TEST(TextStoreCapacity, BulkOperationsReserve) {
  TEditStringList store;
  store.InsertEmptyLines(0, 5);  // exactly the new count
  EXPECT_EQ(store.Capacity(), 5);
  store.AddLine("x");  // full: grows by 16
  EXPECT_EQ(store.Capacity(), 21);

  std::vector<std::string> many(30, "y");
  store.AddLines(VectorStrings(many));  // 36 needed, rounded up to 48
  EXPECT_EQ(store.Capacity(), 48);
  store.AddLines(VectorStrings({"z"}));  // fits: no change
  EXPECT_EQ(store.Capacity(), 48);

  // Removing lines, even all 37 of them, keeps the array; only ClearLines gives it back.
  store.RemoveLines(0, store.LineCount());
  EXPECT_EQ(store.Capacity(), 48);
  store.ClearLines();  // frees the array even when no line is left
  EXPECT_EQ(store.Capacity(), 0);
}

// --- tab expansion ---------------------------------------------------------------------------

struct TabCase {
  int width;
  std::string text;
  std::string expanded;
  // Expected flags once the line has been expanded, not those it has when added.
  uint8_t flags;
};

void PrintTo(const TabCase& c, std::ostream* os) {
  *os << "width " << c.width << ": " << testing::PrintToString(c.text);
}

class TabExpansion : public testing::TestWithParam<TabCase> {};

// GetExpandedLine has to come before the flag check, since a newly added line has its length
// marked unknown until it is measured.
TEST_P(TabExpansion, ExpandsAndRecordsTheLength) {
  const TabCase& c = GetParam();
  TEditStringList store;
  store.SetTabWidth(c.width);
  store.AddLine(c.text);
  EXPECT_EQ(store.GetExpandedLine(0), c.expanded);
  EXPECT_EQ(store.LineFlags(0), c.flags);
  EXPECT_EQ(store.LongestLineLength(), static_cast<int>(c.expanded.size()));
  EXPECT_EQ(store.GetLine(0), c.text);  // the text itself is never changed
}

// Expansion pads with tab characters, not spaces, so expected texts are built from runs of them.
// At width 1 the expected filler is a space instead.
std::string Tabs(int n) {
  return std::string(static_cast<size_t>(n), '\t');
}
constexpr uint8_t kHas = TEditStringList::kHasTabs;
constexpr uint8_t kNo = TEditStringList::kNoTabs;

// Each tab fills up to the next multiple of the width. For width 4 and "\tx\t", the first tab
// gives 4 characters, x brings the length to 5, and the last tab adds 3 to reach 8. A tab already
// on a stop adds a full width, as after "abcdefgh" at width 8. Width 0 behaves like width 1.
INSTANTIATE_TEST_SUITE_P(
    TextStore, TabExpansion,
    testing::Values(TabCase{8, "a\tb", "a" + Tabs(7) + "b", kHas}, TabCase{8, "\t", Tabs(8), kHas},
                    TabCase{8, "abcdefgh\tx", "abcdefgh" + Tabs(8) + "x", kHas},
                    TabCase{1, "a\tb", "a b", kHas}, TabCase{0, "\t\t", "  ", kHas},
                    TabCase{4, "\tx\t", Tabs(4) + "x" + Tabs(3), kHas},
                    TabCase{4, "abc\t\t", "abc" + Tabs(1) + Tabs(4), kHas},
                    TabCase{3, "ab\t\tc", "ab" + Tabs(1) + Tabs(3) + "c", kHas},
                    TabCase{3, "\t", Tabs(3), kHas},
                    TabCase{2, "a\t\tb", "a" + Tabs(1) + Tabs(2) + "b", kHas},
                    TabCase{8, "no tabs", "no tabs", kNo}, TabCase{8, "", "", kNo}));

// At the default width of 8, "a\tb" takes 1 + 7 + 1 = 9 columns; at 4 it takes 1 + 3 + 1 = 5.
TEST(TextStoreTabs, NewTabWidthForgetsLengthsButNotTheSameOne) {
  TEditStringList store;
  Fill(store, {"abc", "a\tb"});
  EXPECT_EQ(store.LongestLineLength(), 9);
  store.SetTabWidth(8);  // unchanged: nothing forgotten
  EXPECT_EQ(store.LineFlags(0), TEditStringList::kNoTabs);
  store.SetTabWidth(4);
  EXPECT_EQ(store.LineFlags(0), TEditStringList::kLengthUnknown);
  // The text has not changed, so the knowledge that it holds tabs survives; only the length must
  // be measured again.
  EXPECT_EQ(store.LineFlags(1), TEditStringList::kHasTabs | TEditStringList::kLengthUnknown);
  EXPECT_EQ(store.LongestLineLength(), 5);
  EXPECT_EQ(store.GetExpandedLine(1), "a" + Tabs(3) + "b");
  EXPECT_EQ(store.TabWidth(), 4);
}

// --- longest line ----------------------------------------------------------------------------

TEST(TextStoreLongest, FirstStrictlyLongestLineAndItsCache) {
  // An index of -1 means that no line has a length above 0, whether the store is empty or holds
  // only empty lines.
  TEditStringList store;
  EXPECT_EQ(store.LongestLineLength(), 0);
  EXPECT_EQ(store.LongestLineIndex(), -1);
  Fill(store, {"", ""});
  EXPECT_EQ(store.LongestLineLength(), 0);
  EXPECT_EQ(store.LongestLineIndex(), -1);  // an empty line never becomes the longest

  store.ClearLines();
  Fill(store, {"ab", "a\tb", "abcdefghi"});
  EXPECT_EQ(store.LongestLineLength(), 9);
  EXPECT_EQ(store.LongestLineIndex(), 1);  // the first of the two of length 9

  store.SwapLines(0, 1);  // the cached index follows its line
  EXPECT_EQ(store.LongestLineIndex(), 0);
  // The order is now "abcdefghi", "ab", "a\tb". A fresh search would find index 0 first, so 2
  // shows that the cached index moved with its line.
  store.SwapLines(2, 0);
  EXPECT_EQ(store.LongestLineIndex(), 2);

  store.AddLine("0123456789");  // any line change forgets the cache
  EXPECT_EQ(store.LongestLineLength(), 10);
  store.ReplaceLine(3, "");
  EXPECT_EQ(store.LongestLineLength(), 9);
  // Leaves only the emptied line, so the length falls to 0.
  store.RemoveLines(0, 3);
  EXPECT_EQ(store.LongestLineLength(), 0);
}

// The three empty lines push "abc" to index 3. Their flags start at 0, and expanding one turns
// that into kNoTabs.
TEST(TextStoreLongest, InsertedEmptyRecordsCountAsKnownEmpty) {
  TEditStringList store;
  store.AddLine("abc");
  store.InsertEmptyLines(0, 3);
  EXPECT_EQ(store.LongestLineIndex(), 3);
  EXPECT_EQ(store.GetExpandedLine(0), "");
  EXPECT_EQ(store.LineFlags(0), TEditStringList::kNoTabs);
}

}  // namespace
}  // namespace quill
