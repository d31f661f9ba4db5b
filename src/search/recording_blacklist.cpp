/*
 * Keeps the list of applications whose clipboard content is not recorded, as rows in the store
 * with a copy in memory. The copy is a list for display and an id set for `shouldIgnore`. Adding
 * and removing go through `write`, which runs the change now or lets the runner keep it for later;
 * afterwards `refresh` rereads the store, or `showKept` shows the pending result. A chosen desktop
 * file is read on a worker and then takes the same path through `add`.
 */
#include "search/recording_blacklist.h"

#include "foundation/persistence/model_context.h"
#include "foundation/regular_file.h"
#include "foundation/text/trimming.h"
#include "foundation/worker_pool.h"
#include "history/capture_ingest_rules.h"
#include "platform/application_identity.h"
#include "platform/desktop_entry.h"
#include "platform/desktop_file_index.h"
#include "platform/system_log.h"
#include "search/application_icon_cache.h"
#include "settings/settings_access.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace olvu {
namespace {

using persistence::FetchDescriptor;
using persistence::key;

constexpr qint64 kMaxDesktopFileBytes = 256 * 1024;
const QString kDesktopSuffix = QStringLiteral(".desktop");

// Order counts, and lists of different length are unequal because both ends are given to
// std::equal.
bool sameRows(const QList<BlacklistApp>& a, const QList<BlacklistApp>& b) {
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(), [](const BlacklistApp& x, const BlacklistApp& y) {
        return x.bundleId == y.bundleId && x.appName == y.appName && x.addedDate == y.addedDate;
      });
}

// What a chosen desktop file says, read on the worker.
struct ChosenApplication {
  QString bundleId;
  QString name;
  QString iconName;
};

// Runs on a worker, so it works from its arguments and touches no member of the blacklist. The id
// is worked out first: a path without a usable one is turned down before the file is read.
std::optional<ChosenApplication> readDesktopFile(const QString& path,
                                                 const QStringList& applicationDirectories) {
  const QString id = RecordingBlacklist::desktopFileId(path, applicationDirectories);
  if (id.isEmpty()) return std::nullopt;
  const auto bytes = readRegularFile(path, kMaxDesktopFileBytes);
  if (!bytes) return std::nullopt;
  const auto entry = parseDesktopEntry(*bytes, id, path, desktopEntryLocaleNames());
  if (!entry || entry->hidden) return std::nullopt;
  ChosenApplication chosen{entry->id, entry->name, entry->iconName};
  // A blank name is replaced by the file's: "kate.desktop" gives "kate".
  if (text::trimmedWhitespaceAndNewlines(chosen.name).isEmpty()) {
    chosen.name = QFileInfo(path).completeBaseName();
  }
  return chosen;
}

} // namespace

RecordingBlacklist::RecordingBlacklist(persistence::ModelContext& context, Clock& clock,
                                       QString ownBundleId, ApplicationIconCache* icons,
                                       QObject* parent)
    : QObject(parent), context_(context), clock_(clock), ownBundleId_(std::move(ownBundleId)),
      icons_(icons) {}

void RecordingBlacklist::refresh() {
  QList<BlacklistApp> rows;
  auto fetched =
      context_.fetch(FetchDescriptor<BlacklistApp>().sortedBy(QStringLiteral("addedDate"), false));
  if (fetched) {
    for (auto& row : *fetched)
      rows.append(std::move(row.object));
  } else {
    SystemLog::error(
        QStringLiteral("blacklist"),
        QStringLiteral("Failed to fetch blacklist apps: %1").arg(fetched.error().description));
  }
  QSet<QString> ids;
  for (const BlacklistApp& row : rows)
    ids.insert(row.bundleId);
  // Must be compared before the move below replaces the old rows.
  const bool changed = !sameRows(rows, blacklistedApps_);
  blacklistedApps_ = std::move(rows);
  blacklistedBundleIDs_ = std::move(ids);
  // Emitted last, so that a slot reading the list or the id set finds both up to date.
  if (changed) Q_EMIT blacklistedAppsChanged();
}

// Answers from the id set in memory, so a snapshot costs no fetch and changes still waiting for
// the store already count.
bool RecordingBlacklist::shouldIgnore(const ClipboardSnapshot& snapshot) const {
  return CaptureIngestRules::shouldIgnoreBlacklistedSnapshot(snapshot, blacklistedBundleIDs_);
}

