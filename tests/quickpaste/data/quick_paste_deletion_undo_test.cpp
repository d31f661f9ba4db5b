/*
 * Runs the deletion undo against a real clipboard store and checks which items come back, in what
 * order, and what a failed step leaves behind. The rig supplies the undo's hooks as lambdas over
 * that store, so a test records deletions, undoes them, and then reads the store together with the
 * logs the hooks filled. The tests record items the store does not hold at that moment, so an undo
 * has to recreate the item, find an equal one, or skip the entry. Two switches make the lookup or
 * the save fail on demand.
 */
#include "foundation/json_date.h"
#include "quickpaste/data/quick_paste_deletion_undo.h"
#include "quickpaste/data/quick_paste_store_fixture.h"
#include "settings/settings_access.h"
#include "store/clipboard_item_lookup.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace olvu::test {
namespace {

// The undo over a real store; what it asked of the app is logged in `calls`.
struct UndoRig {
  UndoRig() {
    // The hooks capture this rig, so it has to stay where it was built for as long as the undo
    // lives.
    undo = std::make_unique<QuickPasteDeletionUndo>(QuickPasteDeletionUndo::Hooks{
        .findDuplicate = [this](const QString& hash,
                                ClipboardContentType kind) -> Expected<std::optional<QUuid>> {
          // An error is kept apart from "no duplicate": the first is the Expected's error, the
          // second an empty optional inside a good answer.
          if (failLookup) return makeError("test", 1, "lookup failed");
          auto found = ClipboardItemLookup::duplicateItem(*store.context, hash, kind);
          if (!found) return std::unexpected(found.error());
          return *found ? std::optional((*found)->object.id) : std::nullopt;
        },
        .readBack = [this](const QUuid& id) -> std::optional<ClipboardItem> {
          std::optional<StoredClipboardItem> found =
              ClipboardItemLookup::clipboardItem(*store.context, id);
          // A row whose payload cannot be loaded counts as not found, so the undo gets a full item
          // or nothing.
          if (!found || !store.context->loadPayload(*found)) return std::nullopt;
          return found->object;
        },
        .insertAndSave =
            [this](const ClipboardItem& item) {
              // Failing before the insert leaves the context untouched, so a later retry does not
              // meet a row from the failed try.
              if (failSave) return false;
              store.context->insert(item);
              return SettingsAccess::saveContext(*store.context);
            },
        .imageRestored = [this](const ClipboardItem&) { calls << "image"; },
        .refreshCollections = [this] { calls << "refresh"; },
        .showRestoredToast = [this] { calls << "toast"; },
        .selectRestored = [this](const QUuid& id) { selected << id; }});
  }
  // A failed lookup and a missing item both come out as nullopt here.
  std::optional<ClipboardItem> stored(const QUuid& id) {
    auto found = ClipboardItemLookup::liveItem(*store.context, id);
    return found && *found ? std::optional<ClipboardItem>((*found)->object) : std::nullopt;
  }
  // The count stops at 100, which is well above the 30 items the largest test restores.
  qsizetype storedCount() {
    return ClipboardItemLookup::recentClipboardItems(*store.context, 100).size();
  }

