/*
 * Turns one pasteboard change into a snapshot: the first copied file, else an image when there is
 * no text, else the text. Files and text come from the contents handed in, while an image is read
 * from the live pasteboard, so its change count is compared again around each slow step. Small
 * images are decoded and encoded here, and large ones pass through as copied, to be encoded later
 * by `encodeCopiedImage` under the same rules. Each snapshot carries a content hash, from which
 * the key for spotting repeats is made.
 */
#include "capture/clipboard_monitor.h"

#include "capture/image_decoding.h"
#include "capture/raster_image_encoding.h"
#include "model/clipboard_content_hashing.h"
#include "platform/file_bookmark.h"
#include "platform/system_log.h"

#include <QFileInfo>
#include <QLocale>

namespace olvu {
namespace {

// An empty bundle id or name leaves its field unset instead of storing an empty string; the
// deduplication key then falls back to "unknown" for the id.
void fillSource(ClipboardSnapshot& snapshot, const std::optional<RunningApplication>& source) {
  if (!source) return;
  if (!source->bundleId().isEmpty()) snapshot.appBundleId = source->bundleId();
  if (!source->name().isEmpty()) snapshot.appName = source->name();
}

} // namespace

std::optional<ClipboardSnapshot>
ClipboardMonitor::buildSnapshot(Pasteboard& pasteboard, int changeCount,
                                const PasteboardContents& contents,
                                const std::optional<RunningApplication>& sourceApplication,
                                bool compressImages, const std::atomic<bool>* cancelled) {
  if (auto file = parseFileURLSnapshot(contents, sourceApplication)) return file;
  // Any non-empty string wins over an image, so text offered together with a picture of itself is
  // kept as text.
  if ((!contents.string || contents.string->isEmpty()) && canReadImage(contents)) {
    const auto image =
        readImageFromGeneralPasteboard(pasteboard, changeCount, compressImages, cancelled);
    // No fall back to text here: the string is known to be missing or empty, so
    // `parseTextSnapshot` would give nothing either.
    if (!image || image->bytes.isEmpty()) return std::nullopt;
    std::optional<QString> bundleId;
    std::optional<QString> appName;
    if (sourceApplication && !sourceApplication->bundleId().isEmpty()) {
      bundleId = sourceApplication->bundleId();
    }
    if (sourceApplication && !sourceApplication->name().isEmpty()) {
      appName = sourceApplication->name();
    }
    ClipboardSnapshot snapshot = makeImageSnapshot(image->bytes, bundleId, appName);
    // When this is set, the content, the size text and the hash all describe the copied bytes, not
    // the encoding made from them later.
    snapshot.imageEncodingDeferred = image->encodingDeferred;
    return snapshot;
  }
  return parseTextSnapshot(contents, sourceApplication);
}

std::optional<ClipboardSnapshot>
ClipboardMonitor::parseFileURLSnapshot(const PasteboardContents& contents,
                                       const std::optional<RunningApplication>& sourceApplication) {
  if (contents.filePaths.isEmpty()) return std::nullopt;
  const QString path = contents.filePaths.first(); // further files are ignored
  ClipboardSnapshot snapshot;
  // The content is the path, not the file's bytes, and so is what gets hashed below: a file copied
  // again after an edit keeps its hash.
  snapshot.content = path.toUtf8();
  snapshot.contentType = ClipboardContentType::File;
  snapshot.plainText = QFileInfo(path).fileName();
  snapshot.filePath = path;
  const QByteArray bookmark = makeFileBookmark(path);
  // A failed bookmark is only logged; the snapshot still goes out with its path and no bookmark
  // data.
  if (bookmark.isEmpty()) {
    SystemLog::error(QStringLiteral("capture"),
                     QStringLiteral("创建 security-scoped bookmark 失败: %1").arg(path));
  } else {
    snapshot.fileBookmarkData = bookmark;
  }
  fillSource(snapshot, sourceApplication);
  snapshot.contentHash = ClipboardContentHashing::bytesHash(snapshot.content);
  snapshot.origin = ClipboardCaptureOrigin::Clipboard;
  return snapshot;
}

std::optional<ClipboardSnapshot>
ClipboardMonitor::parseTextSnapshot(const PasteboardContents& contents,
                                    const std::optional<RunningApplication>& sourceApplication) {
  if (!contents.string || contents.string->isEmpty()) return std::nullopt;
  ClipboardSnapshot snapshot;
  // The text exactly as read, not trimmed, kept once: as its UTF-8 (plainText stays null).
  snapshot.content = contents.string->toUtf8();
  snapshot.contentType = ClipboardContentType::Text;
  if (contents.richText && !contents.richText->isEmpty()) snapshot.richTextData = contents.richText;
  fillSource(snapshot, sourceApplication);
  // Only the plain string is hashed, so the same text with different formatting has the same hash
  // and counts as a repeat.
  snapshot.contentHash = ClipboardContentHashing::stableTextHash(*contents.string);
  snapshot.origin = ClipboardCaptureOrigin::Clipboard;
  return snapshot;
}

ClipboardSnapshot ClipboardMonitor::makeImageSnapshot(const QByteArray& data,
                                                      const std::optional<QString>& bundleId,
                                                      const std::optional<QString>& appName) {
  ClipboardSnapshot snapshot;
  snapshot.content = data;
  snapshot.contentType = ClipboardContentType::Image;
  // 245,300 bytes give "Image · 245 KB".
  snapshot.plainText = QStringLiteral("Image · ") + fileSizeText(data.size());
  snapshot.appBundleId = bundleId;
  snapshot.appName = appName;
  snapshot.contentHash = ClipboardContentHashing::bytesHash(data);
  snapshot.origin = ClipboardCaptureOrigin::Clipboard;
  return snapshot;
}

bool ClipboardMonitor::canReadImage(const PasteboardContents& contents) {
  return !preferredImageTypes(contents.types).isEmpty();
}

namespace {

// The first readable image of the pasteboard: kept as copied when `keepsCopiedBytes` says so
// or, with `deferLarge`, when it has more than kInlineEncodingPixels; else decoded and encoded.
std::optional<ClipboardMonitor::CopiedImage> readImage(Pasteboard& pasteboard,
                                                       int expectedChangeCount, bool compress,
                                                       bool deferLarge,
                                                       const std::atomic<bool>* cancelled) {
  // The build may have waited in the queue since its change was seen. Once the count has moved,
  // the pasteboard holds another copy, whose image must not be recorded under this change's
  // source.
  if (pasteboard.changeCount() != expectedChangeCount) return std::nullopt;
  const QStringList types = preferredImageTypes(pasteboard.state().contents.types);
  for (const QString& type : types) {
    const auto data = pasteboard.readData(type, expectedChangeCount);
    // The monitor may be gone (a quit abandons a slow read): the pasteboard is not touched
    // again.
    if (cancelled && cancelled->load()) return std::nullopt;
    // A moved count ends the whole read, since every remaining type would belong to the newer
    // copy. Missing, empty or undecodable data only moves on to the next type.
    if (pasteboard.changeCount() != expectedChangeCount) return std::nullopt;
    if (!data || data->isEmpty()) continue;
    const std::optional<QSize> size = ImageDecoding::announcedSize(*data);
    if (!size) continue;
    // The header is the check of bytes kept as copied; cards and text recognition decode them
    // scaled later.
    if (ClipboardMonitor::keepsCopiedBytes(type, *data, *size)) return {{*data, false}};
    // Widened before multiplying, as 50,000 × 50,000 does not fit an int. The limit itself is
    // still encoded here: 1000 × 1000 is encoded at once, 1001 × 1000 is deferred.
    if (deferLarge &&
        qint64(size->width()) * size->height() > ClipboardMonitor::kInlineEncodingPixels)
      return {{*data, true}};
    const auto image = ImageDecoding::decode(*data);
    if (!image) continue;
    if (pasteboard.changeCount() != expectedChangeCount) return std::nullopt;
    auto encoded = ClipboardMonitor::encodeImage(*image, *data, compress, cancelled);
    // `encodeImage` gives nothing only when cancelled, as it otherwise falls back to the copied
    // bytes; trying another type would be wasted work.
    if (!encoded) return std::nullopt;
    return {{std::move(*encoded), false}};
  }
  return std::nullopt;
}

} // namespace

std::optional<ClipboardMonitor::CopiedImage>
ClipboardMonitor::readImageFromGeneralPasteboard(Pasteboard& pasteboard, int expectedChangeCount,
                                                 bool compress,
                                                 const std::atomic<bool>* cancelled) {
  return readImage(pasteboard, expectedChangeCount, compress, true, cancelled);
}

std::optional<QByteArray>
ClipboardMonitor::readEncodedImageFromGeneralPasteboard(Pasteboard& pasteboard,
                                                        int expectedChangeCount, bool compress,
                                                        const std::atomic<bool>* cancelled) {
  // Without deferral the flag in the result is always false, so the bytes alone tell the caller
  // everything.
  auto image = readImage(pasteboard, expectedChangeCount, compress, false, cancelled);
  if (!image) return std::nullopt;
  return std::move(image->bytes);
}

std::optional<QByteArray> ClipboardMonitor::encodeCopiedImage(const QByteArray& copied,
                                                              bool compress,
                                                              const std::atomic<bool>* cancelled) {
  const std::optional<QSize> size = ImageDecoding::announcedSize(copied);
  if (!size) return std::nullopt;
  // No pasteboard type comes with the bytes here, so it is worked out from the bytes themselves.
  if (keepsCopiedBytes(RasterImageEncoding::contentType(copied).value_or(QString()), copied, *size))
    return copied;
  const auto image = ImageDecoding::decode(copied);
  if (!image) return std::nullopt;
  return encodeImage(*image, copied, compress, cancelled);
}

bool ClipboardMonitor::keepsCopiedBytes(const QString& type, const QByteArray& data,
                                        const QSize& size) {
  const qint64 pixels = qint64(size.width()) * size.height();
  // Either the announced type or the bytes are enough to count as HEIC, so such data offered under
  // another type is still kept as it is.
  if (isHeicType(type) || ImageDecoding::isHeif(data) || pixels > ImageDecodeOptions{}.maxPixels)
    return true;
  // Judged by the leading bytes, not by `type`, so the answer is the same for a fresh read and for
  // a later encoding.
  const bool jpeg = data.startsWith(QByteArray("\xff\xd8\xff", 3));
  return jpeg && pixels > RasterImageEncoding::kMaxHeicPixels;
}

std::optional<QByteArray> ClipboardMonitor::encodeImage(const QImage& image,
                                                        const QByteArray& original, bool compress,
                                                        const std::atomic<bool>* cancelled) {
  // A re-encoding is never kept when it is larger than the bytes as copied (a photo copied as
  // JPEG or WebP usually is smaller than any re-encoding of it).
  const qint64 copiedBytes = original.size();
  if (compress) {
    if (auto heic =
            RasterImageEncoding::heicData(image, RasterImageEncoding::kCaptureHeicQuality)) {
      // A HEIC result settles it, and PNG is not tried even when the HEIC is too large: for a 300
      // KB original, a 320 KB HEIC gives back the original, while one of exactly 300 KB is kept.
      return heic->size() <= copiedBytes ? *heic : original;
    }
  }
  // The HEIC encoding is not handed the flag, so a cancellation during it is first noticed here,
  // before the PNG starts.
  if (cancelled && cancelled->load()) return std::nullopt;
  if (auto png = RasterImageEncoding::pngData(image, copiedBytes, cancelled)) return *png;
  // No PNG can mean a cancellation or simply no usable result. The flag tells them apart: the
  // first gives nothing, the second the copied bytes.
  if (cancelled && cancelled->load()) return std::nullopt;
  return original;
}

// The key joins kind, source application and hash, so the same text copied from two applications
// is not a repeat. Text and links share a prefix, so the kind given to a string does not hide a
// repeat.
QString ClipboardMonitor::snapshotDeduplicationKey(const ClipboardSnapshot& snapshot) {
  QString prefix;
  switch (snapshot.contentType) {
  case ClipboardContentType::Text:
  case ClipboardContentType::Link:
    prefix = QStringLiteral("text:");
    break;
  case ClipboardContentType::Image:
    prefix = QStringLiteral("image:");
    break;
  case ClipboardContentType::Code:
    prefix = QStringLiteral("code:");
    break;
  case ClipboardContentType::File:
    prefix = QStringLiteral("file:");
    break;
  }
  QString key = prefix + snapshot.appBundleId.value_or(QStringLiteral("unknown")) +
                QLatin1Char(':') + snapshot.contentHash;
  if (snapshot.contentType == ClipboardContentType::File) {
    // The path also goes into the key, with the file name in its place when no path is set.
    key += QLatin1Char(':') + snapshot.filePath.value_or(snapshot.plainText);
  }
  return key;
}

QString ClipboardMonitor::fileSizeText(qint64 bytes) {
  // Decimal multiples, as file sizes are shown: whole KB, one decimal for MB, two for GB.
  const QLocale locale;
  // The unit is chosen from the exact byte count, before rounding: 999 stays "999 bytes", 1,000
  // becomes "1 KB" and 12,340,000 becomes "12.3 MB". Separators follow the default locale, so this
  // text is for display and not for parsing.
  if (bytes < 1000) return QStringLiteral("%1 bytes").arg(locale.toString(bytes));
  if (bytes < 1'000'000) {
    return QStringLiteral("%1 KB").arg(locale.toString(qRound64(double(bytes) / 1e3)));
  }
  if (bytes < 1'000'000'000) {
    return QStringLiteral("%1 MB").arg(locale.toString(double(bytes) / 1e6, 'f', 1));
  }
  return QStringLiteral("%1 GB").arg(locale.toString(double(bytes) / 1e9, 'f', 2));
}

} // namespace olvu
