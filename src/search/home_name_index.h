#pragma once

#include "search/metadata_index.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace olvu {

class Clock;
class WorkerPool;

// The name index of the home folder: walked on a background worker when the first search
// asks (hidden entries skipped, links not followed, the home file system only, at most
// `maxEntries`), walked again when a search finds it older than kMaxAge while the old one
// keeps answering. Each entry keeps its name, parent, date, size, folder flag and, for
// names with non-ASCII characters, the folded and pinyin forms (an ASCII name's forms cost
// no transliteration and are made while matching).
// Every search first looks at the change time of each walked folder (one stat per folder, on
// the search's worker) and reads again the folders that changed, so a file made a moment ago
// is found by the next search; what was removed fails the check on disk of each hit.
class HomeNameIndex final : public MetadataIndex {
public:
  static constexpr qsizetype kDefaultMaxEntries = 1'000'000;
  static constexpr std::chrono::minutes kMaxAge{10};
  // How long a search waits for the first walk (a large home takes seconds) before it
  // answers without it; the locate database covers the home meanwhile.
  static constexpr std::chrono::milliseconds kFirstWalkWait{1500};

  HomeNameIndex(QString root, Clock& clock, WorkerPool& pool,
                qsizetype maxEntries = kDefaultMaxEntries);
  ~HomeNameIndex() override;

  QString root() const override { return root_; }
  QList<FileSearchResultItem> searchNames(const CompiledFileNamePatterns& patterns, qsizetype limit,
                                          const SearchCancelled& cancelled) override;
  QList<IndexedFile> files(const std::function<bool(const QString& name)>& accepts,
                           const SearchCancelled& cancelled) override;

  // Walks now on the calling thread (benchmarks, tests) and installs the result.
  void buildNow();
  // What every search does first, alone (benchmarks): reads again the folders whose change
  // time moved since the installed walk; nothing before the first walk.
  void readChangedFolders();
  // Entries of the installed walk (0 before the first) and their approximate memory.
  qsizetype entryCount() const;
  qsizetype approximateBytes() const;

  // A folder the walk read, or one that arrived since, with its change time when last read
  // (kUnsettled when it had changed just before: a change within the same tick of the file
  // system's clock would leave the time as it was).
  struct Folder {
    QByteArray path;
    qint32 index = -1; // its entry of the walk; -1: the root; kAddedFolder: arrived since
    qint64 changedNs = 0;
  };
  static constexpr qint64 kUnsettled = -1;
  static constexpr qint32 kAddedFolder = -2;
  struct Snapshot;
  struct Changes;

private:
  void startBuildIfNeeded(bool force);
  // The walk to answer from: rebuilt when old, the first one waited for (at most
  // kFirstWalkWait on the clock); none when cancelled, stopping or out of time before it
  // exists.
  std::shared_ptr<const Snapshot> readySnapshot(const SearchCancelled& cancelled);
  // What arrived below the home since `snapshot` was walked (folders whose change time moved
  // are read again now).
  std::shared_ptr<const Changes> changesSince(const std::shared_ptr<const Snapshot>& snapshot);

  QString root_;
  Clock& clock_;
  WorkerPool& pool_;
  qsizetype maxEntries_;
  mutable std::mutex mutex_;
  std::condition_variable built_;
  std::shared_ptr<const Snapshot> snapshot_;
  std::atomic_bool stopping_ = false;
  bool building_ = false;
  int runningBuilds_ = 0;
  quint64 generations_ = 0;

  // What changed since the walk of generation `changesGeneration_`: the change times of the
  // folders read again, the folders that arrived and the paths already added.
  std::mutex changesMutex_;
  quint64 changesGeneration_ = 0;
  QHash<QByteArray, qint64> folderTimes_;
  QList<Folder> addedFolders_;
  QSet<QString> addedPaths_;
  std::shared_ptr<const Changes> changes_;
};

} // namespace olvu
