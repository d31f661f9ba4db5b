#pragma once

#include "model/content_enums.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace olvu {

// The one way to find a file item's file: its bookmark, then its stored path, then the
// path that older versions kept in the item's content.
namespace ClipboardFileResolver {

// The path kept in a file item's content: the content as UTF-8, trimmed, when it holds a
// "/". Other content types, undecodable bytes or no "/" give none.
std::optional<QString> legacyFilePath(const QByteArray& content, ClipboardContentType type);

// The path to show: the bookmark's path; else the stored path or the legacy path when
// something exists there; else the stored path as it is; else the legacy path.
std::optional<QString> preferredDisplayPath(const std::optional<QString>& filePath,
                                            const std::optional<QByteArray>& fileBookmarkData,
                                            const QByteArray& content, ClipboardContentType type);

// The file URL: the bookmark's; else the stored path or the legacy path when something
// exists there; else none.
std::optional<QUrl> resolvedFileURL(const std::optional<QString>& filePath,
                                    const std::optional<QByteArray>& fileBookmarkData,
                                    const QByteArray& content, ClipboardContentType type);

} // namespace ClipboardFileResolver
} // namespace olvu
