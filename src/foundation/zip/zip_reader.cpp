/*
 * Reads zip archives through libzip while treating the directory's sizes as unproven. Opening
 * turns libzip's error codes into type names that later tell refusals apart, and copies the
 * central directory into a list whose positions are libzip's entry indexes. Whole and piecewise
 * reads both go through one entry stream, which compares the running byte count with the declared
 * size and the caller's limits after each piece. Only the search for a repeated name parses the
 * file's bytes directly, since it serves archives libzip refuses to open.
 */
#include "foundation/zip/zip_reader.h"

#include "foundation/regular_file.h"
#include "foundation/zip/zip_library.h"

#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

namespace olvu {
namespace {

Error zipFailure(FileErrorCode code, const QString& text) {
  Error error = Error::file(code, text);
  error.typeName = QStringLiteral("ZipError");
  return error;
}

// The text belongs to the error object, so it is copied into a QString before `error_fini`
// releases it.
QString libzipText(int code) {
  zip_error_t error;
  libzip().error_init_with_code(&error, code);
  const QString text = QString::fromUtf8(libzip().error_strerror(&error));
  libzip().error_fini(&error);
  return text;
}

} // namespace

bool ZipEntry::isSymlink() const {
  return unixMode && S_ISLNK(*unixMode);
}

std::expected<std::unique_ptr<ZipReader>, Error> ZipReader::open(const QString& path) {
  if (ZipLibrary::get() == nullptr)
    return std::unexpected(zipFailure(kFileReadUnknown, QStringLiteral("libzip is unavailable")));
  const int fd = openRegularFileForReading(path);
  if (fd < 0) return std::unexpected(Error::posix(errno ? errno : EINVAL, path));
  int code = 0;
  // On success the archive owns the descriptor and closes it. ZIP_CHECKCONS asks for libzip's
  // stricter consistency checks, so damage they find is refused here instead of during a later
  // read.
  zip* archive = libzip().fdopen(fd, ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (archive == nullptr) {
    ::close(fd); // zip_fdopen takes the descriptor only on success
    Error error = zipFailure(kFileReadUnknown, libzipText(code));
    switch (code) {
    case ZIP_ER_NOZIP:
      error.typeName = QStringLiteral("ZipNotAnArchive");
      break;
    case ZIP_ER_EXISTS:
      error.typeName = QStringLiteral("ZipDuplicateEntry");
      error.description = duplicateEntryName(path).value_or(QString());
      break;
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_CRC:
    case ZIP_ER_COMPNOTSUPP:
      error.typeName = QStringLiteral("ZipDamaged");
      break;
    default:
      break;
    }
    return std::unexpected(error);
  }
  return std::unique_ptr<ZipReader>(new ZipReader(archive));
}

bool ZipReader::isDuplicateEntryRefusal(const Error& error) {
  return error.typeName == QLatin1String("ZipDuplicateEntry");
}

// Matches the type names `open` assigns, so the strings must agree in both places; libzip codes
// without a name of their own keep "ZipError" and end as `Other`.
ZipReader::OpenRefusal ZipReader::openRefusal(const Error& error) {
  if (error.typeName == QLatin1String("ZipNotAnArchive")) return OpenRefusal::NotAnArchive;
  if (isDuplicateEntryRefusal(error)) return OpenRefusal::DuplicateEntry;
  if (error.typeName == QLatin1String("ZipDamaged")) return OpenRefusal::Damaged;
  return OpenRefusal::Other;
}

std::optional<QString> ZipReader::duplicateEntryName(const QString& path) {
  const int fd = openRegularFileForReading(path);
  if (fd < 0) return std::nullopt;
  const auto readAt = [fd](qint64 offset, qint64 length) {
    QByteArray bytes(length, Qt::Uninitialized);
    const ssize_t got = ::pread(fd, bytes.data(), size_t(length), off_t(offset));
    bytes.resize(got > 0 ? got : 0);
    return bytes;
  };
  const auto u16 = [](const QByteArray& b, qsizetype at) {
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8;
  };
  const auto u32 = [&](const QByteArray& b, qsizetype at) {
    return u16(b, at) | u16(b, at + 2) << 16;
  };
  std::optional<QString> found;
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    // The end record: 22 bytes and a comment of up to 64 KiB, at the end of the file.
    const qint64 tail = std::min<qint64>(st.st_size, 22 + 0xFFFF);
    const QByteArray end = readAt(st.st_size - tail, tail);
    // Searched backwards from the last possible position, past any comment; a file under 22 bytes
    // starts below zero and skips the search.
    qsizetype at = end.size() - 22;
    while (at >= 0 &&
           !(end[at] == 'P' && end[at + 1] == 'K' && end[at + 2] == 5 && end[at + 3] == 6))
      --at;
    constexpr qint64 kMaxDirectoryBytes = 256 << 20;
    // Offset 16 holds the directory's start and offset 12 its size. An all-ones start marks Zip64,
    // and the cap of 256 MiB bounds what is allocated on the record's word.
    if (at >= 0 && u32(end, at + 16) != 0xFFFFFFFFu && u32(end, at + 12) <= kMaxDirectoryBytes) {
      const QByteArray directory = readAt(u32(end, at + 16), u32(end, at + 12));
      QSet<QByteArray> names;
      // Each header is 46 fixed bytes, then name, extra field and comment: a 5-byte name with a
      // 4-byte extra and no comment moves `p` on by 55. The bounds test must come before the
      // signature is read.
      for (qsizetype p = 0; p + 46 <= directory.size() && u32(directory, p) == 0x02014b50u;) {
        const qsizetype nameLength = u16(directory, p + 28);
        const QByteArray name = directory.mid(p + 46, nameLength);
        if (names.contains(name)) {
          found = QString::fromUtf8(name);
          break;
        }
        names.insert(name);
        p += 46 + nameLength + u16(directory, p + 30) + u16(directory, p + 32);
      }
    }
  }
  ::close(fd);
  return found;
}

// An entry is stored even when its stat fails, so position and libzip index stay equal, which
// `openEntry` relies on. A negative count leaves the list empty.
ZipReader::ZipReader(zip* archive) : archive_(archive) {
  const zip_int64_t count = libzip().get_num_entries(archive_, 0);
  entries_.reserve(static_cast<size_t>(std::max<zip_int64_t>(count, 0)));
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    libzip().stat_init(&st);
    ZipEntry entry;
    entry.index = i;
    if (libzip().stat_index(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &st) == 0) {
      // Fields libzip does not mark valid keep their defaults; an unknown size stays 0, so any
      // content in that entry later fails as a mismatch.
      if (st.valid & ZIP_STAT_NAME) entry.name = QString::fromUtf8(st.name);
      if (st.valid & ZIP_STAT_SIZE) entry.size = static_cast<qint64>(st.size);
      if (st.valid & ZIP_STAT_COMP_SIZE) entry.compressedSize = static_cast<qint64>(st.comp_size);
      if (st.valid & ZIP_STAT_CRC) entry.crc = st.crc;
      if (st.valid & ZIP_STAT_COMP_METHOD) entry.method = st.comp_method;
      if (st.valid & ZIP_STAT_ENCRYPTION_METHOD)
        entry.encrypted = st.encryption_method != ZIP_EM_NONE;
    }
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // Unix hosts keep st_mode in the upper 16 bits: 0x81A40000 gives 0x81A4, which is 0100644.
    if (libzip().file_get_external_attributes(archive_, static_cast<zip_uint64_t>(i), 0, &opsys,
                                              &attributes) == 0 &&
        opsys == ZIP_OPSYS_UNIX)
      entry.unixMode = attributes >> 16;
    entries_.push_back(std::move(entry));
  }
}

