#pragma once

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

namespace olvu {

// What the file-preview view shows of one file, decoded off the GUI thread: a picture (an
// image, or a PDF's first page), the start of a text, or else the file's details beside its
// type's theme icon.
struct FilePreviewContent {
  enum class Kind { Image, Text, Details };

  // Bounds of what is read and decoded for one preview.
  static constexpr qint64 kMaxImageFileBytes = 268'435'456;
  static constexpr qint64 kMaxPdfFileBytes = 268'435'456;
  static constexpr qint64 kMaxTextBytes = 204'800;
  static constexpr int kMaxPictureSide = 2048;

  Kind kind = Kind::Details;
  QImage image;
  QString text;
  // Details, also known for the other kinds.
  QString name;
  QString kindText; // the MIME type's description
  QString iconName;
  QString genericIconName;
  bool isFolder = false;
  qint64 size = -1; // -1 for folders and unknown sizes
  QDateTime modified;

  // Reads and decodes `path`: any thread. Only regular files are opened, within the bounds
  // above; whatever cannot be shown otherwise gets its details.
  static FilePreviewContent load(const QString& path);
};

} // namespace olvu
