/*
 * Builds a zip in a private staging directory beside the target and moves it into place only once
 * it is complete. Adding entries merely registers sources with libzip; file contents and producers
 * are read when `commit` closes the archive, so whatever they draw on must last until then. The
 * writer keeps the state of each streamed entry for as long as the archive may call it. After
 * `commit`, whatever its outcome, the archive is gone and further additions are refused.
 */
#include "foundation/zip/zip_writer.h"

#include "foundation/zip/zip_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olvu {
namespace {

Error zipFailure(const QString& text) {
  Error error = Error::file(kFileWriteUnknown, text);
  error.typeName = QStringLiteral("ZipError");
  return error;
}

// Entries state the file type along with the mode: 0100600 is 0x8180, stored shifted as
// 0x81800000. Files added from disk get it too, whatever their own mode.
constexpr zip_uint32_t kFileMode = S_IFREG | 0600;
// libzip deflates at zlib's slowest level unless told otherwise, which on long texts and
// markup runs several times slower than the fastest for a few percent of size.
constexpr zip_uint32_t kDeflateLevel = 1;
constexpr zip_uint32_t kDirectoryMode = S_IFDIR | 0700;

// Puts `from` at `to`; with `replace` false an existing `to` is an error (EEXIST) and stays.
int moveIntoPlace(const QByteArray& from, const QByteArray& to, bool replace) {
  if (replace) return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
  // Check and move are one step here, so a target that appeared since `create` looked is still
  // kept.
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
    return 0;
  // Only these two codes lead to the fallback; any other, EEXIST included, is the final answer.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the no-replace rename: a hard link fails on an existing name too.
  if (::link(from.constData(), to.constData()) != 0) return errno;
  ::unlink(from.constData());
  return 0;
}

} // namespace

// The state libzip's function source works on: the producer and the rest of its last piece.
struct ZipWriter::Stream {
  ZipWriter* owner = nullptr;
  Producer producer;
  std::optional<qint64> size;
  // A view into the producer's memory, which must stay valid until the producer is called again.
  QByteArrayView pending;
  bool ended = false;
  zip_error_t error{};

  // libzip drives this through commands, with `state` being the `Stream` given to
  // `source_function`. A result of -1 reports failure, and the details are then fetched through
  // ZIP_SOURCE_ERROR.
  static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    auto* self = static_cast<Stream*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
      // Only the callback's own state is reset; the producer is not rewound, so it serves one
      // pass.
      self->pending = {};
      self->ended = false;
      return 0;
    case ZIP_SOURCE_READ: {
      zip_uint64_t written = 0;
      auto* out = static_cast<char*>(data);
      // Fills the buffer across pieces: for a length of 10 and pieces of 4 and 8 bytes, 4 and then
      // 6 are copied and 2 stay pending for the next read. Fewer bytes than asked come back only
      // at the end.
      while (written < length && !self->ended) {
        if (self->pending.isEmpty()) {
          auto next = self->producer();
          if (!next) {
            // The first producer error wins; libzip itself sees only EIO, and `commit` returns the
            // original.
            if (!self->owner->producerError_) self->owner->producerError_ = next.error();
            libzip().error_set(&self->error, ZIP_ER_READ, EIO);
            return -1;
          }
          if (next->isEmpty()) {
            self->ended = true;
            break;
          }
          self->pending = *next;
        }
        const auto take = std::min<zip_uint64_t>(length - written,
                                                 static_cast<zip_uint64_t>(self->pending.size()));
        std::memcpy(out + written, self->pending.data(), take);
        self->pending = self->pending.sliced(static_cast<qsizetype>(take));
        written += take;
      }
      return static_cast<zip_int64_t>(written);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      libzip().stat_init(st);
      // Without the flag libzip treats the size as unknown rather than 0.
      if (self->size) {
        st->size = static_cast<zip_uint64_t>(*self->size);
        st->valid |= ZIP_STAT_SIZE;
      }
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return libzip().error_to_data(&self->error, data, length);
    case ZIP_SOURCE_FREE:
      return 0; // owned by the writer
    case ZIP_SOURCE_SUPPORTS:
      return libzip().source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                 ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                                 -1);
    default:
      libzip().error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
    }
  }
};

