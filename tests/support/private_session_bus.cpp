/*
 * Runs this same test executable again under dbus-run-session, with a bus configuration written
 * for that run. The configuration file is completed and closed first, then the child is started
 * with the given test filter, and its exit code and combined output are returned.
 */
#include "support/private_session_bus.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace olvu::test {

bool hasPrivateSessionBus() {
  return !QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty();
}

PrivateSessionBusRun runOnPrivateSessionBus(const QString& gtestFilter,
                                            QProcessEnvironment environment,
                                            const QString& configFolder,
                                            const QString& serviceFolder) {
  // Drops the caller's bus address; dbus-run-session sets the new bus's address for the program it
  // starts.
  environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  QFile config(configFolder + QStringLiteral("/bus.conf"));
  config.open(QIODevice::WriteOnly);
  config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
               "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
               "<auth>EXTERNAL</auth>");
  // Without a servicedir element the bus knows no service files and so starts nothing on demand.
  if (!serviceFolder.isEmpty())
    config.write("<servicedir>" + serviceFolder.toUtf8() + "</servicedir>");
  // Lets every client own names, send to others and eavesdrop, which a test needs to play a
  // service or watch traffic.
  config.write("<policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy></busconfig>\n");
  // Closing flushes the buffered text, so the daemon reads a complete file.
  config.close();
  QProcess child;
  child.setProcessEnvironment(environment);
  // What follows "--" is the command to run on the new bus, not options of dbus-run-session.
  child.start(QStringLiteral("dbus-run-session"),
              {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--"),
               QCoreApplication::applicationFilePath(),
               QStringLiteral("--gtest_filter=") + gtestFilter});
  child.waitForFinished(120000);
  PrivateSessionBusRun run;
  run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
  run.output = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
  return run;
}

} // namespace olvu::test
