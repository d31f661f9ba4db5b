#include "quickpaste/commands/share_menu.h"

#include "platform/desktop_file_index.h"

#include <QMimeDatabase>
#include <QRegularExpression>

#include <algorithm>

namespace olvu {

QString sharePayloadMimeType(const SharePayload& payload) {
  switch (payload.kind) {
  case SharePayload::Kind::File:
    return QMimeDatabase().mimeTypeForFile(payload.filePath).name();
  case SharePayload::Kind::Link:
    return QStringLiteral("x-scheme-handler/") + payload.url.scheme().toLower();
  case SharePayload::Kind::Text:
    return QStringLiteral("text/plain");
  case SharePayload::Kind::None:
    break;
  }
  return {};
}

QList<ShareMenuEntry> shareMenuEntries(const SharePayload& payload, const QString& mailTitle,
                                       const DesktopFileIndex& applications) {
  if (payload.kind == SharePayload::Kind::None) return {};
  QList<ShareMenuEntry> entries{{mailTitle, QStringLiteral("xdg-email"), payload.mailArguments()}};
  const std::optional<QString> argument = payload.applicationArgument();
  if (!argument) return entries;
  for (const DesktopEntry* app : applications.handling(sharePayloadMimeType(payload))) {
    QStringList arguments = desktopEntryLaunchArguments(*app, *argument);
    if (arguments.isEmpty()) continue;
    // An Exec line without a field code never receives the file: pass it at the end.
    const bool takesArgument =
        std::any_of(app->execArguments.begin(), app->execArguments.end(), [](const QString& arg) {
          return arg.contains(QRegularExpression(QStringLiteral("%[fFuU]")));
        });
    if (!takesArgument) arguments.append(*argument);
    const QString program = arguments.takeFirst();
    entries.append({app->name, program, arguments});
  }
  return entries;
}

} // namespace olvu
