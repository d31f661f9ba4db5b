/*
 * Checks creating, renaming, toggling and deleting custom categories against a real store, a clock
 * set by hand and hooks that write down each call. An operation changes the stored rows, saves
 * through the hook, brings the listed categories in the state up to date and then asks for the
 * refreshes it needs. The tests read all three sides: rows, state and the order of the calls.
 * Refused requests must leave no trace in any of them.
 */
#include "quickpaste/data/quick_paste_custom_categories.h"

#include "foundation/manual_clock.h"
#include "foundation/persistence/model_context.h"
#include "model/custom_category_id_list.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/data/quick_paste_store_fixture.h"
#include "store/clipboard_item_lookup.h"

#include <gtest/gtest.h>

namespace olvu::test {
namespace {
using persistence::FetchDescriptor;
using persistence::key;

// The order of the members matters: categories takes references to state and clock, and its hooks
// use calls and failSaves, so it is declared last. The hooks also capture this, so the struct has
// to stay where it was built.
struct Categories : QuickPasteStore {
  QuickPasteState state;
  ManualClock clock;
  QStringList calls; // the hooks, in call order
  bool failSaves = false;
  QuickPasteCustomCategories categories{
      *context, state, clock,
      QuickPasteCustomCategories::Hooks{
          .save =
              [this] {
                calls << "save";
                if (failSaves) {
                  // Discards the pending insert, so a failed save leaves nothing behind in the
                  // context for a later save to write.
                  context->rollback();
                  return false;
                }
                return context->save().has_value();
              },
          .deleteItem = nullptr,
          .deleteThumbnails =
              [this](const QList<QUuid>& ids) {
                calls << QStringLiteral("thumbnails %1").arg(ids.size());
              },
          .resetFullscreenBrowserPagination = [this] { calls << "browser reset"; },
          .loadNextFullscreenBrowserPage = [this] { calls << "browser page"; },
          .scheduleVisibleCollectionsRefresh =
              [this](bool reset, std::chrono::milliseconds delay) {
                calls << QStringLiteral("refresh reset=%1 delay=%2").arg(reset).arg(delay.count());
              }}};

