#pragma once

#include "quickpaste/commands/share_payload.h"

#include <QList>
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
// goes to the mail composer only. Empty for an empty payload.
QList<ShareMenuEntry> shareMenuEntries(const SharePayload& payload, const QString& mailTitle,
                                       const DesktopFileIndex& applications);

// The type the applications are looked up by: a file's type by its name and bytes, a link's
// URL scheme handler, plain text.
QString sharePayloadMimeType(const SharePayload& payload);

} // namespace olvu
