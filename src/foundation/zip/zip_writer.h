#pragma once

#include "foundation/error.h"

#include <QByteArray>
#include <QString>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

struct zip;

namespace olvu {

// Writes a new zip file. Nothing appears at the target until `commit()` succeeds: libzip
// writes into a private folder (0700) beside the target, the finished file gets mode 0600
// (whatever the umask) and is renamed onto the target, so a failure leaves an existing file as
// it was and no partial archive. Entries of more than 4 GiB, or of unknown size, get Zip64
// records. Deflated entries use zlib's fastest level.
class ZipWriter {
public:
  enum class Compression { Store, Deflate };
  enum class Existing { Replace, Refuse }; // Refuse: EEXIST when the target exists at commit

  // Hands out the next piece of an entry's bytes; an empty view ends the entry, an error
  // fails the whole archive. Called from `commit()`, while libzip writes the entry.
  using Producer = std::function<std::expected<QByteArrayView, Error>()>;

  static std::expected<std::unique_ptr<ZipWriter>, Error> create(const QString& targetPath,
                                                                 Existing existing);
  ~ZipWriter(); // discards what was not committed
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  std::expected<void, Error> addDirectory(const QString& name);
  std::expected<void, Error> addBytes(const QString& name, QByteArray bytes, Compression method);
  std::expected<void, Error> addFile(const QString& name, const QString& path, Compression method);
  // An entry whose bytes `producer` gives while the archive is written; `size`, when known,
  // spares the Zip64 record a small entry of unknown size would get.
  std::expected<void, Error> addStream(const QString& name, Producer producer, Compression method,
                                       std::optional<qint64> size = {});

  // Writes the archive and puts it in place. The writer is spent afterwards.
  std::expected<void, Error> commit();

  const QString& targetPath() const { return target_; }

private:
  struct Stream;
  ZipWriter(zip* archive, QString target, QString stagingDir, QString stagingFile,
            Existing existing);
  std::expected<void, Error> added(qint64 index, const QString& name, Compression method);
  Error failure(const QString& what) const;
  void cleanUp();

  zip* archive_;
  QString target_;
  QString stagingDir_;
  QString stagingFile_;
  Existing existing_;
  std::vector<std::unique_ptr<Stream>> streams_;
  std::optional<Error> producerError_; // the first error a producer gave during commit
};

} // namespace olvu
