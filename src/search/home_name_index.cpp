/*
 * Answers name searches below one root from memory. A walk of the tree, normally run on the pool,
 * yields a snapshot that is replaced as a whole; between walks, folders whose time moved are read
 * again and their new names kept as additions. A search takes the snapshot, brings the additions
 * up to date, and goes through the additions before the snapshot. mutex_ guards the snapshot and
 * build state, changesMutex_ the additions, and the disk walk runs with neither held.
 */
#include "search/home_name_index.h"

#include "foundation/clock.h"
#include "foundation/worker_pool.h"

#include <QDateTime>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace olvu {

// The result of one walk. Searches hold it by shared pointer, so a newer walk can replace it while
// they still read this one. Entries refer to their parent by index, so their order must not change
// afterwards.
struct HomeNameIndex::Snapshot {
  struct Entry {
    QString name;
    // Folded name, pinyin, compact pinyin and initials, for names that are not ASCII.
    std::shared_ptr<const FileNameMatchForms> forms;
    qint64 modifiedMs = 0;
    qint64 size = 0;
    qint32 parent = -1; // index of the folder entry; -1: the root
    bool isDirectory = false;
  };
  QString root;
  QList<Entry> entries;
  // The folders to check for changes, the root included. A folder on another file system has an
  // entry but is not listed here.
  QList<HomeNameIndex::Folder> folders;
  dev_t device = 0;
  // Tells changesSince whether the additions it holds belong to this walk.
  quint64 generation = 0;
  std::chrono::milliseconds builtAt{0};
  qsizetype bytes = 0;

