#pragma once

#include "model/clipboard_item.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace olvu {

class Preferences;
namespace persistence {
class ModelContainer;
class ModelContext;
} // namespace persistence

// The welcome items of a new history: decided once from what the store held when this
// launch began, installed once, and remembered in the user defaults (whether the question
// is settled, and which items were installed) so that they never come back after the user
// deleted them or when the history had content. The decision is made on the GUI thread during
// start-up; the items are made and stored after the app is ready, on the store's executor.
namespace QuickPasteSeedInstallation {

inline const QString kAppliedKey = QStringLiteral("quickPasteSeedContentInstallationApplied");
inline const QString kInstalledItemIDsKey = QStringLiteral("quickPasteSeedContentInstalledItemIDs");

// What the store held when this launch began.
struct StoreFacts {
  bool hasClipboardItems = false;
  bool hasSettingsRow = false;
  // The store files existed before this launch opened them.
  bool hadManagedStores = false;
};

// The store probes: at least one item (whatever its state), at least one settings row. A
// failed fetch counts as none.
StoreFacts probe(persistence::ModelContext& context, bool hadManagedStores);

// Whether to install; settles the question in `defaults` when content existed.
bool shouldInstall(Preferences& defaults, const StoreFacts& facts);

struct Hooks {
  // The welcome image's path; none when it is not among the resources.
  std::function<std::optional<QString>()> imagePath;
  // The items for the image bytes (entry order, the image first). Called off the GUI thread
  // by `installInBackground`.
  std::function<QList<ClipboardItem>(const QByteArray& imageData, const QDateTime& now)> makeItems;
  qsizetype expectedItemCount = 0;
  // Inserts the items and saves; false after a failed save (rolled back). `install` only:
  // `installInBackground` stores them on the executor's own context.
  std::function<bool(const QList<ClipboardItem>& items)> insertAndSave;
  // After the save: the usage order, the stack, the release and the thumbnails.
  std::function<void(const QList<QUuid>& ids)> setUsageOrder;
  std::function<void(const QList<ClipboardItem>& items)> installed;
};

// Installs the welcome items; the user defaults and the usage order are written only after
// the save succeeded, so a failure leaves the next launch to try again. Returns the ids
// installed (empty when nothing was).
QList<QUuid> install(Preferences& defaults, const QDateTime& now, const Hooks& hooks);

// The image read and the items made, checked against the expected count; none (logged) when
// the image is missing, unreadable or empty or the items came out wrong. Any thread.
std::optional<QList<ClipboardItem>> makeItems(const QDateTime& now, const Hooks& hooks);

// After the items were saved: the usage order, the user defaults and `installed`. Returns
// their ids.
QList<QUuid> recordInstalled(Preferences& defaults, const QList<ClipboardItem>& items,
                             const Hooks& hooks);

// `install` with the image read, the items made, inserted and saved on the store's executor,
// so none of it holds the GUI thread; the rest follows on `receiver`'s thread once the save is
// back (nothing when `receiver` went meanwhile). A failed save is rolled back and records
// nothing, so the next launch tries again.
void installInBackground(persistence::ModelContainer& container, Preferences& defaults,
                         const QDateTime& now, Hooks hooks, QObject* receiver);

} // namespace QuickPasteSeedInstallation
} // namespace olvu
