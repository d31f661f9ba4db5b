/*
 * Streams the inflated parts of a zip archive under size caps and picks element texts out of XML
 * that arrives in chunks. OfficeArchive keeps a running byte total across streamEntry calls, so
 * the parts read earlier reduce what later ones may take. XmlElementTextReader keeps its parser
 * state between addData calls, so one reader serves one part, fed in order.
 */
#include "capture/document_text/office_archive.h"

namespace olvu {

std::unique_ptr<OfficeArchive> OfficeArchive::open(const QString& path, Limits limits) {
  auto archive = ZipReader::open(path);
  if (!archive) return nullptr;
  return std::unique_ptr<OfficeArchive>(new OfficeArchive(std::move(*archive), limits));
}

OfficeArchive::~OfficeArchive() = default;

QStringList OfficeArchive::entryNames() const {
  QStringList names;
  for (const ZipEntry& entry : archive_->entries())
    names.append(entry.name);
  return names;
}

bool OfficeArchive::streamEntry(const QString& name,
                                const std::function<bool(QByteArrayView)>& consume) {
  if (exceededTotal_) return false;
  const std::optional<qint64> index = archive_->indexOf(name);
  if (!index) return false;
  // The caps apply to what inflates (the reader holds it to the directory's size as well).
  ZipReadLimits limits;
  limits.maxBytes = limits_.maxEntryBytes;
  limits.maxRatio = 0;
  qint64 read = 0;
  bool overTotal = false;
  auto streamed = archive_->streamEntry(*index, limits, [&](QByteArrayView chunk) {
    read += chunk.size();
    // Tested before `consume` sees the chunk, so nothing past the total is handed over. With 90
    // MiB read earlier and a 96 MiB cap, this part is stopped beyond 6 MiB.
    if (totalRead_ + read > limits_.maxTotalBytes) {
      overTotal = true;
      return false;
    }
    return consume(chunk);
  });
  // Counts the bytes of failed and abandoned parts too, since inflating them cost the same work.
  totalRead_ += read;
  if (overTotal) exceededTotal_ = true;
  return streamed.has_value() && !overTotal;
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
      // A child inside a wanted element moves the depth 1, 2, 1, 0, so the text goes out once, at
      // the outer end tag.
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
