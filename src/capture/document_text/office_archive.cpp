#include "capture/document_text/office_archive.h"

#include "foundation/regular_file.h"

#include <QXmlStreamReader>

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

std::optional<QByteArray> OfficeArchive::entry(const QString& name) {
  if (exceededTotal_) return std::nullopt;
  const QByteArray encoded = name.toUtf8();
  zip_file_t* file = zip_fopen(archive_, encoded.constData(), 0);
  if (file == nullptr) return std::nullopt;
  // The sizes in the archive's directory can lie; the cap is applied to what inflates.
  QByteArray bytes;
  constexpr qint64 chunk = 256 * 1024;
  bool failed = false;
  while (true) {
    if (bytes.size() > limits_.maxEntryBytes) {
      failed = true;
      break;
    }
    if (totalRead_ + bytes.size() > limits_.maxTotalBytes) {
      exceededTotal_ = true;
      failed = true;
      break;
    }
    const qsizetype old = bytes.size();
    bytes.resize(old + chunk);
    const zip_int64_t got = zip_fread(file, bytes.data() + old, chunk);
    if (got < 0) {
      failed = true;
      break;
    }
    bytes.resize(old + got);
    if (got == 0) break;
  }
  zip_fclose(file);
  totalRead_ += bytes.size();
  if (failed) return std::nullopt;
  return bytes;
}

QStringList xmlElementTexts(const QByteArray& xml, const QString& qualifiedName) {
  QStringList texts;
  QXmlStreamReader reader(xml);
  while (!reader.atEnd()) {
    if (reader.readNext() == QXmlStreamReader::StartElement &&
        reader.qualifiedName() == qualifiedName) {
      const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
      if (reader.hasError()) break;
      texts.append(text);
    }
  }
  return texts;
}

} // namespace olvu
