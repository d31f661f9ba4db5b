#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct zip;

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
  // The decompressed part, or nothing when it is missing, unreadable, larger than the entry
  // cap or would take the archive past its total cap.
  std::optional<QByteArray> entry(const QString& name);
  // True once a part was refused for the total cap; the archive then reads no more.
  bool exceededTotal() const { return exceededTotal_; }

private:
  OfficeArchive(zip* archive, Limits limits) : archive_(archive), limits_(limits) {}

  zip* archive_;
  Limits limits_;
  qint64 totalRead_ = 0;
  bool exceededTotal_ = false;
};

// The texts of exactly the elements with this qualified name ("w:t", "a:t", "t"), in
// document order, entities decoded. A malformed document yields the texts read before the
// error.
QStringList xmlElementTexts(const QByteArray& xml, const QString& qualifiedName);

} // namespace olvu
