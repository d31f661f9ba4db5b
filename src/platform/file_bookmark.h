#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace olvu {

// The Linux form of a file bookmark kept with a copied file: the file's URL
// ("file:///home/a/b.txt"), percent-encoded. Capture makes it; the history resolves it when
// a file item is opened, previewed, indexed or pasted.
QByteArray makeFileBookmark(const QString& absolutePath);

// The absolute path a bookmark names, or none when the bytes are not a local file URL with
// an absolute path. Whether anything exists there is not checked.
std::optional<QString> resolveFileBookmark(const QByteArray& bookmark);

} // namespace olvu
