#pragma once

#include "quickpaste/commands/share_payload.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

namespace olvu {

class DesktopFileIndex;

// One entry of the share menu: what it says and the program it starts (an argument list,
// never a shell line).
struct ShareMenuEntry {
  QString title;
  QString program;
  QStringList arguments;
  bool operator==(const ShareMenuEntry&) const = default;
};

// The share menu of a payload: the mail composer first, then the applications whose desktop
// files say they open the payload's type, started with the file or the link. A plain text
// goes to the mail composer only. The mail composer is offered only when it is installed
// (`mailComposerInstalled`: xdg-email is on the path) and a desktop file handles "mailto"
// links: without a mail client it would start and do nothing. An application that needs a
// terminal starts inside the terminal emulator, and is offered only when that is installed
// (`terminalInstalled`). Empty for an empty payload, and when the desktop offers nothing for
// it.
QList<ShareMenuEntry> shareMenuEntries(const SharePayload& payload, const QString& mailTitle,
                                       const DesktopFileIndex& applications,
                                       bool mailComposerInstalled, bool terminalInstalled);

// The type the applications are looked up by: a file's type by its name and bytes, a link's
// URL scheme handler, plain text.
QString sharePayloadMimeType(const SharePayload& payload);

// Where the share menu opens, in screen coordinates: at the pointer, held 12 px inside the
// panel's `content` rectangle (a pointer on the edge or outside moves in; a panel narrower
// than 24 px puts it 12 px in from the left or top).
inline constexpr int kShareMenuInset = 12;
QPoint shareMenuPosition(const QPoint& pointer, const QRect& content);

} // namespace olvu
