#pragma once

#include "foundation/zip/zip_reader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <functional>
#include <memory>
#include <utility>

namespace olvu {

// Read-only access to the parts of an office document (a zip archive), guarded against zip
// bombs: each part is read up to a decompressed-size cap, and the parts read from one
// archive together up to a total cap. Entry names are only compared, never used as paths.
class OfficeArchive {
public:
  struct Limits {
    qint64 maxEntryBytes = 32 * 1024 * 1024;
    qint64 maxTotalBytes = 96 * 1024 * 1024;
  };

  // Nothing when the file is not a readable regular file or not a zip archive.
  static std::unique_ptr<OfficeArchive> open(const QString& path, Limits limits);
  ~OfficeArchive();

  // Entry names in the archive's order.
  QStringList entryNames() const;
  // Inflates the part a chunk at a time and hands each chunk to `consume`, which returns
  // whether it wants more. False when the part is missing or unreadable, grows past the entry
  // cap or takes the archive past its total cap; what was handed over of it is then to be
  // dropped. A part is never held whole.
  bool streamEntry(const QString& name, const std::function<bool(QByteArrayView)>& consume);
  // True once a part was refused for the total cap; the archive then reads no more.
  bool exceededTotal() const { return exceededTotal_; }

private:
  OfficeArchive(std::unique_ptr<ZipReader> archive, Limits limits)
      : archive_(std::move(archive)), limits_(limits) {}

  std::unique_ptr<ZipReader> archive_;
  Limits limits_;
  qint64 totalRead_ = 0;
  bool exceededTotal_ = false;
};

// The texts of exactly the elements with one qualified name ("w:t", "a:t", "t"), in document
// order, entities decoded, read from a document handed over in chunks. Once the document is
// malformed, nothing more comes (the texts read before the error stand).
class XmlElementTextReader {
public:
  explicit XmlElementTextReader(QString qualifiedName) : name_(std::move(qualifiedName)) {}
  // Reads what `chunk` adds; the text of every element it completes goes to `onText`.
  void addData(QByteArrayView chunk, const std::function<void(const QString&)>& onText);

private:
  QString name_;
  QXmlStreamReader reader_;
  QString text_;
  int depth_ = 0; // inside a wanted element: its nesting depth
  bool failed_ = false;
};

} // namespace olvu