bool RecordingBlacklist::add(const QString& bundleId, const QString& appName, const QImage& icon,
                             const QString& iconName) {
  const QString id = text::trimmedWhitespaceAndNewlines(bundleId);
  if (id.isEmpty()) return false;
  if (!ownBundleId_.isEmpty() && id == ownBundleId_) return false;
  if (blacklistedBundleIDs_.contains(id)) return false;
  QString name = text::trimmedWhitespaceAndNewlines(appName);
  if (name.isEmpty()) name = id;

  const BlacklistApp row(id, name, clock_.now());
  // The row is captured by value because a runner may call this after `add` has returned.
  const std::optional<bool> saved = write([row](persistence::ModelContext& context) {
    context.insert(row);
    return SettingsAccess::saveContext(context);
  });
  if (icons_) {
    if (!icon.isNull()) {
      icons_->cacheIcon(icon, id);
    } else {
      icons_->cacheApplicationIconIfNeeded(id, iconName);
    }
  }
  // Tests whether the write has run, not whether its save succeeded: in both cases `refresh` shows
  // what the store holds. No value means the change was kept for later, and a fetch now would miss
  // the new row.
  if (saved) {
    refresh();
  } else {
    QList<BlacklistApp> rows = blacklistedApps_;
    rows.prepend(row);
    showKept(std::move(rows));
  }
  return true;
}

void RecordingBlacklist::addDesktopFile(const QString& desktopFilePath, QObject* context,
                                        std::function<void(bool)> done) {
  const QStringList directories = DesktopFileIndex::applicationDirectories();
  // With a `context` of the caller's, this object may be gone when the worker finishes; `done` is
  // then still given false.
  QPointer<RecordingBlacklist> self(this);
  workerPool().submit(
      [desktopFilePath, directories] { return readDesktopFile(desktopFilePath, directories); },
      context ? context : this,
      [self, done = std::move(done)](std::optional<ChosenApplication> chosen) {
        bool added = false;
        if (self && chosen) {
          added = self->add(chosen->bundleId, chosen->name, QImage(), chosen->iconName);
        }
        if (done) done(added);
      });
}

void RecordingBlacklist::remove(const QString& bundleId) {
  const QString id = text::trimmedWhitespaceAndNewlines(bundleId);
  if (id.isEmpty()) return;
  // A row the mirrors list may still wait to be stored (a kept add): its removal waits too.
  if (!blacklistedBundleIDs_.contains(id)) {
    auto rows = context_.fetch(FetchDescriptor<BlacklistApp>().where(key("bundleId") == id));
    if (!rows || rows->empty()) return;
  }
  // Looks the row up again inside the change, since it may run later on another state of the
  // store; a row that has gone by then gives false without a save.
  const std::optional<bool> saved = write([id](persistence::ModelContext& context) {
    auto found = context.fetch(FetchDescriptor<BlacklistApp>().where(key("bundleId") == id));
    if (!found || found->empty()) return false;
    context.remove(found->front());
    return SettingsAccess::saveContext(context);
  });
  if (saved) {
    refresh();
    return;
  }
  QList<BlacklistApp> shown = blacklistedApps_;
  shown.removeIf([&](const BlacklistApp& row) { return row.bundleId == id; });
  showKept(std::move(shown));
}

// Only the runner can return no value; the direct call gives the result of the change itself.
std::optional<bool> RecordingBlacklist::write(StoreWrite change) {
  if (runWrite_) return runWrite_(std::move(change));
  return change(context_);
}

// The memory copy runs ahead of the store here, until a later `refresh` replaces it with the
// stored rows.
void RecordingBlacklist::showKept(QList<BlacklistApp> rows) {
  QSet<QString> ids;
  for (const BlacklistApp& row : rows)
    ids.insert(row.bundleId);
  blacklistedApps_ = std::move(rows);
  blacklistedBundleIDs_ = std::move(ids);
  Q_EMIT blacklistedAppsChanged();
}

QString RecordingBlacklist::preferredApplicationsDirectory() {
  const QString system = QStringLiteral("/usr/share/applications");
  if (QFileInfo(system).isDir()) return system;
  // An empty string when there are no application directories at all.
  return DesktopFileIndex::applicationDirectories().value(0);
}

// The first directory containing the file decides the id, with subdirectories joined by dashes:
// under "/usr/share/applications", the file "kde/foo.desktop" gives "kde-foo". A file outside them
// all is known by its file name alone.
QString RecordingBlacklist::desktopFileId(const QString& desktopFilePath,
                                          const QStringList& applicationDirectories) {
  const QString path = QDir::cleanPath(QFileInfo(desktopFilePath).absoluteFilePath());
  if (!path.endsWith(kDesktopSuffix)) return {};
  QString id;
  for (const QString& directory : applicationDirectories) {
    // The closing slash keeps "/usr/share/applications-old" from counting as inside
    // "/usr/share/applications".
    const QString root = QDir::cleanPath(directory) + QLatin1Char('/');
    if (!path.startsWith(root)) continue;
    id = path.mid(root.size());
    id.replace(QLatin1Char('/'), QLatin1Char('-'));
    break;
  }
  if (id.isEmpty()) id = QFileInfo(path).fileName();
  id.chop(kDesktopSuffix.size());
  // The empty result is what makes `readDesktopFile` refuse the file.
  return isSafeApplicationIdentifier(id) ? id : QString();
}

} // namespace olvu
