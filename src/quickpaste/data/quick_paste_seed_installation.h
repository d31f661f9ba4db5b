#pragma once

#include "model/clipboard_item.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace olvu {

class Preferences;
namespace persistence {
class ModelContext;
}

// The welcome items of a new history: decided once from what the store held when this
// launch began, installed once, and remembered in the user defaults (whether the question
// is settled, and which items were installed) so that they never come back after the user
// deleted them or when the history had content. GUI thread, during start-up.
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
  // The items for the image bytes (entry order, the image first).
  std::function<QList<ClipboardItem>(const QByteArray& imageData, const QDateTime& now)> makeItems;
  qsizetype expectedItemCount = 0;
  // Inserts the items and saves; false after a failed save (rolled back).
  std::function<bool(const QList<ClipboardItem>& items)> insertAndSave;
  // After the save: the usage order, the stack, the release and the thumbnails.
  std::function<void(const QList<QUuid>& ids)> setUsageOrder;
  std::function<void(const QList<ClipboardItem>& items)> installed;
};

// Installs the welcome items; the user defaults and the usage order are written only after
// the save succeeded, so a failure leaves the next launch to try again. Returns the ids
// installed (empty when nothing was).
QList<QUuid> install(Preferences& defaults, const QDateTime& now, const Hooks& hooks);

} // namespace QuickPasteSeedInstallation
} // namespace olvu
