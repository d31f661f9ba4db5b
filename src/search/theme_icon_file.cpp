/*
 * Resolves an icon name and a size to a file path by trying themes depth first through the ones
 * they inherit, then plain folders. For each theme, themeIndex supplies the parsed index,
 * entriesIn gathers the files that carry the name, and chosen picks one by size. The first theme
 * that yields a file ends the search, even if a later one holds a closer size. Two process-wide
 * caches, each behind its own mutex, keep indexes and folder listings; indexes stay until the
 * process ends, while listings are dropped when the theme's timestamp changes.
 */
#include "search/theme_icon_file.h"

#include "foundation/regular_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

namespace olvu::ThemeIconFile {
namespace {

constexpr qint64 kMaxIndexBytes = 1024 * 1024;
// The theme every other one falls back to.
const QString kHicolor = QStringLiteral("hicolor");
// The order is the preference order in theme directories and plain folders alike; the same list
// decides which suffixes find strips from a name.
const QString kExtensions[] = {QStringLiteral(".png"), QStringLiteral(".svg"),
                               QStringLiteral(".xpm")};

// Both lists keep the order of the index file: parents are searched in that order, and chosen
// settles equal distances in favour of the earlier directory.
struct ThemeIndex {
  QStringList inherits;
  QList<Directory> directories;
};

using Groups = QHash<QString, QHash<QString, QString>>;

// Lines before the first header, comments and lines without a key are skipped. A repeated header
// continues its earlier group, and a repeated key keeps the last value.
Groups parseIni(const QByteArray& bytes) {
  Groups groups;
  QHash<QString, QString>* current = nullptr;
  for (const QByteArray& raw : bytes.split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    if (line.startsWith('[') && line.endsWith(']')) {
      // The pointer refers into the hash, which may move its values when a group is added, so it
      // is replaced at each header and not kept across one.
      current = &groups[QString::fromUtf8(line.mid(1, line.size() - 2))];
      continue;
    }
    const qsizetype equals = line.indexOf('=');
    if (!current || equals <= 0) continue;
    current->insert(QString::fromUtf8(line.left(equals).trimmed()),
                    QString::fromUtf8(line.mid(equals + 1).trimmed()));
  }
  return groups;
}

// Blank items vanish: "48x48/apps, ,scalable/apps," gives two names.
QStringList listOf(const QString& value) {
  QStringList items;
  for (const QString& item : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (const QString trimmed = item.trimmed(); !trimmed.isEmpty()) items << trimmed;
  return items;
}

int number(const QHash<QString, QString>& group, const QString& key, int fallback) {
  bool ok = false;
  const int value = group.value(key).toInt(&ok);
  return ok ? value : fallback;
}

// Gives nothing without an "Icon Theme" group. A listed directory is dropped when it has no group
// of its own or no positive Size, so later size arithmetic can rely on a size of at least 1.
std::optional<ThemeIndex> parseIndex(const QByteArray& bytes) {
  const Groups groups = parseIni(bytes);
  const auto theme = groups.find(QStringLiteral("Icon Theme"));
  if (theme == groups.end()) return std::nullopt;
  ThemeIndex index;
  index.inherits = listOf(theme->value(QStringLiteral("Inherits")));
  const QStringList names = listOf(theme->value(QStringLiteral("Directories"))) +
                            listOf(theme->value(QStringLiteral("ScaledDirectories")));
  for (const QString& name : names) {
    const auto group = groups.find(name);
    if (group == groups.end()) continue;
    Directory directory;
    directory.name = name;
    directory.size = number(*group, QStringLiteral("Size"), 0);
    if (directory.size <= 0) continue;
    directory.scale = std::max(1, number(*group, QStringLiteral("Scale"), 1));
    const QString type = group->value(QStringLiteral("Type"));
    // A missing or unknown Type counts as Threshold.
    directory.type = type == QLatin1String("Fixed")      ? Directory::Type::Fixed
                     : type == QLatin1String("Scalable") ? Directory::Type::Scalable
                                                         : Directory::Type::Threshold;
    // Without MinSize and MaxSize the range shrinks to Size itself, so a Scalable directory of 48
    // then matches 48 alone.
    directory.minSize = number(*group, QStringLiteral("MinSize"), directory.size);
    directory.maxSize = number(*group, QStringLiteral("MaxSize"), directory.size);
    directory.threshold = number(*group, QStringLiteral("Threshold"), 2);
    index.directories << directory;
  }
  return index;
}

// The theme's index from the first theme folder that has one, read once a process.
std::optional<ThemeIndex> themeIndex(const QString& theme, const QStringList& themeFolders) {
  static QMutex mutex;
  static QHash<QString, std::optional<ThemeIndex>> read;
  for (const QString& folder : themeFolders) {
    const QString path = folder + QLatin1Char('/') + theme + QLatin1String("/index.theme");
    {
      const QMutexLocker lock(&mutex);
      // A stored empty value records an earlier read that gave no index; the search moves on to
      // the next theme folder without touching the disk again.
      if (const auto known = read.constFind(path); known != read.constEnd()) {
        if (*known) return *known;
        continue;
      }
    }
    // The file is read with the mutex released, so a slow disk does not block other lookups. Two
    // threads may read the same path; the later insert replaces the earlier one.
    const auto bytes = readRegularFile(path, kMaxIndexBytes);
    std::optional<ThemeIndex> index = bytes ? parseIndex(*bytes) : std::nullopt;
    const QMutexLocker lock(&mutex);
    read.insert(path, index);
    if (index) return index;
  }
  return std::nullopt;
}

struct Entry {
  Directory directory;
  QString path;
};

// When a theme's folder or its icon cache last changed, as installing icons does.
QDateTime changedAt(const QString& themeRoot) {
  // A missing file has an invalid time, which sorts before a valid one, so the maximum is the time
  // of whichever exists.
  return std::max(QFileInfo(themeRoot).lastModified(),
                  QFileInfo(themeRoot + QLatin1String("/icon-theme.cache")).lastModified());
}

// The file names of one theme directory in one theme folder, listed once while the theme
// stays as it was (`stamp`). A theme's directories are many (hicolor names hundreds, most of
// them absent): testing each for every icon name cost thousands of file checks a name.
QSet<QString> filesIn(const QString& themeRoot, const QDateTime& stamp, const QString& directory) {
  struct Listing {
    QDateTime stamp;
    QHash<QString, QSet<QString>> directories;
  };
  static QMutex mutex;
  static QHash<QString, Listing> listings;
  const QMutexLocker lock(&mutex);
  Listing& listing = listings[themeRoot];
  // A new stamp discards the listings of all directories under this root, not just the one asked
  // for.
  if (listing.stamp != stamp) listing = {stamp, {}};
  const auto known = listing.directories.constFind(directory);
  if (known != listing.directories.constEnd()) return *known;
  // An absent directory lists as empty, and that result is cached too, so further names cost no
  // disk access there.
  const QStringList names = QDir(themeRoot + QLatin1Char('/') + directory).entryList(QDir::Files);
  return listing.directories.insert(directory, QSet<QString>(names.begin(), names.end())).value();
}

// Every file of the icon in the theme's directories, PNG before SVG before XPM.
QList<Entry> entriesIn(const ThemeIndex& index, const QString& theme, const QString& iconName,
                       const QStringList& themeFolders) {
  QList<std::pair<QString, QDateTime>> roots;
  for (const QString& folder : themeFolders) {
    const QString root = folder + QLatin1Char('/') + theme;
    roots.push_back({root, changedAt(root)});
  }
  QList<Entry> entries;
  // Directory order outranks theme folder order, which outranks the extension: an XPM in the first
  // directory comes before a PNG in the second.
  for (const Directory& directory : index.directories) {
    for (const auto& [root, stamp] : roots) {
      const QSet<QString> files = filesIn(root, stamp, directory.name);
      for (const QString& extension : kExtensions) {
        if (files.contains(iconName + extension)) {
          entries.push_back({directory, root + QLatin1Char('/') + directory.name +
                                            QLatin1Char('/') + iconName + extension});
        }
      }
    }
  }
  return entries;
}

// Takes the first exact match, else the smallest distance. The strict comparison keeps the earlier
// entry on a tie: for 48, Fixed directories of 32 and 64 both lie 16 away, and the one listed
// first wins.
QString chosen(const QList<Entry>& entries, int size) {
  for (const Entry& entry : entries)
    if (matchesSize(entry.directory, size)) return entry.path;
  int nearest = INT_MAX;
  QString path;
  for (const Entry& entry : entries) {
    if (const int distance = sizeDistance(entry.directory, size); distance < nearest) {
      nearest = distance;
      path = entry.path;
    }
  }
  return path;
}

QString inTheme(const QString& theme, const QString& iconName, int size,
                const QStringList& themeFolders, QStringList& visited) {
  // The visited list is shared by the whole search, so themes that inherit each other cannot
  // recurse forever and no theme is searched twice.
  if (theme.isEmpty() || visited.contains(theme)) return {};
  visited << theme;
  const auto index = themeIndex(theme, themeFolders);
  if (!index) return {};
  if (QString path = chosen(entriesIn(*index, theme, iconName, themeFolders), size);
      !path.isEmpty())
    return path;
  for (const QString& parent : index->inherits) {
    if (QString path = inTheme(parent, iconName, size, themeFolders, visited); !path.isEmpty())
      return path;
  }
  return {};
}

} // namespace

// Threshold bounds are inclusive: size 48 with threshold 2 accepts 46 to 50. A scaled directory
// never matches here, but chosen can still take it by distance.
bool matchesSize(const Directory& directory, int size) {
  if (directory.scale != 1) return false;
  switch (directory.type) {
  case Directory::Type::Fixed:
    return directory.size == size;
  case Directory::Type::Scalable:
    return directory.minSize <= size && size <= directory.maxSize;
  case Directory::Type::Threshold:
    return directory.size - directory.threshold <= size &&
           size <= directory.size + directory.threshold;
  }
  return false;
}

int sizeDistance(const Directory& directory, int size) {
  const int scale = directory.scale;
  switch (directory.type) {
  case Directory::Type::Fixed:
    // Sizes are compared after scaling: 24 at scale 2 is 0 away from 48.
    return std::abs(directory.size * scale - size);
  case Directory::Type::Scalable:
    // With a range of 64 to 256 at scale 1, a size of 40 gives 24, 300 gives 44 and 100 gives 0.
    if (size < directory.minSize * scale) return directory.minSize * scale - size;
    if (size > directory.maxSize * scale) return size - directory.maxSize * scale;
    return 0;
  case Directory::Type::Threshold:
    if (size < (directory.size - directory.threshold) * scale)
      return directory.minSize * scale - size;
    if (size > (directory.size + directory.threshold) * scale)
      return size - directory.maxSize * scale;
    return 0;
  }
  return INT_MAX;
}

QString find(const QString& iconName, int size, const SearchPlaces& places) {
  QString name = iconName;
  for (const QString& extension : kExtensions) {
    if (name.endsWith(extension, Qt::CaseInsensitive)) {
      // One suffix at most is removed: "a.png.svg" becomes "a.png", to which the lookups append
      // each extension again.
      name.chop(extension.size());
      break;
    }
  }
  // A slash would let the name lead out of the searched folder, so such names find nothing, as do
  // empty ones and those starting with a dot.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
    return {};
  QStringList visited;
  QStringList themes = places.themes;
  // Appended even if an earlier theme inherits it; the visited list then makes this second turn
  // return at once.
  themes << kHicolor;
  for (const QString& theme : themes) {
    if (QString path = inTheme(theme, name, size, places.themeFolders, visited); !path.isEmpty())
      return path;
  }
  for (const QString& folder : places.plainFolders) {
    for (const QString& extension : kExtensions) {
      const QString path = folder + QLatin1Char('/') + name + extension;
      if (QFileInfo(path).isFile()) return path;
    }
  }
  return {};
}

} // namespace olvu::ThemeIconFile
