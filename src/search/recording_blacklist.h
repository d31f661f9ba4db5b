#pragma once

#include "foundation/clock.h"
#include "model/blacklist_app.h"
#include "model/clipboard_snapshot.h"

#include "store/store_write_gate.h"
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace olvu {

class ApplicationIconCache;

namespace persistence {
class ModelContext;
}

// The recording blacklist's model side: the `BlacklistApp` rows mirrored as a
// list for the settings page and as a set of bundle ids for capture ingest, and adding and
// removing applications. The applications feature owns one, calls `refresh()` once configured,
// after every save of the main context and on activation, and hands
// `blacklistedBundleIDs()` to ingest. The mirrors are rebuilt by every refresh and never
// edited directly. GUI thread only, except that reading a chosen desktop file runs on the
// worker pool.
class RecordingBlacklist final : public QObject {
  Q_OBJECT
public:
  // `ownBundleId`: Olvu's own id, never added; empty: none. `icons` may be null.
  RecordingBlacklist(persistence::ModelContext& context, Clock& clock, QString ownBundleId,
                     ApplicationIconCache* icons = nullptr, QObject* parent = nullptr);

  // Every row, most recently added first.
  const QList<BlacklistApp>& blacklistedApps() const { return blacklistedApps_; }
  // The rows' bundle ids exactly as stored.
  const QSet<QString>& blacklistedBundleIDs() const { return blacklistedBundleIDs_; }

  // Re-reads every row (newest added first); a failed fetch leaves both mirrors empty.
  void refresh();
  // A clipboard capture whose non-empty source id is blacklisted (exact match). Screenshots
  // and manual captures never are.
  bool shouldIgnore(const ClipboardSnapshot& snapshot) const;

  // Trims the id (false when empty, Olvu's
  // own or already listed), names it by the trimmed name or else the id, inserts the row,
  // caches the icon (the given image, else the icon the desktop file names), saves and
  // refreshes. True when a row was added (even when the save then failed: the refresh shows
  // the store as it is).
  bool add(const QString& bundleId, const QString& appName, const QImage& icon = {},
           const QString& iconName = {});
  // The application of a desktop file the user
  // chose. The file is read on the worker pool (regular files only, bounded); its id is the
  // desktop-file id (the path below an applications folder with "/" as "-", else the file
  // name without ".desktop"), its name the localised Name, its icon the Icon key. `done` gets
  // the answer of add on the GUI thread (false for an unreadable file, one that
  // is not an application, or an unsafe id), unless `context` is gone.
  void addDesktopFile(const QString& desktopFilePath, QObject* context,
                      std::function<void(bool)> done);
  // Trims the id; removes the first row with exactly that id, saves and refreshes. Nothing
  // changes (and nothing is saved) when no row has it.
  void remove(const QString& bundleId);
  // Runs the row writes (or keeps them for after an exclusive store job, the lists showing
  // the change meanwhile); unset: written now on the context.
  void setStoreWriteRunner(StoreWriteRunner runner) { runWrite_ = std::move(runner); }

  // Where an open dialog for choosing an application starts: "/usr/share/applications" when
  // it exists, else the user's applications folder ($XDG_DATA_HOME/applications).
  static QString preferredApplicationsDirectory();

  // The desktop-file id of a desktop file: relative to the first of `applicationDirectories`
  // that holds it ("/" as "-"), else its file name; without the ".desktop" suffix. Empty when
  // the id is not a safe application identifier.
  static QString desktopFileId(const QString& desktopFilePath,
                               const QStringList& applicationDirectories);

Q_SIGNALS:
  void blacklistedAppsChanged();

private:
  std::optional<bool> write(StoreWrite change);
  // The mirrors while the store takes a change only later.
  void showKept(QList<BlacklistApp> rows);

  persistence::ModelContext& context_;
  Clock& clock_;
  QString ownBundleId_;
  ApplicationIconCache* icons_;
  StoreWriteRunner runWrite_;
  QList<BlacklistApp> blacklistedApps_;
  QSet<QString> blacklistedBundleIDs_;
};

} // namespace olvu
