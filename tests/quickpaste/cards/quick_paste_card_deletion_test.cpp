/*
 * Checks how a card deletion moves from request through an undo window, a fade and a closing gap,
 * with time moved by hand. The fixture keeps a store of ids and a separate list of rendered
 * entries, and the deletion object reaches both through its hooks. A test requests a deletion by
 * rendered slot, steps the clock through the stages, then compares the two lists. Between the item
 * leaving the store and its gap going, the rendered list is one longer than the store.
 */
#include "foundation/manual_clock.h"
#include "quickpaste/cards/quick_paste_card_deletion.h"

#include <QSet>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

// A store of numbered items shown in order; entries rebuilt from it like the panel does.
struct DeletionFixture {
  ManualClock clock;
  QList<QUuid> stored;
  QSet<QUuid> protectedIDs;
  QList<QUuid> recorded;
  QList<QuickPasteCardEntry> entries;
  qint64 selected = 0;
  // Read through a hook at the time of asking, so a test can change it after construction.
  bool delayed = true;
  int dismissSuppressions = 0;
  // Declared last, so the clock and lists its hooks use are built before it and destroyed after
  // it.
  QuickPasteCardDeletion deletion;

  // The hooks capture this fixture's address, so a copied or moved fixture would have hooks that
  // still act on the old one.
  explicit DeletionFixture(int count)
      : deletion(clock, QuickPasteCardDeletion::Hooks{
                            .itemProtection = [this](const QUuid& id) -> std::optional<bool> {
                              // No value means the item is gone, which differs from false, an item
                              // that is there but unprotected.
                              if (!stored.contains(id)) return std::nullopt;
                              return protectedIDs.contains(id);
                            },
                            .recordAndDelete =
                                [this](const QUuid& id, bool) {
                                  recorded << id;
                                  stored.removeAll(id);
                                },
                            .delayedDeletionEnabled = [this] { return delayed; },
                            .displayedCount = [this] { return stored.size(); },
                            .selectedIndex = [this] { return selected; },
                            .selectAfterDeletion = [this](qint64 i) { selected = i; },
                            .suppressDismiss = [this] { ++dismissSuppressions; },
                            .prepare = {},
                            .renderedEntries = [this]() -> const QList<QuickPasteCardEntry>& {
                              // The spelled-out return type keeps this a reference to the member;
                              // a deduced one would return a copy of the list.
                              return entries;
                            },
                            .replaceWithGap =
                                [this](qsizetype slot, const QUuid& token) {
                                  // Overwriting the slot keeps the list's length, so the cards
                                  // after it keep their rendered indices.
                                  entries[slot] = {QuickPasteCardEntry::Gap{token}};
                                },
                            .removeGaps =
                                [this](const QUuid& token) {
                                  // A gap's id is its token, so it is found by value even if its
                                  // slot has changed since.
                                  entries.removeIf([&](const QuickPasteCardEntry& e) {
                                    return e.id() == token;
                                  });
                                },
                            .syncRenderedEntries = [this] { rebuild(); },
                        }) {
    for (int i = 0; i < count; ++i)
      stored << QUuid::createUuid();
    rebuild();
  }
  // Entries follow the store's order and hold no gaps afterwards, which is why equal sizes show
  // that a deletion has been cleaned up.
  void rebuild() {
    entries.clear();
    for (const QUuid& id : stored) {
      QuickPasteItemSnapshot s;
      s.id = id;
      entries.append({s});
    }
  }
  // The index must be a current rendered slot; one already turned into a gap would pass the gap's
  // token instead of an item id.
  void remove(int renderedIndex) {
    deletion.requestDisplayedItemDeletion(entries.at(renderedIndex).id(), renderedIndex);
  }
};

TEST(QuickPasteCardDeletion, UndoWindowThenCommit) {
  DeletionFixture f(10);
  const QUuid third = f.stored.at(3);
  f.remove(3);
  ASSERT_TRUE(f.deletion.pendingDeletion());
  EXPECT_EQ(f.dismissSuppressions, 1);
  // Half of the 2000 ms undo window, hence a progress of 0.5.
  f.clock.advance(1000ms);
  EXPECT_DOUBLE_EQ(f.deletion.progress(), 0.5);
  EXPECT_TRUE(f.stored.contains(third));
  // This completes the 2000 ms: undo ends and the fade starts, with 150 ms more until the item
  // must be out of the store.
  f.clock.advance(1000ms);
  EXPECT_FALSE(f.deletion.pendingDeletion());
  EXPECT_TRUE(f.deletion.isAnimatingDeletion());
  EXPECT_EQ(f.entries.at(3).id() != third, true) << "the card became a gap";
  f.clock.advance(150ms);
  EXPECT_FALSE(f.stored.contains(third));
  EXPECT_EQ(f.recorded, QList<QUuid>{third});
  // With ten items and slot 3 deleted, the item formerly at 4 is now at 3. The selection began at
  // 0, so 3 also shows that the hook ran.
  EXPECT_EQ(f.selected, 3) << "the card that moved into its place";
  // The gap goes 60 + 260 = 320 ms after the deletion, leaving nine entries.
  f.clock.advance(60ms + 260ms);
  EXPECT_FALSE(f.deletion.isAnimatingDeletion());
  EXPECT_EQ(f.entries.size(), 9);
}

