/*
 * Decides whether an empty history gets its starter items, builds them around an image resource,
 * then stores and records them. The facts from probe are weighed by shouldInstall against two keys
 * in the preferences. A direct install makes, saves and records in one call, while
 * installInBackground hands the first two steps to the container's writer and records in the
 * completion callback. Both write the keys only after a successful save, so a failure leaves them
 * as they were.
 */
#include "quickpaste/data/quick_paste_seed_installation.h"

#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "foundation/preferences.h"
#include "model/app_settings.h"
#include "platform/system_log.h"
#include "settings/settings_access.h"

#include <QFile>

namespace olvu::QuickPasteSeedInstallation {

namespace {

const QString kLogCategory = QStringLiteral("quickpaste");

// The welcome image is one of our own resources (compiled in or installed beside us).
std::optional<QByteArray> readResource(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = file.errorString();
    // None means the file could not be opened; an empty file gives an empty array instead, which
    // makeItems logs as a separate failure.
    return std::nullopt;
  }
  return file.readAll();
}

template <class T> bool storesAny(persistence::ModelContext& context) {
  persistence::FetchDescriptor<T> descriptor;
  // One row answers the question, so the rest of the history is not fetched.
  descriptor.limitedTo(1);
  const auto rows = context.fetch(descriptor);
  return rows && !rows->empty();
}

} // namespace

StoreFacts probe(persistence::ModelContext& context, bool hadManagedStores) {
  return {.hasClipboardItems = storesAny<ClipboardItem>(context),
          .hasSettingsRow = storesAny<AppSettings>(context),
          .hadManagedStores = hadManagedStores};
}

bool shouldInstall(Preferences& defaults, const StoreFacts& facts) {
  const bool applied = defaults.boolean(kAppliedKey).value_or(false);
  if (facts.hasClipboardItems) {
    if (!applied) defaults.set(kAppliedKey, true);
    return false;
  }
  if (applied) {
    // Installed once: the user emptied the history. Settled without installing: install now.
    const std::optional<QStringList> installed = defaults.stringList(kInstalledItemIDsKey);
    // The early exits in this function set only the applied key, while recordInstalled writes the
    // ids as well, so a missing or empty list means that no items were recorded.
    return !installed || installed->isEmpty();
  }
  // Both facts are needed: a store that existed but holds no settings row falls through to the
  // install.
  if (facts.hadManagedStores && facts.hasSettingsRow) {
    defaults.set(kAppliedKey, true);
    return false;
  }
  return true;
}

// A missing imagePath hook is treated like a missing image, but hooks.makeItems is called
// unchecked and must be set.
std::optional<QList<ClipboardItem>> makeItems(const QDateTime& now, const Hooks& hooks) {
  const std::optional<QString> path = hooks.imagePath ? hooks.imagePath() : std::nullopt;
  if (!path) {
    SystemLog::error(kLogCategory, QStringLiteral("QuickPaste seed image resource is missing."));
    return std::nullopt;
  }
  QString readError;
  const std::optional<QByteArray> bytes = readResource(*path, &readError);
  if (!bytes) {
    SystemLog::error(
        kLogCategory,
        QStringLiteral("QuickPaste seed image resource could not be loaded: %1").arg(readError));
    return std::nullopt;
  }
  if (bytes->isEmpty()) {
    SystemLog::error(kLogCategory, QStringLiteral("QuickPaste seed image resource is empty."));
    return std::nullopt;
  }
  QList<ClipboardItem> items = hooks.makeItems(*bytes, now);
  // A wrong count rejects the whole batch, so a partial set is not stored. The expected count
  // defaults to 0, so a caller that leaves it unset has any non-empty result refused.
  if (items.size() != hooks.expectedItemCount) {
    SystemLog::error(kLogCategory, QStringLiteral("QuickPaste seed content could not be created."));
    return std::nullopt;
  }
  return items;
}

QList<QUuid> recordInstalled(Preferences& defaults, const QList<ClipboardItem>& items,
                             const Hooks& hooks) {
  QList<QUuid> ids;
  QStringList idTexts;
  for (const ClipboardItem& item : items) {
    ids << item.id;
    idTexts << item.id.toString(QUuid::WithoutBraces).toUpper();
  }
  if (hooks.setUsageOrder) hooks.setUsageOrder(ids);
  defaults.set(kAppliedKey, true);
  defaults.set(kInstalledItemIDsKey, idTexts);
  // Runs last, so the hook finds the usage order and both keys already written.
  if (hooks.installed) hooks.installed(items);
  return ids;
}

QList<QUuid> install(Preferences& defaults, const QDateTime& now, const Hooks& hooks) {
  const std::optional<QList<ClipboardItem>> items = makeItems(now, hooks);
  if (!items || !hooks.insertAndSave(*items)) return {};
  return recordInstalled(defaults, *items, hooks);
}

void installInBackground(persistence::ModelContainer& container, Preferences& defaults,
                         const QDateTime& now, Hooks hooks, QObject* receiver) {
  // Only the pure half goes to the executor: the others touch the GUI thread's objects.
  Hooks make{.imagePath = std::move(hooks.imagePath),
             .makeItems = std::move(hooks.makeItems),
             .expectedItemCount = hooks.expectedItemCount};
  // The completion holds `defaults` by reference, so it must outlive the job; `now` is copied
  // because the job may run after the caller has returned.
  container.submitWrite(
      [make = std::move(make), now](const Expected<persistence::ModelContext*>& context)
          -> std::optional<QList<ClipboardItem>> {
        if (!context) return std::nullopt;
        std::optional<QList<ClipboardItem>> items = makeItems(now, make);
        if (!items) return std::nullopt;
        for (const ClipboardItem& item : *items)
          (*context)->insert(item);
        // Returning none after a failed save keeps the completion from recording ids of items that
        // were not stored.
        if (!SettingsAccess::saveContext(**context)) return std::nullopt;
        return items;
      },
      receiver,
      [&defaults, hooks = std::move(hooks)](const std::optional<QList<ClipboardItem>>& items) {
        if (items) recordInstalled(defaults, *items, hooks);
      });
}

} // namespace olvu::QuickPasteSeedInstallation
