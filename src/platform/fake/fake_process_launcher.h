#pragma once

#include "platform/process_launcher.h"

#include <QList>

namespace olvu {

// Records what it was asked to start and open; `succeeds` decides the answers.
class FakeProcessLauncher final : public ProcessLauncher {
public:
  struct Start {
    QString program;
    QStringList arguments;
    QString workingDirectory;
    bool operator==(const Start&) const = default;
  };
  bool startDetached(const QString& program, const QStringList& arguments,
                     const QString& workingDirectory) override {
    started.append({program, arguments, workingDirectory});
    return succeeds;
  }
  bool openWithDefaultApplication(const QString& path) override {
    opened.append(path);
    return succeeds;
  }
  QList<Start> started;
  QStringList opened;
  bool succeeds = true;
};

} // namespace olvu
