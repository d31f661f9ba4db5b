#pragma once

#include "platform/process_launcher.h"

namespace olvu {

// QProcess::startDetached; files are opened by the desktop's opener (xdg-open).
class QtProcessLauncher final : public ProcessLauncher {
public:
  bool startDetached(const QString& program, const QStringList& arguments,
                     const QString& workingDirectory) override;
  bool openWithDefaultApplication(const QString& path) override;
};

} // namespace olvu
