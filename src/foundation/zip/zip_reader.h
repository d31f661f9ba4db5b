#pragma once

#include "foundation/error.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct zip;
struct zip_file;

namespace olvu {

// One entry of a zip's central directory, as the directory states it. The sizes and the CRC
// are claims: reads check what actually inflates against them.
struct ZipEntry {
  QString name;
  qint64 index = 0;
  qint64 size = 0;           // uncompressed, as declared
  qint64 compressedSize = 0; // as declared
  quint32 crc = 0;
  int method = 0; // ZIP_CM_STORE (0), ZIP_CM_DEFLATE (8), ...
  bool encrypted = false;
  std::optional<quint32> unixMode; // st_mode bits when the entry was made on a Unix system
  bool isDirectory() const { return name.endsWith(QLatin1Char('/')); }
  bool isSymlink() const;
};

// What a read of one entry is allowed: the entry may inflate to at most `maxBytes`, and once
// past `ratioFloorBytes` to at most `maxRatio` times its compressed size (0: no ratio cap).
struct ZipReadLimits {
  qint64 maxBytes = 256LL * 1024 * 1024;
  qint64 ratioFloorBytes = 16LL * 1024 * 1024;
  qint64 maxRatio = 1000;
};

// One entry being read, a piece at a time, under the checks of `ZipReader` (below).
class ZipEntryStream {
public:
  ~ZipEntryStream();
  ZipEntryStream(const ZipEntryStream&) = delete;
  ZipEntryStream& operator=(const ZipEntryStream&) = delete;
  // Up to `capacity` bytes; 0 at the (checked) end of the entry.
  std::expected<qint64, Error> read(char* into, qint64 capacity);

private:
  friend class ZipReader;
  ZipEntryStream(zip_file* file, const ZipEntry& entry, const ZipReadLimits& limits)
      : file_(file), entry_(entry), limits_(limits) {}
  zip_file* file_;
  ZipEntry entry_;
  ZipReadLimits limits_;
  qint64 read_ = 0;
};

// Read-only access to a zip file on disk. Only regular files are opened (a FIFO or device
// handed over as an archive cannot stall us). libzip checks an entry's CRC but not that it
// inflates to the size its directory declares, so every read is held to that size and to the
// caller's limits, and a short or long entry is an error.
class ZipReader {
public:
  // Errors carry libzip's own text ("Not a zip archive", "Premature end of file"...) for the
  // logs, typeName "ZipError"; `openRefusal` tells what kind of refusal it was, so callers can
  // say it in their own words. An archive holding one name twice (which libzip refuses without
  // saying which) has that name as its description, read from the central directory.
  static std::expected<std::unique_ptr<ZipReader>, Error> open(const QString& path);
  enum class OpenRefusal { NotAnArchive, DuplicateEntry, Damaged, Other };
  static OpenRefusal openRefusal(const Error& error);
  // The first name the central directory of the zip file at `path` holds twice (bounded reads;
  // none for Zip64 directories or when nothing repeats).
  static std::optional<QString> duplicateEntryName(const QString& path);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Every entry in directory order. Names are UTF-8 when flagged so, else guessed by libzip.
  const std::vector<ZipEntry>& entries() const { return entries_; }
  static bool isDuplicateEntryRefusal(const Error& error);
  // The index of the first entry called exactly `name`.
  std::optional<qint64> indexOf(const QString& name) const;

  // Opens the entry for reading piece by piece.
  std::expected<std::unique_ptr<ZipEntryStream>, Error> openEntry(qint64 index,
                                                                  const ZipReadLimits& limits);
  // Inflates the entry a chunk at a time into `consume`, which returns whether it wants more
  // (stopping early is no error). Fails when the entry cannot be opened or inflated, breaks
  // a limit, or ends short of or beyond its declared size or CRC.
  std::expected<void, Error> streamEntry(qint64 index, const ZipReadLimits& limits,
                                         const std::function<bool(QByteArrayView)>& consume);
  // The whole entry.
  std::expected<QByteArray, Error> readEntry(qint64 index, const ZipReadLimits& limits);

private:
  explicit ZipReader(zip* archive);

  zip* archive_;
  std::vector<ZipEntry> entries_;
};

} // namespace olvu