  // Declared before the undo and so destroyed after it, because the hooks reach into this store.
  QuickPasteStore store;
  std::unique_ptr<QuickPasteDeletionUndo> undo;
  bool failLookup = false;
  bool failSave = false;
  QStringList calls;
  QList<QUuid> selected;
};

TEST(QuickPasteDeletionUndo, ThirtyOneDeletionsBringBackTheLatestThirtyNewestFirst) {
  UndoRig rig;
  EXPECT_FALSE(rig.undo->undoLastQuickPasteDeletion());
  for (int n = 1; n <= 31; ++n)
    rig.undo->recordQuickPasteDeletionForUndo(QuickPasteStore::textItem(n));
  QList<QUuid> restored;
  for (int undo = 0; undo < 30; ++undo) {
    ASSERT_TRUE(rig.undo->undoLastQuickPasteDeletion());
    restored << *rig.undo->restoredItemID();
  }
  // Recording item 31 pushed item 1 out, so after 31 down to 2 have come back there is nothing
  // left.
  EXPECT_FALSE(rig.undo->undoLastQuickPasteDeletion());
  EXPECT_EQ(restored.first(), itemUuid(31));
  EXPECT_EQ(restored.last(), itemUuid(2));
  EXPECT_EQ(rig.storedCount(), 30);
  // Lets posted events run before the comparison, so selections delivered through the event loop
  // are counted too.
  QCoreApplication::processEvents();
  EXPECT_EQ(rig.selected, restored);
}

TEST(QuickPasteDeletionUndo, TheSameItemRecordedTwiceKeepsOneEntryOnTop) {
  UndoRig rig;
  rig.undo->recordQuickPasteDeletionForUndo(QuickPasteStore::textItem(1));
  rig.undo->recordQuickPasteDeletionForUndo(QuickPasteStore::textItem(2));
  rig.undo->recordQuickPasteDeletionForUndo(QuickPasteStore::textItem(1));
  // Recording 1, 2, 1 leaves 2 below 1: the second record of item 1 replaces its older entry, and
  // last() is the one undone next.
  ASSERT_EQ(rig.undo->stack().size(), 2);
  EXPECT_EQ(rig.undo->stack().last().id, itemUuid(1));
}

TEST(QuickPasteDeletionUndo, DuplicateContentIsSelectedNotCreatedAgain) {
  UndoRig rig;
  // Same content as the deleted item 5 under another id, so only the lookup by hash and type can
  // find it.
  ClipboardItem copiedAgain = QuickPasteStore::textItem(5);
  copiedAgain.id = itemUuid(50);
  rig.store.insert(copiedAgain);
  rig.store.save();
  rig.undo->recordQuickPasteDeletionForUndo(QuickPasteStore::textItem(5));
  EXPECT_TRUE(rig.undo->undoLastQuickPasteDeletion());
  EXPECT_EQ(rig.storedCount(), 1);
  // The exact list also shows that neither the image work nor the refresh ran.
  EXPECT_EQ(rig.calls, QStringList{"toast"});
  EXPECT_EQ(rig.undo->restoredItemID(), itemUuid(50));
}

TEST(QuickPasteDeletionUndo, FailuresPutTheEntryBackForTheNextTry) {
  // Each pass breaks one hook only: first the lookup, then the save.
  for (const bool lookupFails : {true, false}) {
    UndoRig rig;
    rig.failLookup = lookupFails;
    rig.failSave = !lookupFails;
    rig.undo->recordQuickPasteDeletionForUndo(QuickPasteStore::textItem(1));
    // True although nothing came back, so the return value alone does not prove a restore; the
    // entry is still on the stack.
    EXPECT_TRUE(rig.undo->undoLastQuickPasteDeletion());
    EXPECT_EQ(rig.undo->stack().size(), 1);
    EXPECT_TRUE(rig.calls.isEmpty());
    rig.failLookup = rig.failSave = false;
    EXPECT_TRUE(rig.undo->undoLastQuickPasteDeletion());
    EXPECT_TRUE(rig.stored(itemUuid(1)));
    EXPECT_TRUE(rig.undo->isEmpty());
  }
}

TEST(QuickPasteDeletionUndo, RecreatedItemsKeepTheirStateAndLoseSyncBookkeeping) {
  const QDateTime pinTime = minutesIn(90);
  // The second case is pinned without a stored pin time: distantPast goes in, and the item's own
  // timestamp, minute 3, is expected back as its pin time.
  struct Case {
    bool pinned;
    std::optional<QDateTime> storedPin;
    QDateTime restoredPin;
    ClipboardContentType type;
    bool imageWork;
  } cases[] = {
      {true, pinTime, pinTime, ClipboardContentType::Text, false},
      {true, std::nullopt, minutesIn(3), ClipboardContentType::Text, false},
      {false, std::nullopt, JsonDate::distantPast(), ClipboardContentType::Image, true},
  };
  for (const Case& c : cases) {
    UndoRig rig;
    ClipboardItem item = QuickPasteStore::textItem(3);
    item.setContentType(c.type);
    // The byte count is not set to match here, so the 1234 checked below has to come from the
    // content's length.
    item.content = QByteArray(1234, 'x');
    item.isFavorite = true;
    item.isPinned = c.pinned;
    item.pinnedAt = c.storedPin.value_or(JsonDate::distantPast());
    item.customCategoryIDsRaw = QStringLiteral("gone-category");
    item.syncLastModifiedAt = minutesIn(4);
    item.syncLastSyncedAt = minutesIn(5);
    rig.undo->recordQuickPasteDeletionForUndo(item);
    ASSERT_TRUE(rig.undo->undoLastQuickPasteDeletion());
    const std::optional<ClipboardItem> back = rig.stored(itemUuid(3));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->timestamp, minutesIn(3));
    EXPECT_TRUE(back->isFavorite);
    EXPECT_EQ(back->pinnedAt, c.restoredPin);
    EXPECT_EQ(back->customCategoryIDsRaw, item.customCategoryIDsRaw);
    EXPECT_EQ(back->contentByteCount, 1234);
    EXPECT_FALSE(back->syncLastModifiedAt);
    EXPECT_FALSE(back->syncLastSyncedAt);
    EXPECT_EQ(rig.calls.contains("image"), c.imageWork);
  }
}

