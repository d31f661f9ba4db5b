#pragma once

// An X server of a test's own, for what the shared private display cannot be: a server the
// test stops, or one started without an extension. Xvfb with `arguments` after the display
// name, on the first free number above the display the test runs on (other tests may run on
// the numbers around it meanwhile), with openbox on it when asked. Stopped with the object.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

namespace olvu::test {

class OwnXServer {
public:
  explicit OwnXServer(const QStringList& arguments, bool windowManager = false) {
    int display = qEnvironmentVariable("DISPLAY").section(u':', 1).section(u'.', 0, 0).toInt() + 1;
    while (display < 300 && (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)) ||
                             QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display))))
      ++display;
    name_ = QStringLiteral(":%1").arg(display);
    server_.start(QStringLiteral("Xvfb"), QStringList{name_} + arguments);
    if (!server_.waitForStarted(5000)) return;
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
    for (int i = 0; i < 200 && !QFile::exists(socket); ++i)
      QThread::msleep(50);
    if (!QFile::exists(socket)) return;
    ready_ = true;
    if (!windowManager) return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), name_);
    windowManager_.setProcessEnvironment(env);
    windowManager_.start(QStringLiteral("openbox"), {});
    ready_ = windowManager_.waitForStarted(5000) && waitForWindowManager(env);
  }
  ~OwnXServer() {
    for (QProcess* process : {&windowManager_, &server_})
      if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(5000)) process->kill();
      }
  }
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  // Whether the server (and its window manager, when asked) came up.
  bool isReady() const { return ready_; }
  // ":N", for DISPLAY.
  QString name() const { return name_; }
  QProcess& server() { return server_; }

private:
  static bool waitForWindowManager(const QProcessEnvironment& env) {
    for (int i = 0; i < 200; ++i) {
      QProcess xprop;
      xprop.setProcessEnvironment(env);
      xprop.start(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"});
      if (xprop.waitForFinished(5000) && xprop.readAllStandardOutput().contains("window id"))
        return true;
      QThread::msleep(50);
    }
    return false;
  }

  QString name_;
  QProcess server_;
  QProcess windowManager_;
  bool ready_ = false;
};

} // namespace olvu::test
