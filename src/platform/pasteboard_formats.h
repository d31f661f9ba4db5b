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
// The offered text target to read, the most faithful first: UTF8_STRING, text/plain in UTF-8,
// in UTF-16, in another or no charset, COMPOUND_TEXT, TEXT, STRING (Latin-1). Charset names
// are matched in any case. Empty when none is offered.
QString preferredTextType(const QStringList& offered);
// Decodes text of an X11 text target (for TEXT, pass the type the owner answered with):
// STRING is Latin-1, COMPOUND_TEXT is ISO 2022, text/plain follows its charset (UTF-16 by its
// byte-order mark, else by where the zero bytes of ASCII stand), everything else is UTF-8. A
// trailing NUL, which some owners send, is dropped.
QString decodeText(const QString& type, const QByteArray& bytes);

} // namespace olvu::PasteboardFormats