  // Climbs the parent links to the root: with the root /home/u, "a.txt" whose parent is "docs",
  // itself at -1, gives /home/u/docs/a.txt. A root that ends in a slash gets no second one.
  QString pathOf(qsizetype index) const {
    QStringList parts;
    for (qint32 at = qint32(index); at >= 0; at = entries[at].parent)
      parts.prepend(entries[at].name);
    return root + (root.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
           parts.join(QLatin1Char('/'));
  }
};

// What changed below the home since its walk: the entries found in folders whose change
// time moved, with the folders they brought, each by its full path.
struct HomeNameIndex::Changes {
  struct Added {
    QString path;
    QString name;
    std::shared_ptr<const FileNameMatchForms> forms;
    qint64 modifiedMs = 0;
    qint64 size = 0;
    bool isDirectory = false;
  };
  QList<Added> entries;
};

namespace {

// Change times this close to now may still move within the same tick of the file system's
// clock; such a folder is read again at the next look.
constexpr qint64 kHomeFolderSettleNs = 2'000'000'000;

// Wall-clock time rather than the injected clock, because it is compared with times the file
// system wrote.
qint64 homeWallClockNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A folder modified 1.5 s before `now` gives kUnsettled, one modified 3 s before gives its real
// time. A time later than `now` also counts as unsettled, as the difference is negative.
qint64 folderChangedNs(const struct stat& info, qint64 now) {
  const qint64 changed = qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  return now - changed < kHomeFolderSettleNs ? HomeNameIndex::kUnsettled : changed;
}

// Lists the tree without recursion and without following links. A root that is missing or not a
// folder gives an empty snapshot rather than null, so searches find nothing instead of waiting.
// `stopping` is looked at between folders, and a walk it ends is incomplete.
std::shared_ptr<HomeNameIndex::Snapshot> walk(const QString& root, qsizetype maxEntries,
                                              const std::atomic_bool& stopping) {
  using Entry = HomeNameIndex::Snapshot::Entry;
  auto snapshot = std::make_shared<HomeNameIndex::Snapshot>();
  snapshot->root = root;
  struct stat rootStat {};
  const QByteArray rootBytes = root.toLocal8Bit();
  if (::lstat(rootBytes.constData(), &rootStat) != 0 || !S_ISDIR(rootStat.st_mode)) return snapshot;
  // Taken before any folder is read, so a folder that changes during the walk counts as unsettled
  // and is read again later.
  const qint64 now = homeWallClockNs();
  snapshot->device = rootStat.st_dev;
  snapshot->folders.append({rootBytes, -1, folderChangedNs(rootStat, now)});
  struct Pending {
    QByteArray path;
    qint32 index;
  };
  QList<Pending> folders{{rootBytes, -1}};
  while (!folders.isEmpty() && snapshot->entries.size() < maxEntries && !stopping) {
    // A folder's own entry is stored before the folder is queued, so a parent always has a lower
    // index than its children and pathOf comes to an end.
    const Pending folder = folders.takeLast();
    // O_NOFOLLOW makes the open fail if the folder was replaced by a link since it was listed.
    const int fd = ::open(folder.path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    DIR* dir = ::fdopendir(fd);
    // Once fdopendir succeeds, closedir closes the descriptor as well; only on failure is it
    // closed by hand.
    if (!dir) {
      ::close(fd);
      continue;
    }
    while (const dirent* item = ::readdir(dir)) {
      if (item->d_name[0] == '.') continue; // hidden, "." and ".."
      struct stat info {};
      if (::fstatat(fd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
      Entry entry;
      entry.name = QString::fromLocal8Bit(item->d_name);
      entry.parent = folder.index;
      entry.isDirectory = S_ISDIR(info.st_mode);
      entry.size = info.st_size;
      entry.modifiedMs = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
      // An estimate, two bytes per UTF-16 unit plus a fixed allowance: a name of 10 characters
      // adds 20 + 24 bytes to the entry's own size.
      snapshot->bytes += qsizetype(sizeof(Entry)) + entry.name.size() * 2 + 24;
      if (!isAsciiName(entry.name)) {
        auto forms = std::make_shared<const FileNameMatchForms>(FileNameMatchForms::of(entry.name));
        snapshot->bytes += (forms->name.size() + forms->pinyin.size() +
                            forms->compactPinyin.size() + forms->initials.size()) *
                               2 +
                           4 * 24 + 16;
        entry.forms = std::move(forms);
      }
      // Taken before the append below, so it is the position this entry is about to get.
      const auto index = qint32(snapshot->entries.size());
      // Another file system mounted below home (a network share, a backup disk) is not ours.
      if (entry.isDirectory && info.st_dev == rootStat.st_dev) {
        // System calls get the raw bytes, since decoding a name and encoding it again need not
        // give the same bytes.
        const QByteArray path = folder.path + '/' + item->d_name;
        folders.append({path, index});
        snapshot->folders.append({path, index, folderChangedNs(info, now)});
        snapshot->bytes += qsizetype(sizeof(HomeNameIndex::Folder)) + path.size() + 24;
      }
      snapshot->entries.append(std::move(entry));
      if (snapshot->entries.size() >= maxEntries) break;
    }
    ::closedir(dir);
  }
  snapshot->entries.squeeze();
  snapshot->folders.squeeze();
  return snapshot;
}

} // namespace

// No walk starts here. The clock and the pool are kept by reference and must outlive the index.
HomeNameIndex::HomeNameIndex(QString root, Clock& clock, WorkerPool& pool, qsizetype maxEntries)
    : root_(std::move(root)), clock_(clock), pool_(pool), maxEntries_(maxEntries) {}

// Pool tasks use `this`, so destruction waits until they have finished; setting stopping_ first
// cuts their walks short.
HomeNameIndex::~HomeNameIndex() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  built_.wait(lock, [this] { return runningBuilds_ == 0; });
}

// Walks on the calling thread and replaces the snapshot whatever its age. The lock is taken after
// the walk, so searches can use the previous snapshot meanwhile.
void HomeNameIndex::buildNow() {
  auto snapshot = walk(root_, maxEntries_, stopping_);
  snapshot->builtAt = clock_.monotonic();
  std::lock_guard lock(mutex_);
  snapshot->generation = ++generations_;
  snapshot_ = std::move(snapshot);
  built_.notify_all();
}

void HomeNameIndex::startBuildIfNeeded(bool force) {
  // Called with the mutex held.
  if (building_ || stopping_) return;
  if (snapshot_ && !force) return;
  // Set before the task is queued, so further searches do not queue a second walk.
  building_ = true;
  ++runningBuilds_;
  pool_.start(
      [this] {
        auto snapshot = walk(root_, maxEntries_, stopping_);
        // Age counts from the end of the walk, not from its start.
        snapshot->builtAt = clock_.monotonic();
        std::lock_guard lock(mutex_);
        snapshot->generation = ++generations_;
        // A walk cut short by stopping_ is incomplete and is not published; the counters are still
        // updated, as the destructor waits on them.
        if (!stopping_) snapshot_ = std::move(snapshot);
        building_ = false;
        --runningBuilds_;
        built_.notify_all();
      },
      WorkPriority::Background);
}

// Returns the current snapshot, or null when the search is cancelled, the first walk takes too
// long or the index is being destroyed.
std::shared_ptr<const HomeNameIndex::Snapshot>
HomeNameIndex::readySnapshot(const SearchCancelled& cancelled) {
  std::unique_lock lock(mutex_);
  // An outdated snapshot only starts a new walk; this search still gets the old one and does not
  // wait.
  if (snapshot_ && clock_.monotonic() - snapshot_->builtAt >= kMaxAge) {
    startBuildIfNeeded(true);
  }
  startBuildIfNeeded(false);
  // The first build is waited for, a little at a time, so a cancelled search leaves.
  const std::chrono::milliseconds giveUpAt = clock_.monotonic() + kFirstWalkWait;
  while (!snapshot_ && !stopping_) {
    if (cancelled && cancelled()) return nullptr;
    if (clock_.monotonic() >= giveUpAt) return nullptr;
    // Waiting releases the mutex, which the build needs in order to publish its snapshot.
    built_.wait_for(lock, std::chrono::milliseconds(50));
  }
  return snapshot_;
}

// Hits come in the order found, not ranked, and a cancelled search returns those gathered so far.
QList<FileSearchResultItem> HomeNameIndex::searchNames(const CompiledFileNamePatterns& patterns,
                                                       qsizetype limit,
                                                       const SearchCancelled& cancelled) {
  const std::shared_ptr<const Snapshot> snapshot = readySnapshot(cancelled);
  QList<FileSearchResultItem> hits;
  if (!snapshot) return hits;
  // What arrived since the walk comes first: it is what a search made right after is for.
  for (const Changes::Added& added : changesSince(snapshot)->entries) {
    if (hits.size() >= limit) break;
    // Names with precomputed forms are matched through them; ASCII names have none and are matched
    // directly.
    const bool matches =
        added.forms ? patterns.matches(*added.forms) : patterns.matchesName(added.name);
    if (!matches) continue;
    if (auto hit = fileSearchResultItem(added.path, true)) hits.append(std::move(*hit));
  }
  for (qsizetype i = 0; i < snapshot->entries.size() && hits.size() < limit; ++i) {
    // Asked at entries 0, 1024, 2048 and so on, to keep the cost of asking low.
    if ((i & 1023) == 0 && cancelled && cancelled()) break;
    const auto& entry = snapshot->entries[i];
    const bool matches =
        entry.forms ? patterns.matches(*entry.forms) : patterns.matchesName(entry.name);
    if (!matches) continue;
    // The walk may be minutes old: only what is still there is a hit.
    if (auto hit = fileSearchResultItem(snapshot->pathOf(i), true)) hits.append(std::move(*hit));
  }
  return hits;
}

// Unlike searchNames, this does not check the disk: size and time are those read when the entry
// was found, and the file may be gone since.
QList<IndexedFile> HomeNameIndex::files(const std::function<bool(const QString& name)>& accepts,
                                        const SearchCancelled& cancelled) {
  QList<IndexedFile> out;
  const std::shared_ptr<const Snapshot> snapshot = readySnapshot(cancelled);
  if (!snapshot) return out;
  for (const Changes::Added& added : changesSince(snapshot)->entries) {
    if (!added.isDirectory && accepts(added.name))
      out.append({added.path, added.size, added.modifiedMs});
  }
  for (qsizetype i = 0; i < snapshot->entries.size(); ++i) {
    if ((i & 1023) == 0 && cancelled && cancelled()) break;
    const auto& entry = snapshot->entries[i];
    if (entry.isDirectory || !accepts(entry.name)) continue;
    out.append({snapshot->pathOf(i), entry.size, entry.modifiedMs});
  }
  return out;
}

namespace {
// An entry found since the walk, as its `lstat` describes it.
HomeNameIndex::Changes::Added addedEntry(const QString& path, const QString& name,
                                         const struct stat& info) {
  HomeNameIndex::Changes::Added added;
  added.path = path;
  added.name = name;
  added.isDirectory = S_ISDIR(info.st_mode);
  added.size = info.st_size;
  added.modifiedMs = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
  if (!isAsciiName(name))
    added.forms = std::make_shared<const FileNameMatchForms>(FileNameMatchForms::of(name));
  return added;
}
} // namespace

// Brings the additions up to date and returns them. changesMutex_ is held throughout, so
// concurrent searches take turns and the later one finds the folders already read.
std::shared_ptr<const HomeNameIndex::Changes>
HomeNameIndex::changesSince(const std::shared_ptr<const Snapshot>& snapshot) {
  std::lock_guard lock(changesMutex_);
  if (!changes_ || changesGeneration_ != snapshot->generation) {
    // A new walk holds everything that changed before it.
    changesGeneration_ = snapshot->generation;
    folderTimes_.clear();
    addedFolders_.clear();
    addedPaths_.clear();
    changes_ = std::make_shared<const Changes>();
  }
  const qint64 now = homeWallClockNs();
  // The folders whose change time moved since they were last read; each read again below.
  QList<HomeNameIndex::Folder> changed;
  const auto check = [&](const HomeNameIndex::Folder& folder) {
    struct stat info {};
    // A folder gone (or replaced by something else) has nothing to add: its entries fail
    // the check on disk that every hit gets.
    if (::lstat(folder.path.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    // The time of the last look replaces the walk's. A folder changed at 10 s and looked at 11 s
    // is stored as unsettled; at 15 s it is read once more and stored as 10 s; at 16 s it is
    // skipped.
    const qint64 known = folderTimes_.value(folder.path, folder.changedNs);
    const qint64 current = folderChangedNs(info, now);
    if (known != HomeNameIndex::kUnsettled && current == known) return;
    folderTimes_.insert(folder.path, current);
    changed.append(folder);
  };
  for (const HomeNameIndex::Folder& folder : snapshot->folders)
    check(folder);
  for (const HomeNameIndex::Folder& folder : std::as_const(addedFolders_))
    check(folder);
  if (changed.isEmpty()) return changes_;

  // The names the walk holds in the changed folders of the walk.
  QSet<qint32> walkedFolders;
  // The root's index -1 is also the parent of the top-level entries, so the root needs no special
  // case.
  for (const HomeNameIndex::Folder& folder : std::as_const(changed))
    if (folder.index != HomeNameIndex::kAddedFolder) walkedFolders.insert(folder.index);
  QSet<QPair<qint32, QString>> walked;
  for (const auto& entry : snapshot->entries)
    if (walkedFolders.contains(entry.parent)) walked.insert({entry.parent, entry.name});

  // Works on a copy, because earlier callers may still be reading the previous object without the
  // lock.
  auto updated = std::make_shared<Changes>(*changes_);
  // New folders are read in the same pass, so a folder unpacked with its contents is found
  // whole.
  for (qsizetype next = 0; next < changed.size() && updated->entries.size() < maxEntries_; ++next) {
    // Copied, not referenced: `changed` grows inside this loop and may move its elements.
    const HomeNameIndex::Folder folder = changed[next];
    DIR* dir = ::opendir(folder.path.constData());
    if (!dir) continue;
    const int fd = ::dirfd(dir);
    while (const dirent* item = ::readdir(dir)) {
      if (item->d_name[0] == '.') continue;
      const QString name = QString::fromLocal8Bit(item->d_name);
      if (folder.index != HomeNameIndex::kAddedFolder && walked.contains({folder.index, name}))
        continue;
      const QByteArray pathBytes = folder.path + '/' + item->d_name;
      const QString path = QString::fromLocal8Bit(pathBytes);
      // A folder that is read again lists its earlier additions too; this keeps them from being
      // added twice.
      if (addedPaths_.contains(path)) continue;
      struct stat info {};
      if (::fstatat(fd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
      Changes::Added added = addedEntry(path, name, info);
      if (added.isDirectory && info.st_dev == snapshot->device) {
        const HomeNameIndex::Folder child{pathBytes, HomeNameIndex::kAddedFolder,
                                          folderChangedNs(info, now)};
        addedFolders_.append(child);
        // Remembers the time from before the folder is read in this pass, so a later change to it
        // is noticed at the next look.
        folderTimes_.insert(pathBytes, child.changedNs);
        changed.append(child);
      }
      addedPaths_.insert(path);
      updated->entries.append(std::move(added));
      if (updated->entries.size() >= maxEntries_) break;
    }
    ::closedir(dir);
  }
  changes_ = std::move(updated);
  return changes_;
}

// Lets a caller read changed folders ahead of a search. Before the first walk is done it does
// nothing, and it does not start one.
void HomeNameIndex::readChangedFolders() {
  std::shared_ptr<const Snapshot> snapshot;
  {
    std::lock_guard lock(mutex_);
    snapshot = snapshot_;
  }
  // mutex_ is already released here, so the disk reads do not hold up a build that wants to
  // publish.
  if (snapshot) changesSince(snapshot);
}

// Counts what the walk found, without the later additions; 0 before the first walk is done.
qsizetype HomeNameIndex::entryCount() const {
  std::lock_guard lock(mutex_);
  return snapshot_ ? snapshot_->entries.size() : 0;
}

// The walk's running estimate; the additions are not part of it.
qsizetype HomeNameIndex::approximateBytes() const {
  std::lock_guard lock(mutex_);
  return snapshot_ ? snapshot_->bytes : 0;
}

} // namespace olvu