std::expected<std::unique_ptr<ZipWriter>, Error> ZipWriter::create(const QString& targetPath,
                                                                   Existing existing) {
  if (ZipLibrary::get() == nullptr)
    return std::unexpected(zipFailure(targetPath + QStringLiteral(": libzip is unavailable")));
  const QFileInfo target(targetPath);
  // An early answer only; `moveIntoPlace` decides again at commit.
  if (existing == Existing::Refuse && target.exists())
    return std::unexpected(Error::posix(EEXIST, targetPath));
  // Next to the target so that the final rename stays on one file system. For b.zip in /a the name
  // is "/a/.b.zip." plus six characters that `mkdtemp` fills in, creating the directory with mode
  // 0700.
  QByteArray pattern = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") +
                                         target.fileName() + QStringLiteral(".XXXXXX"));
  if (::mkdtemp(pattern.data()) == nullptr)
    return std::unexpected(Error::posix(errno, target.absolutePath()));
  const QString stagingDir = QFile::decodeName(pattern);
  const QString stagingFile = stagingDir + QStringLiteral("/archive.zip");
  int code = 0;
  zip* archive =
      libzip().open(QFile::encodeName(stagingFile).constData(), ZIP_CREATE | ZIP_EXCL, &code);
  if (archive == nullptr) {
    zip_error_t error;
    libzip().error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(libzip().error_strerror(&error));
    libzip().error_fini(&error);
    QDir(stagingDir).removeRecursively();
    return std::unexpected(zipFailure(targetPath + QStringLiteral(": ") + text));
  }
  return std::unique_ptr<ZipWriter>(
      new ZipWriter(archive, targetPath, stagingDir, stagingFile, existing));
}

ZipWriter::ZipWriter(zip* archive, QString target, QString stagingDir, QString stagingFile,
                     Existing existing)
    : archive_(archive), target_(std::move(target)), stagingDir_(std::move(stagingDir)),
      stagingFile_(std::move(stagingFile)), existing_(existing) {}

ZipWriter::~ZipWriter() {
  cleanUp();
}

// Can run twice, since each step clears what it released. The archive is discarded while the
// `streams_` it points into still exist.
void ZipWriter::cleanUp() {
  if (archive_ != nullptr) libzip().discard(archive_);
  archive_ = nullptr;
  if (!stagingDir_.isEmpty()) QDir(stagingDir_).removeRecursively();
  stagingDir_.clear();
}

// Must run before `cleanUp`, which drops the archive that holds the reason.
Error ZipWriter::failure(const QString& what) const {
  return zipFailure(what + QStringLiteral(": ") +
                    (archive_ ? QString::fromUtf8(libzip().strerror(archive_)) : QString()));
}

std::expected<void, Error> ZipWriter::added(qint64 index, const QString& name, Compression method) {
  if (index < 0) return std::unexpected(failure(name));
  const auto at = static_cast<zip_uint64_t>(index);
  if (libzip().set_file_compression(archive_, at,
                                    method == Compression::Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                    method == Compression::Store ? 0 : kDeflateLevel) != 0 ||
      libzip().file_set_external_attributes(archive_, at, 0, ZIP_OPSYS_UNIX, kFileMode << 16) != 0)
    return std::unexpected(failure(name));
  return {};
}

