#pragma once

#include <QString>
#include <QStringList>

namespace olvu {

// Starts programs the user asked for, detached from Olvu: always a program and its
// argument list, never a command line for a shell.
class ProcessLauncher {
public:
  virtual ~ProcessLauncher() = default;
  // False when the program could not be started. `workingDirectory` empty: Olvu's own.
  virtual bool startDetached(const QString& program, const QStringList& arguments,
                             const QString& workingDirectory) = 0;
  // Opens a file or folder with the desktop's default application for it.
  virtual bool openWithDefaultApplication(const QString& path) = 0;
};

} // namespace olvu