ZipReader::~ZipReader() {
  libzip().discard(archive_);
}

std::optional<qint64> ZipReader::indexOf(const QString& name) const {
  for (const ZipEntry& entry : entries_)
    if (entry.name == name) return entry.index;
  return std::nullopt;
}

std::expected<std::unique_ptr<ZipEntryStream>, Error>
ZipReader::openEntry(qint64 index, const ZipReadLimits& limits) {
  if (index < 0 || index >= static_cast<qint64>(entries_.size()))
    return std::unexpected(zipFailure(kFileReadNoSuchFile, QStringLiteral("No such entry")));
  const ZipEntry& entry = entries_[static_cast<size_t>(index)];
  // The declared size is enough to refuse on, since `ZipEntryStream::read` fails once the entry
  // yields more than it declares.
  if (entry.size > limits.maxBytes)
    return std::unexpected(
        zipFailure(kFileReadUnknown, entry.name + QStringLiteral(": too large")));
  zip_file_t* file = libzip().fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (file == nullptr)
    return std::unexpected(
        zipFailure(kFileReadUnknown, entry.name + QStringLiteral(": ") +
                                         QString::fromUtf8(libzip().strerror(archive_))));
  return std::unique_ptr<ZipEntryStream>(new ZipEntryStream(file, entry, limits));
}