std::expected<void, Error> ZipWriter::addDirectory(const QString& name) {
  if (archive_ == nullptr) return std::unexpected(zipFailure(name));
  // A trailing slash is what marks a directory entry: "docs" becomes "docs/".
  QString entry = name.endsWith(QLatin1Char('/')) ? name : name + QLatin1Char('/');
  const zip_int64_t index =
      libzip().dir_add(archive_, entry.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
  if (index < 0 ||
      libzip().file_set_external_attributes(archive_, static_cast<zip_uint64_t>(index), 0,
                                            ZIP_OPSYS_UNIX, kDirectoryMode << 16) != 0)
    return std::unexpected(failure(name));
  return {};
}

std::expected<void, Error> ZipWriter::addBytes(const QString& name, QByteArray bytes,
                                               Compression method) {
  // Shared ownership keeps the bytes at one address however the producer is moved or copied, so
  // the view stays valid.
  auto owned = std::make_shared<QByteArray>(std::move(bytes));
  bool given = false;
  const qint64 size = owned->size();
  return addStream(
      name,
      [owned, given]() mutable -> std::expected<QByteArrayView, Error> {
        // The first call hands over everything, the second an empty view, which means the end.
        if (std::exchange(given, true)) return QByteArrayView();
        return QByteArrayView(*owned);
      },
      method, size);
}

std::expected<void, Error> ZipWriter::addFile(const QString& name, const QString& path,
                                              Compression method) {
  if (archive_ == nullptr) return std::unexpected(zipFailure(name));
  zip_source_t* source = libzip().source_file(archive_, QFile::encodeName(path).constData(), 0, -1);
  if (source == nullptr) return std::unexpected(failure(path));
  const zip_int64_t index =
      libzip().file_add(archive_, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // `file_add` takes over the source only on success.
    libzip().source_free(source);
    return std::unexpected(failure(name));
  }
  return added(index, name, method);
}

std::expected<void, Error> ZipWriter::addStream(const QString& name, Producer producer,
                                                Compression method, std::optional<qint64> size) {
  if (archive_ == nullptr) return std::unexpected(zipFailure(name));
  // Heap-allocated because libzip keeps the raw pointer: growing `streams_` moves the owner but
  // not the `Stream`.
  auto stream = std::make_unique<Stream>();
  stream->owner = this;
  stream->producer = std::move(producer);
  stream->size = size;
  libzip().error_init(&stream->error);
  zip_source_t* source = libzip().source_function(archive_, &Stream::callback, stream.get());
  if (source == nullptr) return std::unexpected(failure(name));
  const zip_int64_t index =
      libzip().file_add(archive_, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // Freed while `stream` is still alive, as this calls back with ZIP_SOURCE_FREE.
    libzip().source_free(source);
    return std::unexpected(failure(name));
  }
  // Kept before `added` can fail, because the archive already refers to it.
  streams_.push_back(std::move(stream));
  return added(index, name, method);
}

std::expected<void, Error> ZipWriter::commit() {
  if (archive_ == nullptr) return std::unexpected(zipFailure(target_));
  // Asked before closing, which frees the archive.
  const bool empty = libzip().get_num_entries(archive_, 0) == 0;
  // Producers run inside this call. After a failure the archive still exists, so its message can
  // be read before `cleanUp` discards it.
  if (libzip().close(archive_) != 0) {
    Error error = producerError_ ? *producerError_ : failure(target_);
    cleanUp();
    return std::unexpected(error);
  }
  // A successful close has freed it; clearing the pointer stops `cleanUp` from discarding it
  // again.
  archive_ = nullptr;
  const QByteArray staged = QFile::encodeName(stagingFile_);
  if (empty) {
    // libzip writes no file for an archive without entries: its end record alone is one.
    static const char kEndRecord[22] = {'P', 'K', 5, 6};
    QFile file(stagingFile_);
    if (!file.open(QIODevice::WriteOnly) || file.write(kEndRecord, sizeof kEndRecord) != 22) {
      cleanUp();
      return std::unexpected(Error::posix(EIO, target_));
    }
  }
  // Set before the move, so the new archive never appears under the target's name with wider
  // access.
  if (::chmod(staged.constData(), 0600) != 0) {
    // Saved first, as removing the staging directory may change errno.
    const int error = errno;
    cleanUp();
    return std::unexpected(Error::posix(error, target_));
  }
  if (const int error =
          moveIntoPlace(staged, QFile::encodeName(target_), existing_ == Existing::Replace)) {
    cleanUp();
    return std::unexpected(Error::posix(error, target_));
  }
  cleanUp();
  return {};
}

} // namespace olvu
