/*
 * Finds desktop files in the application folders and answers lookups by id, window class, program
 * and MIME type. scan walks the folders in the given order and passes each parsed entry to add,
 * which keeps the first of each id, so the order of directories decides which file wins. The full
 * entries live in one hash; the other hashes map a key to an id, and their lookups go back through
 * visible.
 */
#include "platform/desktop_file_index.h"

#include "foundation/regular_file.h"

#include <QDir>

#include <algorithm>

namespace olvu {
namespace {

constexpr qint64 kMaxDesktopFileBytes = 256 * 1024;
// The top folder has depth 0, so files up to three folders below it are read.
constexpr int kMaxDepth = 3;

QString dataHome() {
  const QString value = qEnvironmentVariable("XDG_DATA_HOME");
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
  return QDir::homePath() + QLatin1String("/.local/share");
}

void scanFolder(DesktopFileIndex& index, const QString& root, const QString& folder, int depth,
                const QStringList& localeNames) {
  if (depth > kMaxDepth) return;
  const QDir dir(folder);
  // Files are added before subfolders are entered. kde4-foo.desktop and kde4/foo.desktop share the
  // id "kde4-foo", and the one higher up wins.
  const QFileInfoList files =
      dir.entryInfoList({QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable, QDir::Name);
  for (const QFileInfo& info : files) {
    // The desktop-file id of applications/kde4/foo.desktop is "kde4-foo".
    QString id = QDir(root).relativeFilePath(info.filePath());
    id.chop(static_cast<qsizetype>(sizeof(".desktop") - 1));
    id.replace(QLatin1Char('/'), QLatin1Char('-'));
    const auto bytes = readRegularFile(info.filePath(), kMaxDesktopFileBytes);
    if (!bytes) continue;
    if (auto entry = parseDesktopEntry(*bytes, id, info.filePath(), localeNames)) index.add(*entry);
  }
  const QFileInfoList subfolders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& sub : subfolders) {
    // Following links could loop back to a parent folder or leave the tree.
    if (sub.isSymLink()) continue;
    scanFolder(index, root, sub.filePath(), depth + 1, localeNames);
  }
}

} // namespace

QStringList DesktopFileIndex::applicationDirectories() {
  QStringList dirs{dataHome() + QLatin1String("/applications")};
  QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
  if (dataDirs.isEmpty()) dataDirs = QStringLiteral("/usr/local/share:/usr/share");
  for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    // Relative paths are skipped, as they would depend on the working directory.
    if (!QDir::isAbsolutePath(dir)) continue;
    const QString apps = QDir::cleanPath(dir) + QLatin1String("/applications");
    if (!dirs.contains(apps)) dirs.append(apps);
  }
  return dirs;
}

DesktopFileIndex DesktopFileIndex::scan(const QStringList& directories,
                                        const QStringList& localeNames) {
  DesktopFileIndex index;
  for (const QString& dir : directories)
    scanFolder(index, dir, dir, 0, localeNames);
  return index;
}

void DesktopFileIndex::add(const DesktopEntry& entry) {
  // A hidden entry claims its id here like any other, which is what turns away a later file of the
  // same id.
  if (entry.id.isEmpty() || entries_.contains(entry.id)) return;
  entries_.insert(entry.id, entry);
  // Hidden entries stay out of the lookup hashes, leaving their window class and program free for
  // another application.
  if (entry.hidden) return;
  lowerIds_.insert(entry.id.toLower(), entry.id);
  if (!entry.startupWmClass.isEmpty() && !wmClasses_.contains(entry.startupWmClass)) {
    wmClasses_.insert(entry.startupWmClass, entry.id);
  }
  if (!entry.executable.isEmpty() && !executables_.contains(entry.executable)) {
    executables_.insert(entry.executable, entry.id);
  }
}

// The pointers lead into entries_, so they hold only until the index is changed or destroyed.
// Sorting is needed because the hash has no useful order.
QList<const DesktopEntry*> DesktopFileIndex::handling(const QString& mimeType) const {
  QList<const DesktopEntry*> found;
  for (const DesktopEntry& entry : entries_) {
    if (!entry.hidden && entry.mimeTypes.contains(mimeType)) found.append(&entry);
  }
  std::sort(found.begin(), found.end(), [](const DesktopEntry* a, const DesktopEntry* b) {
    return a->name.localeAwareCompare(b->name) < 0;
  });
  return found;
}

QList<DesktopEntry> DesktopFileIndex::visibleEntries() const {
  QList<DesktopEntry> list;
  for (const DesktopEntry& entry : entries_) {
    if (!entry.hidden) list.append(entry);
  }
  return list;
}

// Also the guard for failed lookups: value() gives an empty id for an unknown key, add never
// stores one, and the result is null.
const DesktopEntry* DesktopFileIndex::visible(const QString& id) const {
  const auto it = entries_.constFind(id);
  if (it == entries_.constEnd() || it->hidden) return nullptr;
  return &*it;
}

const DesktopEntry* DesktopFileIndex::byId(const QString& id) const {
  if (id.isEmpty()) return nullptr;
  if (const DesktopEntry* exact = visible(id)) return exact;
  // An entry of this exact id that is hidden stays hidden; do not fall back to another case.
  if (entries_.contains(id)) return nullptr;
  return visible(lowerIds_.value(id.toLower()));
}

const DesktopEntry* DesktopFileIndex::byStartupWmClass(const QString& wmClass) const {
  if (wmClass.isEmpty()) return nullptr;
  return visible(wmClasses_.value(wmClass));
}

// Matches the bare file name, such as "foo", as parseDesktopEntry stores no folder; a full path
// finds nothing.
const DesktopEntry* DesktopFileIndex::byExecutable(const QString& executable) const {
  if (executable.isEmpty()) return nullptr;
  return visible(executables_.value(executable));
}

} // namespace olvu