// Thirty deleted 20 MB images: only as many as fit the byte budget keep their payloads.
// An older one comes back from the store while it still holds it, else from a stored copy of
// its content; one found nowhere is skipped for the next.
TEST(QuickPasteDeletionUndo, PayloadsAreBoundedByBytesAndOlderEntriesComeBackFromTheStore) {
  // The fill byte repeats every 26 images (1 and 27 are both filled with 'b'), so the hash is set
  // by hand to keep them distinct.
  const auto image = [](int n) {
    ClipboardItem item = QuickPasteStore::textItem(n);
    item.setContentType(ClipboardContentType::Image);
    item.content = QByteArray(20 * 1024 * 1024, char('a' + n % 26));
    item.contentHash = QStringLiteral("image-%1").arg(n);
    return item;
  };
  UndoRig rig;
  for (int n = 1; n <= 30; ++n)
    rig.undo->recordQuickPasteDeletionForUndo(image(n));
  EXPECT_EQ(rig.undo->stack().size(), 30);
  EXPECT_LE(rig.undo->retainedPayloadBytes(), QuickPasteDeletionUndo::kPayloadByteBudget);
  // Three payloads of 20 MB fit the budget and a fourth does not: 28 to 30 keep theirs, while 27
  // and older keep only what is needed to look them up.
  EXPECT_FALSE(rig.undo->keepsOnlyId(itemUuid(30)));
  EXPECT_TRUE(rig.undo->keepsOnlyId(itemUuid(27)));

  // A single entry over the budget still keeps its payload: the last deletion comes back.
  UndoRig big;
  ClipboardItem huge = image(40);
  huge.content = QByteArray(QuickPasteDeletionUndo::kPayloadByteBudget + 1, 'h');
  big.undo->recordQuickPasteDeletionForUndo(huge);
  EXPECT_FALSE(big.undo->keepsOnlyId(itemUuid(40)));

  // The store holds none of these three, so they can only come back from the payloads kept in
  // memory.
  for (int n = 28; n <= 30; ++n)
    ASSERT_TRUE(rig.undo->undoLastQuickPasteDeletion());
  // 27 is still stored (its deletion not written yet), 26 is gone but an equal copy is
  // stored; 25 and older are gone for good: skipped, and none is recreated empty.
  rig.store.insert(image(27));
  ClipboardItem copy = image(26);
  copy.id = itemUuid(126);
  rig.store.insert(copy);
  rig.store.save();
  ASSERT_TRUE(rig.undo->undoLastQuickPasteDeletion());
  EXPECT_EQ(rig.undo->restoredItemID(), itemUuid(27));
  ASSERT_TRUE(rig.undo->undoLastQuickPasteDeletion());
  EXPECT_EQ(rig.undo->restoredItemID(), itemUuid(126));
  // A single call walks past all 25 remaining entries, finds none of them, and leaves the stack
  // empty.
  EXPECT_FALSE(rig.undo->undoLastQuickPasteDeletion());
  EXPECT_TRUE(rig.undo->isEmpty());
  for (int n = 1; n <= 25; ++n)
    EXPECT_FALSE(rig.stored(itemUuid(n))) << n;
}

} // namespace
} // namespace olvu::test
