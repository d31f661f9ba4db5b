/*
 * Checks that writes made on the GUI thread while another connection holds the store's write lock
 * show at once, wait without touching the store, and land in order afterwards. A table drives it:
 * an entry has a write, a check on the app, a check on the store and the changes its save should
 * report. The test runs the whole table under the gate's hold, releases it, then compares the
 * recorded saves with the table. Entries build on the state left by earlier ones, so their order
 * is part of the test.
 */
#include "app_model_fixture.h"

#include "app/app_hot_keys.h"
#include "app/launch_at_login_controller.h"
#include "app/olvu_features.h"
#include "app/quick_paste_card_item_edits.h"
#include "app/quick_paste_data_feature.h"
#include "features/applications/applications_feature.h"
#include "foundation/persistence/model_context.h"
#include "foundation/write_statements_fixture.h"
#include "model/blacklist_app.h"
#include "model/custom_category_id_list.h"
#include "model/quick_paste_custom_category.h"
#include "quickpaste/commands/quick_paste_item_edits.h"
#include "quickpaste/data/quick_paste_custom_categories.h"
#include "quickpaste/data/quick_paste_deletion_undo.h"
#include "quickpaste/data/quick_paste_paging.h"
#include "search/recent_app_collections.h"
#include "search/recent_app_rules.h"
#include "search/recording_blacklist.h"
#include "settings/settings_access.h"
#include "store/clipboard_item_lookup.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace olvu {
namespace {

using persistence::FetchDescriptor;
using persistence::ModelContext;

struct Gated {
  // The harness must stay the first member: the model below is built from it, and members are
  // initialised in the order they are declared.
  test::AppModelHarness h;
  AppModel& model = h.build();
  QStringList saves; // one entry per save of the main context: its changes
  // Called as each save lands (its index): what the store holds then.
  std::function<void(int)> landed;
  QHash<QString, QUuid> ids;

  // Brings the app to a known start: three copies stored, their ids known by text, and all three
  // shown as cards. The save listener is connected last, so the saves of this preparation do not
  // count as the first entries of `saves`.
  Gated() {
    h.settle();
    for (int n = 1; n <= 3; ++n)
      h.monitor.capture(n, test::textSnapshot(QStringLiteral("copy %1").arg(n)));
    h.settle();
    for (const StoredClipboardItem& item :
         ClipboardItemLookup::recentClipboardItems(*model.modelContext(), 3))
      ids.insert(item->plainText, item->id);
    model.quickPasteData().paging()->reloadQuickPasteItems(
        {}, QuickPasteCategoryFilter::defaultValue(), std::nullopt, true);
    // The `shown` checks read cards from the displayed list, so the page has to be there before
    // any writer runs.
    test::waitUntil([&] { return model.quickPaste().displayedItems().size() == 3; });
    QObject::connect(model.modelContext(), &ModelContext::didSave,
                     [this](const persistence::ChangeSet& changes) {
                       saves << describe(changes);
                       // The save is appended first, so the first one is passed on as index 0. The
                       // call is made from within the save's signal, which lets a check see the
                       // store before the next write lands.
                       if (landed) landed(int(saves.size()) - 1);
                     });
  }

  // Turns a change set into a short text: inserted, then updated, then deleted entities, each
  // named once per sign however many rows changed. One item updated and one category deleted give
  // "~ClipboardItem -QuickPasteCustomCategory"; two updated items still give a single
  // "~ClipboardItem".
  static QString describe(const persistence::ChangeSet& changes) {
    QStringList parts;
    const auto add = [&](const std::vector<persistence::ObjectID>& objects, const char* sign) {
      for (const persistence::ObjectID& object : objects)
        if (!parts.contains(sign + object.entity)) parts << sign + object.entity;
    };
    add(changes.inserted, "+");
    add(changes.updated, "~");
    add(changes.deleted, "-");
    return parts.join(QLatin1Char(' '));
  }

