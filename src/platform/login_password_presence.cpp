/*
 * Sorts the status line that passwd printed into usable, missing or unknown; it runs nothing
 * itself.
 */
#include "platform/login_password_presence.h"

#include <QStringList>

namespace olvu {

LoginPasswordPresence loginPasswordPresenceFromPasswdStatus(const QString& output,
                                                            const QString& user) {
  const QStringList fields =
      output.trimmed().section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // The size check comes first, since the tests after it read the first two fields.
  if (fields.size() < 2 || user.isEmpty() || fields[0] != user)
    return LoginPasswordPresence::Unknown;
  if (fields[1] == QLatin1String("P")) return LoginPasswordPresence::Usable;
  if (fields[1] == QLatin1String("L") || fields[1] == QLatin1String("NP"))
    return LoginPasswordPresence::Missing;
  return LoginPasswordPresence::Unknown;
}

} // namespace olvu
