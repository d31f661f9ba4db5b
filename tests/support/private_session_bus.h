#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace olvu::test {

struct PrivateSessionBusRun {
  int exitCode = -1;
  QString output; // standard output and error
};

// True when dbus-run-session is installed; tests on a private bus skip themselves otherwise.
bool hasPrivateSessionBus();

// Runs this test program again, limited to the tests of `gtestFilter`, on a session bus of
// its own (dbus-run-session) with `environment` (the bus address is the new bus's). The bus
// starts on demand only the services whose files lie in `serviceFolder` (none when empty);
// its configuration is written into `configFolder`.
PrivateSessionBusRun runOnPrivateSessionBus(const QString& gtestFilter,
                                            QProcessEnvironment environment,
                                            const QString& configFolder,
                                            const QString& serviceFolder = {});

} // namespace olvu::test
