#pragma once

#include "foundation/clock.h"
#include "foundation/revivable_removals.h"
#include "foundation/worker_pool.h"
#include "model/clipboard_item.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace olvu {

class Preferences;

// PNG copies of image items in the paste folder, for the commands that need a file (paths,
// names, sharing, dragging): written once per item on a worker ahead of use, remembered per
// item, removed with the item, and image files older than today cleared once a day. GUI
// thread; the writing, the removals and the cleanup run on the worker pool.
class MaterializedImageFiles final : public QObject {
  Q_OBJECT
public:
  static constexpr const char* kLastCleanupKey = "olvu.lastTemporaryImageCleanupRunDate";

  MaterializedImageFiles(QString cacheRoot, Clock& clock, Preferences& defaults,
                         QObject* parent = nullptr, WorkerPool& pool = workerPool());
  ~MaterializedImageFiles() override;

  // The file already written for an image item; its modification time is renewed, so the
  // daily cleanup spares a file just handed out.
  std::optional<QString> existingPath(const ClipboardItem& item);
  // The file written for an item in this run, as remembered: no file is touched or looked at,
  // so the key map may ask on every key.
  std::optional<QString> writtenPath(const QUuid& itemId) const {
    const QString path = paths_.value(itemId);
    return path.isEmpty() ? std::nullopt : std::optional(path);
  }
  // Starts writing the file on a worker unless it exists or is being written.
  void prewarm(const ClipboardItem& item);
  bool isWriting(const QUuid& itemId) const { return tasks_.contains(itemId); }
  // Cancels a running write and deletes the item's files (on a worker).
  void removeArtifacts(const ClipboardItem& item);
  // The same for deleted items known by id and kind only (a pruning pass that took many):
  // here only what this run remembers of them is forgotten, and one job on a worker removes
  // the files of all of them.
  void removeArtifacts(const QList<QUuid>& ids, const QList<QUuid>& imageIds);
  // Cancels every running write (the panel went away); nothing is written after.
  void cancelAll();
  // Once per calendar day: deletes image files last modified before today began.
  void runDailyCleanupIfNeeded();
  // Holds a file back from the cleanup until `until` (a share in progress).
  void keepUntil(const QString& path, const QDateTime& until);

  // "screenshot" for empty text; / : \ ? % * | " < > · as "_"; at most 40 characters.
  static QString sanitizedFileStem(const QString& plainText);
  static QString primaryFileName(const QString& plainText, const QString& contentHash);
  // Writes the PNG unless it exists; nothing when cancelled (a file written then is removed).
  static std::optional<QString> writePng(const QString& folder, const QByteArray& content,
                                         const QString& plainText, const QString& contentHash,
                                         const std::atomic<bool>& cancelled);
  static void removeImageFilesOlderThan(const QString& folder, const QDateTime& cutoff,
                                        const QStringList& kept = {});
  // The MIME type an image item is saved under: by its file's extension, else sniffed from
  // the bytes, else PNG.
  static QString downloadContentType(const std::optional<QString>& referencedFilePath,
                                     const QByteArray& inlineData);

  // What removeArtifacts deletes, off the GUI thread.
  static void removeFilesOf(const QString& folder, const QString& knownPath, bool isImage,
                            const QString& plainText, const QString& contentHash,
                            const QUuid& itemId);

Q_SIGNALS:
  void written(const QUuid& itemId, const QString& path);
  // The write ended without a file (the image could not be decoded or written).
  void writeFailed(const QUuid& itemId);

private:
  // What a removal job deletes for one item.
  struct Removal {
    QUuid id;
    QString knownPath;
    bool isImage = false;
    QString plainText;
    QString contentHash;
  };
  QString folder() const;
  void startRemoval(std::vector<Removal> removals, const QList<QUuid>& imageIds);

  QString cacheRoot_;
  Clock& clock_;
  Preferences& defaults_;
  QHash<QUuid, QString> paths_;
  QHash<QUuid, std::shared_ptr<std::atomic<bool>>> tasks_;
  QHash<QString, QDateTime> kept_;
  WorkerPool& pool_;
  // An id asked for again (an undone deletion) keeps its files from a pending removal job.
  RevivableRemovals removals_;
};

} // namespace olvu
