/*
 * Builds the entries of the share menu for a payload and places the menu near the pointer. The
 * payload's MIME type selects the applications offered.
 */
#include "quickpaste/commands/share_menu.h"

#include "platform/desktop_exec.h"
#include "platform/desktop_file_index.h"

#include <QMimeDatabase>

#include <algorithm>

namespace olvu {

QString sharePayloadMimeType(const SharePayload& payload) {
  switch (payload.kind) {
  case SharePayload::Kind::File:
    return QMimeDatabase().mimeTypeForFile(payload.filePath).name();
  case SharePayload::Kind::Link:
    // The scheme is lowercased and made into the handler type that desktop entries use to declare
    // links.
    return QStringLiteral("x-scheme-handler/") + payload.url.scheme().toLower();
  case SharePayload::Kind::Text:
    return QStringLiteral("text/plain");
  case SharePayload::Kind::None:
    break;
  }
  return {};
}

QList<ShareMenuEntry> shareMenuEntries(const SharePayload& payload, const QString& mailTitle,
                                       const DesktopFileIndex& applications,
                                       bool mailComposerInstalled, bool terminalInstalled) {
  if (payload.kind == SharePayload::Kind::None) return {};
  QList<ShareMenuEntry> entries;
  // Mail comes first and needs both the composer and an application that handles mailto.
  if (mailComposerInstalled &&
      !applications.handling(QStringLiteral("x-scheme-handler/mailto")).isEmpty())
    entries.append({mailTitle, QStringLiteral("xdg-email"), payload.mailArguments()});
  const std::optional<QString> argument = payload.applicationArgument();
  // Without an argument to hand over, no application can be offered, but a mail entry already
  // added stays.
  if (!argument) return entries;
  for (const DesktopEntry* app : applications.handling(sharePayloadMimeType(payload))) {
    if (app->terminal && !terminalInstalled) continue;
    // An Exec line the desktop-entry rules refuse starts nothing.
    auto expanded = desktopStartArguments(*app, *argument);
    if (!expanded) continue;
    QStringList arguments = std::move(*expanded);
    // The first expanded word is the program; what remains are its arguments.
    const QString program = arguments.takeFirst();
    entries.append({app->name, program, arguments});
  }
  return entries;
}

// Keeps each coordinate at least the inset away from both edges. If the content is shorter than
// two insets, the upper limit is raised to the inset, which pins the menu there.
QPoint shareMenuPosition(const QPoint& pointer, const QRect& content) {
  const auto inside = [](int at, int origin, int length) {
    return origin + std::min(std::max(at - origin, kShareMenuInset),
                             std::max(length - kShareMenuInset, kShareMenuInset));
  };
  return {inside(pointer.x(), content.x(), content.width()),
          inside(pointer.y(), content.y(), content.height())};
}

} // namespace olvu
