#include "history/capture_ingest_rules.h"

#include "history/time_ordered_item_id.h"
#include "model/link_detection.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace olvu::CaptureIngestRules {

namespace {

// Whether the text is white space only, read from its UTF-8 where only the bytes were kept.
// Decoded a slice at a time up to the first visible character: a copied text almost always
// shows one within its first bytes, and a long text without ASCII (Chinese with full-width
// punctuation) is never decoded whole on the GUI thread to learn that.
bool isBlank(const ClipboardSnapshot& snapshot) {
  // A view: trimming a copy would copy the whole of a large text ending in a newline.
  if (!snapshot.plainText.isNull()) return QStringView(snapshot.plainText).trimmed().isEmpty();
  constexpr qsizetype kSlice = 4096;
  // An initial byte-order mark is kept, as the whole decoding of the text keeps it.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  const QByteArrayView bytes(snapshot.content);
  for (qsizetype at = 0; at < bytes.size(); at += kSlice) {
    const QString slice = decoder.decode(bytes.sliced(at, std::min(kSlice, bytes.size() - at)));
    for (const QChar c : slice) {
      if (!c.isSpace()) return false;
    }
  }
  // White space throughout (rare beyond a few bytes): the whole decoding decides, so bytes
  // cut short inside a character count as the visible replacement they decode to.
  return QStringView(snapshot.text()).trimmed().isEmpty();
}

// A link is at most LinkDetection::kMaxLinkLength UTF-16 units, each at most three bytes of
// UTF-8: a text carried as more bytes is never a link, and it is not decoded to ask.
constexpr qsizetype kLinkCandidateBytes = 3 * LinkDetection::kMaxLinkLength;

} // namespace

bool isBlankText(const ClipboardSnapshot& snapshot) {
  const bool textLike = snapshot.contentType == ClipboardContentType::Text ||
                        snapshot.contentType == ClipboardContentType::Link;
  return textLike && isBlank(snapshot);
}

bool shouldIgnoreBlacklistedSnapshot(const ClipboardSnapshot& snapshot,
                                     const QSet<QString>& blacklistedBundleIDs) {
  return snapshot.origin == ClipboardCaptureOrigin::Clipboard && snapshot.appBundleId &&
         !snapshot.appBundleId->isEmpty() && blacklistedBundleIDs.contains(*snapshot.appBundleId);
}

std::pair<ClipboardSnapshot, bool> prepareSnapshot(const ClipboardSnapshot& snapshot,
                                                   const LinkDetector& detectLink) {
  ClipboardSnapshot prepared = snapshot;
  if (snapshot.contentType == ClipboardContentType::Text && detectLink &&
      (!snapshot.plainText.isNull() || snapshot.content.size() <= kLinkCandidateBytes)) {
    if (std::optional<QString> url = detectLink(snapshot.text())) {
      prepared.contentType = ClipboardContentType::Link;
      prepared.detectedLinkURLString = std::move(url);
      prepared.filePath.reset();
      prepared.fileBookmarkData.reset();
    }
  }
  return {std::move(prepared), false};
}

ClipboardItem makeItem(const ClipboardSnapshot& prepared, bool isFormatted, const QDateTime& now) {
  ClipboardItemValues values;
  values.id = timeOrderedItemId(now);
  values.content = prepared.content;
  values.contentType = prepared.contentType;
  // A large text stays as its bytes (the store writes its text from them); a short one is
  // decoded, so the item handed on holds its text as any item read back does.
  values.plainText =
      prepared.content.size() < kDecodedTextBytes ? prepared.text() : prepared.plainText;
  values.detectedLinkURLString = prepared.detectedLinkURLString;
  values.filePath = prepared.filePath;
  values.fileBookmarkData = prepared.fileBookmarkData;
  values.appBundleId = prepared.appBundleId;
  values.appName = prepared.appName;
  values.timestamp = now;
  values.isFormatted = isFormatted;
  values.contentHash = prepared.contentHash;
  values.richTextData = prepared.richTextData;
  return ClipboardItem(values);
}

void applyDuplicateRefresh(ClipboardItem& item, const ClipboardSnapshot& prepared,
                           const QDateTime& now) {
  item.timestamp = now;
  item.appBundleId = prepared.appBundleId;
  item.appName = prepared.appName;
  item.contentHash = prepared.contentHash;
  switch (prepared.contentType) {
  case ClipboardContentType::Text:
  case ClipboardContentType::Link:
  case ClipboardContentType::Code:
    // Text carried as bytes alone keeps the stored text when the bytes are the same; else
    // the new bytes are the text.
    if (!prepared.plainText.isNull() || item.content != prepared.content)
      item.plainText =
          prepared.content.size() < kDecodedTextBytes ? prepared.text() : prepared.plainText;
    item.content = prepared.content;
    item.contentByteCount = prepared.content.size();
    item.setContentType(prepared.contentType);
    item.detectedLinkURLString = prepared.detectedLinkURLString;
    item.filePath.reset();
    item.fileBookmarkData.reset();
    break;
  case ClipboardContentType::File:
    if (prepared.filePath) item.filePath = prepared.filePath;
    if (prepared.fileBookmarkData && !prepared.fileBookmarkData->isEmpty()) {
      item.fileBookmarkData = prepared.fileBookmarkData;
    }
    item.plainText = prepared.plainText;
    break;
  case ClipboardContentType::Image:
    break;
  }
  if (prepared.richTextData) item.richTextData = prepared.richTextData;
}

bool isImageFilePath(const std::optional<QString>& path) {
  if (!path || path->isEmpty()) return false;
  static const QSet<QString> extensions{"jpg",  "jpeg", "png",  "gif",  "bmp",
                                        "tiff", "tif",  "heic", "heif", "webp"};
  return extensions.contains(QFileInfo(*path).suffix().toLower());
}

} // namespace olvu::CaptureIngestRules
