#include "capture/document_text/office_archive.h"

#include "foundation/regular_file.h"

#include <zip.h>

#include <unistd.h>

namespace olvu {

std::unique_ptr<OfficeArchive> OfficeArchive::open(const QString& path, Limits limits) {
  const int fd = openRegularFileForReading(path);
  if (fd < 0) return nullptr;
  int error = 0;
  zip* archive = zip_fdopen(fd, ZIP_RDONLY, &error);
  if (archive == nullptr) {
    ::close(fd); // zip_fdopen takes the descriptor only on success
    return nullptr;
  }
  return std::unique_ptr<OfficeArchive>(new OfficeArchive(archive, limits));
}

OfficeArchive::~OfficeArchive() {
  zip_discard(archive_);
}

QStringList OfficeArchive::entryNames() const {
  QStringList names;
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    if (const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS))
      names.append(QString::fromUtf8(name));
  }
  return names;
}

bool OfficeArchive::streamEntry(const QString& name,
                                const std::function<bool(QByteArrayView)>& consume) {
  if (exceededTotal_) return false;
  const QByteArray encoded = name.toUtf8();
  zip_file_t* file = zip_fopen(archive_, encoded.constData(), 0);
  if (file == nullptr) return false;
  // The sizes in the archive's directory can lie; the caps are applied to what inflates.
  constexpr qsizetype kChunkBytes = 256 * 1024;
  QByteArray chunk(kChunkBytes, Qt::Uninitialized);
  qint64 read = 0;
  bool ok = true;
  while (true) {
    const zip_int64_t got = zip_fread(file, chunk.data(), kChunkBytes);
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    read += got;
    if (read > limits_.maxEntryBytes) {
      ok = false;
      break;
    }
    if (totalRead_ + read > limits_.maxTotalBytes) {
      exceededTotal_ = true;
      ok = false;
      break;
    }
    if (!consume(QByteArrayView(chunk.constData(), got))) break;
  }
  zip_fclose(file);
  totalRead_ += read;
  return ok;
}

void XmlElementTextReader::addData(QByteArrayView chunk,
                                   const std::function<void(const QString&)>& onText) {
  if (failed_) return;
  reader_.addData(chunk.toByteArray());
  while (true) {
    const QXmlStreamReader::TokenType token = reader_.readNext();
    if (reader_.hasError()) {
      // A premature end only means the rest is in the next chunk.
      failed_ = reader_.error() != QXmlStreamReader::PrematureEndOfDocumentError;
      return;
    }
    switch (token) {
    case QXmlStreamReader::StartElement:
      if (depth_ > 0) {
        ++depth_; // the texts of child elements count as the element's
      } else if (reader_.qualifiedName() == name_) {
        depth_ = 1;
        text_.clear();
      }
      break;
    case QXmlStreamReader::EndElement:
      if (depth_ > 0 && --depth_ == 0) onText(std::exchange(text_, QString()));
      break;
    case QXmlStreamReader::Characters:
      if (depth_ > 0) text_ += reader_.text();
      break;
    case QXmlStreamReader::EndDocument:
      return;
    default:
      break;
    }
  }
}

} // namespace olvu
