/*
 * Decides from an item's content type, text and file paths which preview suits it. Text-like items
 * go through previewText into link detection, while file items go through previewSourceURL into
 * extension and folder checks. previewKinds combines these answers with two facts its caller
 * supplies, and returns as soon as a kind is settled, leaving the remaining fields at their
 * defaults. Results are not cached, so each call works them out again.
 */
#include "quickpaste/preview/quick_paste_preview_predicates.h"

#include "model/link_detection.h"
#include "preview/quick_look_preview_materializer.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringDecoder>

namespace olvu::QuickPastePreviewPredicates {

namespace {

// Remote URLs are matched on their path alone, so a query after "a.png" does not hide the
// extension.
QMimeType extensionType(const QUrl& url) {
  return QMimeDatabase().mimeTypeForFile(url.isLocalFile() ? url.toLocalFile() : url.path(),
                                         QMimeDatabase::MatchExtension);
}

bool isPdfType(const QMimeType& type) {
  return type.inherits(QStringLiteral("application/pdf"));
}

// Text without a scheme, such as "docs/page", gives nothing even though QUrl accepts it as a
// relative URL.
std::optional<QUrl> parsedWebURL(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  const QUrl url(*text, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty()) return std::nullopt;
  return url;
}

} // namespace

bool isTextPreviewable(const ClipboardItem& item) {
  switch (item.contentType()) {
  case ClipboardContentType::Text:
  case ClipboardContentType::Link:
  case ClipboardContentType::Code:
    return true;
  default:
    return false;
  }
}

bool isPinnableTextOrLinkItem(const ClipboardItem& item) {
  const ClipboardContentType type = item.contentType();
  return type == ClipboardContentType::Text || type == ClipboardContentType::Link;
}

QString previewText(const ClipboardItem& item) {
  if (!item.plainText.isEmpty()) return item.plainText;
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString decoded = decoder.decode(item.content);
  // A single invalid sequence discards the whole text, so binary content yields an empty string
  // instead of replacement characters.
  if (decoder.hasError()) return {};
  return decoded;
}

bool isImageFile(const QUrl& url) {
  const QMimeType type = extensionType(url);
  // The default type is Qt's answer for an unknown extension, so it counts as no match.
  if (!type.isValid() || type.isDefault()) return false;
  return type.name().startsWith(QLatin1String("image/")) && !isPdfType(type);
}

bool isPDFFile(const QUrl& url) {
  const QMimeType type = extensionType(url);
  // A recognised type has the last word; the suffix is compared only when the MIME database does
  // not know the extension.
  if (type.isValid() && !type.isDefault()) return isPdfType(type);
  return QFileInfo(url.path()).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

bool usesEmbeddedLinkPreview(const ClipboardItem& item) {
  switch (item.contentType()) {
  case ClipboardContentType::Link:
    // A stored link is enough here and is not parsed, so previewLinkURL can still come back empty
    // after this returns true.
    if (item.detectedLinkURLString) return true;
    return parsedWebURL(quickPasteDetectedLinkURLString(previewText(item))).has_value();
  case ClipboardContentType::Text:
  case ClipboardContentType::Code: {
    const QString text = previewText(item);
    // Text and code must pass the link-text test as well; a URL detected in them is not sufficient
    // alone.
    return quickPasteIsLinkText(text) &&
           parsedWebURL(quickPasteDetectedLinkURLString(text)).has_value();
  }
  default:
    return false;
  }
}

std::optional<QUrl> previewLinkURL(const ClipboardItem& item) {
  if (!usesEmbeddedLinkPreview(item)) return std::nullopt;
  // A stored link that does not parse falls through to detection in the text.
  if (const std::optional<QUrl> stored = parsedWebURL(item.detectedLinkURLString)) return stored;
  return parsedWebURL(quickPasteDetectedLinkURLString(previewText(item)));
}

std::optional<QUrl> previewSourceURL(const ClipboardItem& item, const QString& cacheDirectory) {
  if (const std::optional<QUrl> cached =
          QuickLookPreviewMaterializer::existingMaterializedFilePreviewURL(item, cacheDirectory))
    return cached;
  return item.resolvedStoredFileURL();
}

PathKind quickLookPathKind(const QUrl& url) {
  const QFileInfo info(url.isLocalFile() ? url.toLocalFile() : url.path());
  // A macOS bundle is a directory on disk but counts as file-like. A path that does not exist also
  // ends up file-like, because isDir is false for it.
  return info.isDir() && !info.isBundle() ? PathKind::Folder : PathKind::FileLike;
}

QuickPastePreviewKinds previewKinds(const ClipboardItem& item, const QString& cacheDirectory,
                                    bool pictureLoads, bool quickLookFileReady) {
  QuickPastePreviewKinds kinds;
  kinds.textPreviewable = isTextPreviewable(item);
  const ClipboardContentType type = item.contentType();
  // For an image item the caller's decode result alone sets customImage; the file checks below are
  // skipped.
  if (type == ClipboardContentType::Image) kinds.customImage = pictureLoads;
  if (type != ClipboardContentType::File) return kinds;
  const std::optional<QUrl> stored = item.resolvedStoredFileURL();
  const std::optional<QUrl> source = previewSourceURL(item, cacheDirectory);
  // Either a materialized copy or a stored file is enough to keep the item from counting as
  // missing.
  kinds.fileMissing = !stored && !source;
  // pictureLoads counts only if the source's extension names an image. When both hold, the picture
  // wins and the folder and Quick Look fields stay unset.
  kinds.customImage = source && isImageFile(*source) && pictureLoads;
  if (kinds.customImage) return kinds;
  // The folder test looks at the stored file, not at a materialized copy. It is true only for an
  // existing directory, which is why folderExists can take the same value.
  kinds.folder = stored && quickLookPathKind(*stored) == PathKind::Folder;
  kinds.folderExists = kinds.folder;
  kinds.quickLookOrPdf = !kinds.folder && source.has_value();
  kinds.quickLookFileReady = quickLookFileReady;
  return kinds;
}

} // namespace olvu::QuickPastePreviewPredicates