  QUuid id(int n) const { return ids.value(QStringLiteral("copy %1").arg(n)); }
  // Looks in what the panel displays, not in the store, so a deleted card is gone from here while
  // its row is still stored.
  std::optional<QuickPasteItemSnapshot> card(int n) const {
    for (const QuickPasteItemSnapshot& card : model.quickPaste().displayedItems())
      if (card.id == id(n)) return card;
    return std::nullopt;
  }
  void editCard(int n, const std::function<void(QuickPasteItemEdits&, ClipboardItem&)>& change) {
    QuickPasteCardItemEditing(model, nullptr).edit(id(n), [&](auto& edits, auto& item) {
      change(edits, item);
      return true;
    });
  }
  QuickPasteCustomCategories& categories() { return *model.quickPasteData().customCategories(); }
  // The front one is enough, since the table creates a single category and renames that same one.
  std::optional<QuickPasteCustomCategory> shownCategory() const {
    const auto& list = model.quickPaste().quickPasteCustomCategories();
    if (list.isEmpty()) return std::nullopt;
    return list.front();
  }
  RecordingBlacklist& blacklist() { return *model.applications().blacklist(); }
};

// Returns a copy of the object, or nothing when the row is gone. Entries that dereference the
// result without a test count on their item being stored at that point.
std::optional<ClipboardItem> storedItem(ModelContext& store, const QUuid& id) {
  auto row = ClipboardItemLookup::clipboardItem(store, id);
  if (!row) return std::nullopt;
  return row->object;
}

// Finds an item by its text, so the check on the undo does not depend on which id the restored row
// has. The limit of 10 leaves room for the three copies made at the start.
std::optional<ClipboardItem> storedText(ModelContext& store, const QString& text) {
  for (const StoredClipboardItem& item : ClipboardItemLookup::recentClipboardItems(store, 10))
    if (item->plainText == text) return item.object;
  return std::nullopt;
}

QStringList storedCategoryNames(ModelContext& store) {
  QStringList names;
  const auto rows = store.fetch(FetchDescriptor<QuickPasteCustomCategory>()).value();
  // A category marked as deleted for sync can still have a row; it counts as gone here.
  for (const auto& row : rows)
    if (!row->syncDeletedAt) names << row->name;
  return names;
}

// No sort order is asked for, so a comparison with a whole list is only used where a single id is
// left.
QStringList storedBlacklist(ModelContext& store) {
  QStringList ids;
  const auto rows = store.fetch(FetchDescriptor<BlacklistApp>()).value();
  for (const auto& row : rows)
    ids << row->bundleId;
  return ids;
}

// One GUI-thread writer: the write, what the app shows right after it, what the store holds
// as its write lands, and the changes of its save.
struct Writer {
  const char* name;
  std::function<void(Gated&)> write;
  std::function<bool(Gated&)> shown;
  // For a main context writer this has to hold at the moment its own save lands, not at the end:
  // "Work" is looked for before the rename to "Home" lands. The context passed in is a separate
  // one, so it reads what was committed.
  std::function<bool(Gated&, ModelContext&)> stored;
  // The changes of its save of the main context; empty: it writes on the store's executor.
  const char* saved;
};

// A new entry has to fit the state at its place. The membership needs the category made before it,
// the undo needs the deletion just before it, and the last entry expects copy 1 to lose the
// membership it was given earlier.
const Writer kWriters[] = {
    {"a favourite",
     [](Gated& g) { g.editCard(1, [](auto& edits, auto& item) { edits.toggleFavorite(item); }); },
     [](Gated& g) { return g.card(1) && g.card(1)->isFavorite; },
     [](Gated& g, ModelContext& s) { return storedItem(s, g.id(1))->isFavorite; },
     "~ClipboardItem"},
    {"a pin",
     [](Gated& g) { g.editCard(2, [](auto& edits, auto& item) { edits.togglePinned(item); }); },
     [](Gated& g) { return g.card(2) && g.card(2)->isPinned; },
     [](Gated& g, ModelContext& s) { return storedItem(s, g.id(2))->isPinned; }, "~ClipboardItem"},
    {"a new category",
     [](Gated& g) { g.categories().createQuickPasteCustomCategory(QStringLiteral("Work")); },
     [](Gated& g) { return g.shownCategory() && g.shownCategory()->name == "Work"; },
     [](Gated&, ModelContext& s) { return storedCategoryNames(s).contains("Work"); },
     "+QuickPasteCustomCategory"},
    // Read from the store before the favourite landed: the membership must not undo it.
    {"a membership in the kept category",
     [](Gated& g) {
       auto row = ClipboardItemLookup::clipboardItem(*g.model.modelContext(), g.id(1));
       g.categories().toggleQuickPasteCustomCategoryMembership(*row, g.shownCategory()->id);
     },
     [](Gated& g) {
       return g.card(1)->customCategoryIDs == QList{g.shownCategory()->id} && g.card(1)->isFavorite;
     },
     [](Gated& g, ModelContext& s) {
       const ClipboardItem item = *storedItem(s, g.id(1));
       return item.isFavorite &&
              QuickPasteCustomCategoryIDList::ids(item.customCategoryIDsRaw).size() == 1;
     },
     "~ClipboardItem"},
    {"a category renamed",
     [](Gated& g) {
       // The category being renamed has itself not landed yet. The store check compares the whole
       // list, so a second category beside "Home" would fail it.
       g.categories().renameQuickPasteCustomCategory(*g.shownCategory(), QStringLiteral("Home"));
     },
     [](Gated& g) { return g.shownCategory()->name == "Home"; },
     [](Gated&, ModelContext& s) { return storedCategoryNames(s) == QStringList{"Home"}; },
     "~QuickPasteCustomCategory"},
    {"a deletion",
     [](Gated& g) { QuickPasteCardItemEditing(g.model, nullptr).deleteItem(g.id(3), true); },
     [](Gated& g) { return !g.card(3); },
     [](Gated& g, ModelContext& s) { return !storedItem(s, g.id(3)); }, "-ClipboardItem"},
    // The row it restores is still in the store while the deletion waits.
    {"its undo",
     [](Gated& g) { g.model.quickPasteData().deletionUndo()->undoLastQuickPasteDeletion(); },
     [](Gated& g) { return g.model.quickPasteData().deletionUndo()->isEmpty(); },
     [](Gated&, ModelContext& s) { return storedText(s, "copy 3").has_value(); }, "+ClipboardItem"},
    {"a blacklisted application", [](Gated& g) { g.blacklist().add("org.example.Vault", "Vault"); },
     [](Gated& g) { return g.blacklist().blacklistedBundleIDs().contains("org.example.Vault"); },
     [](Gated&, ModelContext& s) { return storedBlacklist(s).contains("org.example.Vault"); },
     "+BlacklistApp"},
    {"another one", [](Gated& g) { g.blacklist().add("org.example.Mail", "Mail"); },
     [](Gated& g) { return g.blacklist().blacklistedApps().size() == 2; },
     [](Gated&, ModelContext&) { return true; }, "+BlacklistApp"},
    {"and its removal", [](Gated& g) { g.blacklist().remove("org.example.Mail"); },
     [](Gated& g) { return !g.blacklist().blacklistedBundleIDs().contains("org.example.Mail"); },
     [](Gated&, ModelContext& s) { return storedBlacklist(s) == QStringList{"org.example.Vault"}; },
     "-BlacklistApp"},
    {"a recent application",
     [](Gated& g) {
       g.h.workspace.setFrontmostApplication(test::application("org.example.Editor", 42));
       // The settle lets the tracking take in the new front application, which is what makes it a
       // recent one.
       g.h.settle();
     },
     [](Gated& g) { return g.model.applications().recentApps()->recentApps().size() == 1; },
     [](Gated& g, ModelContext& s) {
       const AppSettings row = SettingsAccess::fetchSettings(s).object;
       return RecentAppRules::decodeStoredCollections(row.recentAppsData, row.hiddenRecentAppsData,
                                                      g.h.clock.now(), g.model.ownBundleId())
                  .recentApps.size() == 1;
     },
     ""},
    {"launch at login",
     [](Gated& g) { g.model.launchAtLoginController().setLaunchAtLoginEnabled(true); },
     [](Gated& g) { return g.model.launchAtLogin(); },
     [](Gated&, ModelContext& s) { return SettingsAccess::fetchSettings(s)->launchAtLogin; },
     "~AppSettings"},
    {"a panel shortcut", [](Gated& g) { g.model.hotKeys().setQuickPasteCopyShortcut("⌥⌘k"); },
     [](Gated& g) { return g.model.quickPasteCopyShortcut() == "⌘⌥K"; },
     [](Gated&, ModelContext& s) {
       return SettingsAccess::fetchSettings(s)->quickPasteCopyShortcut == "⌘⌥K";
     },
     "~AppSettings"},
    {"a category deleted with its members",
     [](Gated& g) { g.categories().deleteQuickPasteCustomCategory(*g.shownCategory(), false); },
     [](Gated& g) { return !g.shownCategory(); },
     [](Gated& g, ModelContext& s) {
       // Both halves arrive in one save, so the store must not show the category gone while copy 1
       // still lists it.
       return storedCategoryNames(s).isEmpty() &&
              QuickPasteCustomCategoryIDList::ids(storedItem(s, g.id(1))->customCategoryIDsRaw)
                  .isEmpty();
     },
     "~ClipboardItem -QuickPasteCustomCategory"},
};

// Keeps the table's order and leaves out entries with an empty `saved`, so position n here matches
// save n of the main context. The recent application is skipped, which makes "launch at login"
// number 10, right after the removal at 9. The pointers stay valid because the table is static.
std::vector<const Writer*> mainContextWriters() {
  std::vector<const Writer*> writers;
  for (const Writer& w : kWriters)
    if (*w.saved) writers.push_back(&w);
  return writers;
}

// While an exclusive job keeps the store's write lock on a connection of its own, every
// GUI-thread writer shows its change at once and runs no write statement (it would wait on
// the lock); once the job ends the writes land in the order they came.
TEST(AppModelGatedWritesTest, WritesDuringAnExclusiveJobShowAtOnceAndLandInOrderAfterIt) {
  Gated g;
  auto job = g.h.container->makeContext().value();
  {
    // The gate is held for the whole block, and the job saves inside it, so the waiting writes
    // start only after the lock is free.
    StoreWriteGate::Hold hold = g.model.storeWriteGate().hold();
    ASSERT_TRUE(job->beginTransaction());
    // Kept in an optional so that the watch can be ended before the job's own save, which runs on
    // this same thread and does write.
    std::optional<test::WriteStatementsOnThisThread> writes(std::in_place);
    for (const Writer& w : kWriters) {
      w.write(g);
      EXPECT_TRUE(w.shown(g)) << w.name;
      EXPECT_EQ(writes->statements().join('\n').toStdString(), "") << w.name;
    }
    // Gives queued work a chance to run while the lock is still held; an empty list then means the
    // writes are really waiting.
    g.h.settle();
    writes.reset();
    EXPECT_TRUE(g.saves.isEmpty()) << g.saves.join(", ").toStdString();
    ASSERT_TRUE(job->save());
    auto store = g.h.container->makeContext().value();
    // Set only now, with a context that reads the store apart from the main one. The context is
    // held by a shared pointer because std::function needs a callable that can be copied.
    g.landed = [&g, store = std::shared_ptr(std::move(store))](int index) {
      // A save beyond the table has no writer to check; the comparison of the full lists below
      // reports it.
      if (index >= int(mainContextWriters().size())) return;
      const Writer& w = *mainContextWriters()[index];
      EXPECT_TRUE(w.stored(g, *store)) << w.name;
    };
  }
  QStringList expected;
  for (const Writer* w : mainContextWriters())
    expected << QString::fromUtf8(w->saved);
  test::waitUntil([&] {
    g.h.settle();
    // At least, not exactly: a surplus save must end the wait too and then fail the comparison.
    return g.saves.size() >= expected.size();
  });
  EXPECT_EQ(g.saves.join(" | ").toStdString(), expected.join(" | ").toStdString());
  g.h.container->waitForCheckpoints();
  auto store = g.h.container->makeContext().value();
  for (const Writer& w : kWriters) {
    // These were checked as they landed, and some no longer hold by now: "Work" was renamed and
    // then deleted.
    if (*w.saved) continue;
    EXPECT_TRUE(w.stored(g, *store)) << w.name;
  }
}

} // namespace
} // namespace olvu
