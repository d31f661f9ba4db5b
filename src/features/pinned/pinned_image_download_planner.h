#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QString>

#include <functional>
#include <optional>

namespace olvu {

// The names a pinned image is saved under. Pure.
namespace PinnedImageDownloadPlanner {

// Path separators (/ : \) become "-", control characters "_", outer blanks go (may be empty).
QString sanitizeFilename(const QString& name);
// "PinnedImage-" + the GMT time stamp (yyyyMMddHHmmss) + ".png".
QString defaultFilename(const QDateTime& now);
// The sanitised name, ".png" added when it has no extension; the default name when nothing
// usable is left ("." and ".." included). At most 255 bytes in UTF-8.
QString suggestedFilename(const std::optional<QString>& name, const QDateTime& now);
// `name` in `folder` unless a file of that name is there: then " (2)", " (3)", ... before the
// extension, the first free one. `exists` answers for a full path.
QString uniqueFilename(const QString& name, const std::function<bool(const QString&)>& exists,
                       const QDir& folder);

} // namespace PinnedImageDownloadPlanner
} // namespace olvu
