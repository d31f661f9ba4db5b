#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace olvu::PasteboardFormats {

// The local file paths of a text/uri-list (comments and non-file URLs skipped).
QStringList filePathsFromUriList(const QByteArray& bytes);
// The local file paths of x-special/gnome-copied-files ("copy" or "cut", then one URL a line).
QStringList filePathsFromGnomeCopiedFiles(const QByteArray& bytes);
QByteArray uriListFromFilePaths(const QStringList& paths);
QByteArray gnomeCopiedFilesFromFilePaths(const QStringList& paths);
// Decodes text of an X11 text target: STRING is Latin-1, everything else UTF-8. A trailing
// NUL, which some owners send, is dropped.
QString decodeText(const QString& type, const QByteArray& bytes);

} // namespace olvu::PasteboardFormats
