#include "platform/linux/qt_process_launcher.h"

#include <QProcess>

namespace olvu {

bool QtProcessLauncher::startDetached(const QString& program, const QStringList& arguments,
                                      const QString& workingDirectory) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
  process.setStandardInputFile(QProcess::nullDevice());
  return process.startDetached();
}

bool QtProcessLauncher::openWithDefaultApplication(const QString& path) {
  // "--" is not understood by xdg-open; an absolute path can never read as an option.
  if (!path.startsWith(QLatin1Char('/'))) return false;
  return startDetached(QStringLiteral("xdg-open"), {path}, {});
}

} // namespace olvu
