#pragma once

#include <QString>
#include <QStringList>

namespace olvu::ThemeIconFile {

// One folder of an icon theme, as its index.theme describes it.
struct Directory {
  enum class Type { Fixed, Scalable, Threshold };
  QString name; // "48x48/apps"
  int size = 0;
  int scale = 1;
  Type type = Type::Threshold;
  int minSize = 0;
  int maxSize = 0;
  int threshold = 2;
};

// Whether icons of `directory` are drawn at `size` unscaled.
bool matchesSize(const Directory& directory, int size);
// How far the directory's sizes lie from `size` (0 when it matches).
int sizeDistance(const Directory& directory, int size);

// Where icons are looked for: the themes in order of preference (the user's theme, its
// fallback; each brings the themes it inherits, and "hicolor" comes last), the folders that
// hold themes, and the folders of plain icon files.
struct SearchPlaces {
  QStringList themes;
  QStringList themeFolders;
  QStringList plainFolders;
};

// The file of the icon named `iconName` for drawing at `size`: in the first theme that has
// the icon, the file of a directory drawn at that size or else of the nearest one; then the
// plain folders. A name with an icon file's extension is looked for without it. Empty when
// no file has it. Reads only index.theme files and file names; any thread.
QString find(const QString& iconName, int size, const SearchPlaces& places);

} // namespace olvu::ThemeIconFile