  // For names that must be accepted: value() throws when the category is refused, which fails the
  // test at that point.
  QuickPasteCustomCategory make(const QString& name) {
    return categories.createQuickPasteCustomCategory(name).value();
  }
  int storedCategoryCount() {
    return int(context->fetchCount(FetchDescriptor<QuickPasteCustomCategory>()).value());
  }
  // The first value() unwraps the fetch and the second the item found, so a missing item throws
  // here.
  StoredClipboardItem stored(int n) {
    return ClipboardItemLookup::liveItem(*context, itemUuid(n)).value().value();
  }
};

TEST(QuickPasteCustomCategoriesTest, CreateNormalisesAndRefusesEmptyOrTakenNames) {
  struct Case {
    const char* name;
    QString existing;
    QString asked;
    std::optional<QString> stored;
  };
  // Names are trimmed first and cut to 10 characters after that: the first row would keep just
  // eight letters if the cut came before the trim. The comparison uses the cut name, so
  // "abcdefghijk" collides with "abcdefghij".
  const Case cases[] = {
      {"17 characters after two blanks, one trailing",
       {},
       "  abcdefghijklmnopq ",
       QStringLiteral("abcdefghij")},
      {"blanks and line breaks only", {}, " \n\t ", std::nullopt},
      {"case and accents are the same name", "Café", "cafe", std::nullopt},
      {"upper case with accent", "Café", "CAFÉ", std::nullopt},
      {"agreeing in the first 10 characters", "abcdefghij", "abcdefghijk", std::nullopt},
      {"another name", "Café", "Work", QStringLiteral("Work")},
  };
  for (const Case& c : cases) {
    Categories t;
    if (!c.existing.isEmpty()) t.make(c.existing);
    // Taken after the existing category was made, so the difference is the work of the asked name
    // alone.
    const int before = t.storedCategoryCount();
    const auto created = t.categories.createQuickPasteCustomCategory(c.asked);
    ASSERT_EQ(created.has_value(), c.stored.has_value()) << c.name;
    EXPECT_EQ(t.storedCategoryCount(), before + (c.stored ? 1 : 0)) << c.name;
    if (created) {
      EXPECT_EQ(created->name, *c.stored) << c.name;
      // A new category goes to the end of the list.
      EXPECT_EQ(t.state.quickPasteCustomCategories().back(), *created) << c.name;
    }
  }
}

TEST(QuickPasteCustomCategoriesTest, SortIndicesGrowPastDeletedOnesAndAFailedSaveReturnsNone) {
  Categories t;
  EXPECT_EQ(t.make("a").sortIndex, 0); // the first one ever
  const auto b = t.make("b");
  EXPECT_EQ(t.make("c").sortIndex, 2);
  t.categories.deleteQuickPasteCustomCategory(b, false);
  // One past the highest index in use. Using the number of categories left would give 2, which "c"
  // already holds.
  EXPECT_EQ(t.make("d").sortIndex, 3);

  t.failSaves = true;
  EXPECT_FALSE(t.categories.createQuickPasteCustomCategory("e"));
  // "a", "c" and "d": the category that couldn't be saved isn't listed either.
  EXPECT_EQ(t.state.quickPasteCustomCategories().size(), 3);
}

TEST(QuickPasteCustomCategoriesTest, RenameRefusesItsOwnNameAndListedNamesOnly) {
  Categories t;
  const auto work = t.make("work");
  t.make("Home");
  // A category with a deletion mark is stored but not listed, so its name is free again. That is
  // why the rename to "old" succeeds further down.
  QuickPasteCustomCategory hidden(QUuid::createUuid(), "Old", 9, t.clock.now(), t.clock.now());
  hidden.syncDeletedAt = t.clock.now();
  t.context->insert(hidden);
  t.save();
  // The row was inserted directly into the context, so the state has to be read again to show that
  // the marked category is left out.
  t.categories.reloadQuickPasteCustomCategories();
  ASSERT_EQ(t.state.quickPasteCustomCategories().size(), 2);

  // Moves time on, so that a changed updatedAt can be told from an untouched one.
  t.clock.advance(std::chrono::minutes(5));
  // "Work" and "work" are the same name once case is folded, so this is no change: no new date and
  // no refresh.
  EXPECT_FALSE(t.categories.renameQuickPasteCustomCategory(work, "Work"));
  EXPECT_EQ(t.state.quickPasteCustomCategories().front().updatedAt, work.updatedAt);
  EXPECT_FALSE(t.categories.renameQuickPasteCustomCategory(work, "home"));
  EXPECT_FALSE(t.categories.renameQuickPasteCustomCategory(work, "   "));
  EXPECT_TRUE(t.calls.filter("refresh").isEmpty());

  EXPECT_TRUE(t.categories.renameQuickPasteCustomCategory(work, "old"));
  EXPECT_EQ(t.state.quickPasteCustomCategories().front().name, "old");
  EXPECT_EQ(t.state.quickPasteCustomCategories().front().updatedAt, t.clock.now());
  EXPECT_EQ(t.calls.last(), "refresh reset=0 delay=0"); // the selection is kept
}

TEST(QuickPasteCustomCategoriesTest, ToggleAddsAndRemovesListedCategoriesOnly) {
  Categories t;
  const auto a = t.make("a");
  const auto b = t.make("b");
  ClipboardItem item = QuickPasteStore::textItem(1);
  item.customCategoryIDsRaw = QuickPasteCustomCategoryIDList::rawValue({b.id});
  t.insert(item);
  t.save();

  auto stored = t.stored(1);
  // Making the categories has already recorded calls. Clearing them lets the counts below cover
  // the toggles alone.
  t.calls.clear();
  t.categories.toggleQuickPasteCustomCategoryMembership(stored, itemUuid(99)); // not listed
  EXPECT_TRUE(t.calls.isEmpty());

  // The item starts in "b". Adding "a" makes two, and the same call again takes "a" away and
  // leaves "b" as it was.
  t.categories.toggleQuickPasteCustomCategoryMembership(stored, a.id);
  EXPECT_EQ(QuickPasteCustomCategoryIDList::ids(t.stored(1)->customCategoryIDsRaw).size(), 2);
  t.categories.toggleQuickPasteCustomCategoryMembership(stored, a.id);
  EXPECT_EQ(QuickPasteCustomCategoryIDList::ids(t.stored(1)->customCategoryIDsRaw),
            QList<QUuid>{b.id});
  t.categories.toggleQuickPasteCustomCategoryMembership(stored, b.id);
  EXPECT_EQ(t.stored(1)->customCategoryIDsRaw, std::nullopt); // no value, not an empty text
  // Membership doesn't touch the capture time.
  EXPECT_EQ(t.stored(1)->timestamp, item.timestamp);
  // One save for each of the three toggles that changed something, and none for the unlisted id.
  EXPECT_EQ(t.calls.count("save"), 3);
  EXPECT_EQ(t.calls.last(), "refresh reset=0 delay=0");
}

TEST(QuickPasteCustomCategoriesTest, DeleteUnlinksOrDeletesExclusiveUnfavouredMembers) {
  struct Case {
    const char* name;
    bool favourite;
    bool inOther;
    bool tombstone;
    bool option;
    bool itemRemains;
    int listSize; // categories the item keeps
  };
  // With the option on, an item is deleted only if it is live, not a favourite and in no other
  // category. A sync-deleted item keeps even the id of the removed category, hence its list size
  // of 1.
  const Case cases[] = {
      {"option off: unlinked", false, false, false, false, true, 0},
      {"only this category: deleted", false, false, false, true, false, 0},
      {"favourite: kept", true, false, false, true, true, 0},
      {"in another category: kept there", false, true, false, true, true, 1},
      {"sync-deleted: untouched", false, false, true, true, true, 1},
  };
  for (const Case& c : cases) {
    Categories t;
    const auto gone = t.make("gone");
    const auto other = t.make("other");
    ClipboardItem item = QuickPasteStore::textItem(1);
    item.isFavorite = c.favourite;
    item.customCategoryIDsRaw = QuickPasteCustomCategoryIDList::rawValue(
        c.inOther ? QList<QUuid>{gone.id, other.id} : QList<QUuid>{gone.id});
    if (c.tombstone) item.syncDeletedAt = minutesIn(5);
    t.insert(item);
    t.save();
    // With the browser visible, a delete must also reset its paging and load a page again, as the
    // expected calls show.
    t.state.fullscreenBrowserVisible.set(true);
    t.calls.clear();

    t.categories.deleteQuickPasteCustomCategory(gone, c.option);
    // Fetches by id alone, so that the row with a deletion mark is found too.
    auto rows = t.context->fetch(FetchDescriptor<ClipboardItem>(key("id") == itemUuid(1)));
    ASSERT_EQ(rows->size(), c.itemRemains ? 1u : 0u) << c.name;
    if (c.itemRemains) {
      const auto ids = QuickPasteCustomCategoryIDList::ids(rows->front()->customCategoryIDsRaw);
      EXPECT_EQ(ids.size(), c.listSize) << c.name;
      if (c.inOther) {
        EXPECT_EQ(ids, QList<QUuid>{other.id}) << c.name;
      }
    }
    EXPECT_EQ(t.state.quickPasteCustomCategories().size(), 1) << c.name;
    EXPECT_EQ(t.storedCategoryCount(), 1) << c.name; // removed outright, no deletion mark
    // The save comes first, and thumbnails are removed only for items that are really gone. The
    // refresh then resets the selection, unlike a rename or a toggle, since the deleted category
    // may have been the one selected.
    QStringList expected{"save"};
    if (!c.itemRemains) expected << "thumbnails 1";
    expected << "browser reset"
             << "browser page"
             << "refresh reset=1 delay=0";
    EXPECT_EQ(t.calls, expected) << c.name;
  }
}

} // namespace
} // namespace olvu::test