TEST(QuickPasteCardDeletion, Outcomes) {
  struct Case {
    const char* label;
    bool delayed;
    bool protectedItem;
    std::function<void(DeletionFixture&)> act;
    bool deleted;
  };
  const QList<Case> cases = {
      {"undo within the window", true, false,
       [](DeletionFixture& f) {
         f.clock.advance(1500ms);
         f.deletion.cancelPendingDeletion();
       },
       false},
      {"an undo after the fade began is too late", true, false,
       [](DeletionFixture& f) {
         // 50 ms into the fade, with the item's removal already decided.
         f.clock.advance(2050ms);
         f.deletion.cancelPendingDeletion();
       },
       true},
      {"delayed deletion off commits at once", false, false,
       [](DeletionFixture& f) {
         EXPECT_FALSE(f.deletion.pendingDeletion());
         EXPECT_TRUE(f.deletion.isAnimatingDeletion());
       },
       true},
      {"protected: cancel keeps it", true, true,
       [](DeletionFixture& f) {
         // A failed assertion here leaves only this lambda; the checks after it in the loop still
         // run.
         ASSERT_TRUE(f.deletion.protectedDeletionConfirmation());
         f.deletion.cancelProtectedDeletionConfirmation();
       },
       false},
      {"protected: confirm deletes after the window", true, true,
       [](DeletionFixture& f) {
         f.deletion.confirmProtectedDeletion();
         // Confirming does not delete at once but opens the same undo window.
         EXPECT_TRUE(f.deletion.pendingDeletion());
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DeletionFixture f(3);
    f.delayed = c.delayed;
    const QUuid id = f.stored.at(1);
    if (c.protectedItem) f.protectedIDs << id;
    f.remove(1);
    c.act(f);
    // Outlasts the whole course, 2000 + 150 + 320 = 2470 ms, even where the window opens only
    // inside act.
    f.clock.advance(3000ms);
    EXPECT_EQ(!f.stored.contains(id), c.deleted);
    EXPECT_EQ(f.recorded.contains(id), c.deleted);
    EXPECT_FALSE(f.deletion.isAnimatingDeletion());
    EXPECT_EQ(f.entries.size(), f.stored.size());
  }
}

TEST(QuickPasteCardDeletion, ANewRequestCommitsTheWaitingOne) {
  for (const bool secondProtected : {false, true}) {
    SCOPED_TRACE(secondProtected ? "confirmation" : "second deletion");
    DeletionFixture f(5);
    const QUuid first = f.stored.at(0), second = f.stored.at(2);
    if (secondProtected) f.protectedIDs << second;
    f.remove(0);
    f.clock.advance(500ms);
    // The first card is still within its window, so slot 2 still holds the second item.
    f.remove(2);
    // Just the fade: had the first deletion kept its own window, it would leave the store only
    // 2150 ms after its request.
    f.clock.advance(150ms);
    EXPECT_FALSE(f.stored.contains(first)) << "committed, not dropped";
    EXPECT_TRUE(f.stored.contains(second));
    f.clock.advance(3000ms);
    EXPECT_EQ(f.stored.contains(second), secondProtected) << "waits for its answer";
    EXPECT_FALSE(f.deletion.isAnimatingDeletion());
    EXPECT_EQ(f.entries.size(), f.stored.size());
  }
}

TEST(QuickPasteCardDeletion, SameCardRestartsItsWindowAndLastCardLeavesZero) {
  DeletionFixture f(1);
  f.remove(0);
  f.clock.advance(1500ms);
  f.remove(0);
  EXPECT_DOUBLE_EQ(f.deletion.progress(), 0.0);
  // 3000 ms after the first request but only 1500 ms into the restarted window, so the item must
  // still be there.
  f.clock.advance(1500ms);
  EXPECT_EQ(f.stored.size(), 1);
  // Now 2500 ms after the second request, past the window and the fade (2150 ms).
  f.clock.advance(1000ms);
  EXPECT_TRUE(f.stored.isEmpty());
  EXPECT_EQ(f.selected, 0);
}

TEST(QuickPasteCardDeletion, VisualIndexSkipsPromptAndGaps) {
  QuickPasteItemSnapshot a, b;
  a.id = QUuid::createUuid();
  b.id = QUuid::createUuid();
  const QList<QuickPasteCardEntry> entries = {{QuickPasteCardEntry::PermissionPrompt{}},
                                              {a},
                                              {QuickPasteCardEntry::Gap{QUuid::createUuid()}},
                                              {b}};
  // The gap in slot 2 repeats 0, the index of the card before it, and takes no number of its own,
  // so b is 1 rather than 2.
  const QList<std::optional<qsizetype>> expected = {std::nullopt, 0, 0, 1};
  for (qsizetype i = 0; i < entries.size(); ++i)
    EXPECT_EQ(QuickPasteCardDeletion::visualItemIndex(entries, i), expected.at(i)) << i;
  EXPECT_EQ(QuickPasteCardDeletion::visualItemIndex(entries, 4), std::nullopt);
  // The way back: b is the second card, index 1, but the prompt and the gap fill two slots, so it
  // is rendered at 3.
  EXPECT_EQ(QuickPasteCardDeletion::renderedIndexFor(entries, b.id, 1), 3);
}

} // namespace
} // namespace olvu