ZipEntryStream::~ZipEntryStream() {
  libzip().fclose(file_);
}

// With a declared size of 10, the first call asks for at most 11 bytes: 11 received is an error,
// 10 is accepted, and the next call asks for 1 and must get 0. `capacity` must be above 0, since
// reading nothing before the declared end counts as a short entry.
std::expected<qint64, Error> ZipEntryStream::read(char* into, qint64 capacity) {
  // What inflates is counted against the directory's size, so a lying directory cannot make
  // us inflate more than it declared (libzip only checks the CRC, at the end); asking for one
  // byte more than is left shows a long entry.
  const qint64 want = std::min(capacity, entry_.size - read_ + 1);
  const zip_int64_t got = libzip().fread(file_, into, static_cast<zip_uint64_t>(want));
  if (got < 0)
    return std::unexpected(
        zipFailure(kFileReadUnknown,
                   entry_.name + QStringLiteral(": ") +
                       QString::fromUtf8(libzip().error_strerror(libzip().file_get_error(file_)))));
  if (got == 0 && read_ != entry_.size)
    return std::unexpected(
        zipFailure(kFileReadUnknown, entry_.name + QStringLiteral(": size mismatch")));
  read_ += got;
  if (read_ > entry_.size)
    return std::unexpected(
        zipFailure(kFileReadUnknown, entry_.name + QStringLiteral(": size mismatch")));
  // With the default limits, 20,000 compressed bytes may grow to 20,000,000; for 10,000 the ratio
  // allows 10,000,000, but nothing is refused before the 16 MiB floor.
  if (limits_.maxRatio > 0 && read_ > limits_.ratioFloorBytes &&
      read_ > limits_.maxRatio * std::max<qint64>(entry_.compressedSize, 1))
    return std::unexpected(
        zipFailure(kFileReadUnknown, entry_.name + QStringLiteral(": compression ratio")));
  return got;
}

std::expected<void, Error>
ZipReader::streamEntry(qint64 index, const ZipReadLimits& limits,
                       const std::function<bool(QByteArrayView)>& consume) {
  auto stream = openEntry(index, limits);
  if (!stream) return std::unexpected(stream.error());
  constexpr qint64 kChunkBytes = 256 * 1024;
  QByteArray chunk(kChunkBytes, Qt::Uninitialized);
  while (true) {
    auto got = (*stream)->read(chunk.data(), kChunkBytes);
    if (!got) return std::unexpected(got.error());
    // Stopping early also skips the size and CRC checks of what was not read. The chunk is reused,
    // so the view holds only during the call.
    if (*got == 0 || !consume(QByteArrayView(chunk.constData(), *got))) return {};
  }
}

std::expected<QByteArray, Error> ZipReader::readEntry(qint64 index, const ZipReadLimits& limits) {
  QByteArray bytes;
  // Reserves no more than the limit whatever the directory claims; a bad index falls through to
  // `openEntry`, which reports it.
  if (index >= 0 && index < static_cast<qint64>(entries_.size()))
    bytes.reserve(std::min(entries_[static_cast<size_t>(index)].size, limits.maxBytes));
  auto streamed = streamEntry(index, limits, [&](QByteArrayView chunk) {
    bytes.append(chunk);
    return true;
  });
  if (!streamed) return std::unexpected(streamed.error());
  return bytes;
}

} // namespace olvu
