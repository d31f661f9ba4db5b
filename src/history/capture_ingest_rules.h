#pragma once

#include "model/clipboard_item.h"
#include "model/clipboard_snapshot.h"

#include <QDateTime>
#include <QSet>

#include <functional>
#include <utility>

namespace olvu {

// The pure decisions of capture ingest.
namespace CaptureIngestRules {

using LinkDetector = std::function<std::optional<QString>(const QString& text)>;

// A text carried as its bytes alone (a copy, see ClipboardSnapshot) is decoded into the new
// item below this size; from it on the item leaves its text null and the store writes the
// text from the bytes, so a large copy never exists as UTF-16 on its way to the store.
constexpr qsizetype kDecodedTextBytes = 1024 * 1024;

// A text or link capture whose text is only white space and line breaks.
bool isBlankText(const ClipboardSnapshot& snapshot);
// A clipboard capture whose non-empty source id is blacklisted (screenshots never are).
bool shouldIgnoreBlacklistedSnapshot(const ClipboardSnapshot& snapshot,
                                     const QSet<QString>& blacklistedBundleIDs);
// A text that is one web address becomes a link (no file path or bookmark); everything else
// passes unchanged. The flag says whether the capture is formatted (never, today).
std::pair<ClipboardSnapshot, bool> prepareSnapshot(const ClipboardSnapshot& snapshot,
                                                   const LinkDetector& detectLink);
// A new history item for a prepared capture.
ClipboardItem makeItem(const ClipboardSnapshot& prepared, bool isFormatted, const QDateTime& now);
// Refreshes the stored item that has the capture's hash: time, source and hash always; the
// content for text, link and code; a new path and bookmark for a file; rich text when given.
// The item's text-like payloads must be loaded.
void applyDuplicateRefresh(ClipboardItem& item, const ClipboardSnapshot& prepared,
                           const QDateTime& now);
// An image by the path's lower-cased extension.
bool isImageFilePath(const std::optional<QString>& path);

} // namespace CaptureIngestRules
} // namespace olvu
