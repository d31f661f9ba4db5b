/*
 * Brings up a D-Bus daemon and an fcitx5 that talks to it, with configuration and data under a
 * temporary folder instead of the user's own. start() writes the profile, launches the bus, reads
 * its address and hands that to fcitx5, then polls until fcitx5-remote gets an answer. The address
 * is kept for addTo() and activatePinyin(), so both depend on start() having succeeded.
 */
#include "support/fcitx_session.h"

#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace olvu::test {

using namespace std::chrono_literals;

namespace {

// A file that cannot be opened and a short write both give false.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

FcitxSession::~FcitxSession() {
  // Stops fcitx5 before the bus it is connected to.
  for (QProcess* p : {&fcitx_, &bus_}) {
    if (p->state() == QProcess::NotRunning) continue;
    p->kill();
    p->waitForFinished();
  }
}

bool FcitxSession::start() {
  if (QStandardPaths::findExecutable("fcitx5").isEmpty() ||
      QStandardPaths::findExecutable("dbus-daemon").isEmpty()) {
    // The one exit that sets skipReason_; the later ones set failure_, so a caller can tell a
    // missing program from a broken start.
    skipReason_ = QStringLiteral("fcitx5 is not installed (scripts/install-deps)");
    return false;
  }
  QDir().mkpath(home_.file("config/fcitx5"));
  // Every new input context starts with pinyin on: the field does not depend on the method
  // having seen its focus before it is asked to switch on.
  if (!writeFile(home_.file("config/fcitx5/profile"),
                 "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=pinyin\n\n"
                 "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                 "[Groups/0/Items/1]\nName=pinyin\nLayout=\n\n"
                 "[GroupOrder]\n0=Default\n") ||
      !writeFile(home_.file("config/fcitx5/config"), "[Behavior]\nActiveByDefault=True\n")) {
    failure_ = QStringLiteral("cannot write the fcitx5 profile");
    return false;
  }
  // With --nofork the daemon stays this QProcess's own child, so the destructor's kill reaches it;
  // --print-address puts the address on the output read below.
  bus_.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
  if (!bus_.waitForReadyRead(5000)) {
    failure_ = QStringLiteral("dbus-daemon did not start");
    return false;
  }
  // Trimmed because the line's newline would otherwise become part of the address in the
  // environment.
  address_ = QString::fromUtf8(bus_.readLine()).trimmed();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DBUS_SESSION_BUS_ADDRESS", address_);
  env.insert("XDG_CONFIG_HOME", home_.file("config"));
  env.insert("XDG_DATA_HOME", home_.file("data"));
  fcitx_.setProcessEnvironment(env);
  fcitx_.start("fcitx5", {"--disable", "all", "--enable",
                          "pinyin,xim,dbus,dbusfrontend,fcitx4frontend,ibusfrontend,waylandim,"
                          "xcb,keyboard,notificationitem,punctuation,classicui,imselector"});
  if (!fcitx_.waitForStarted(5000)) {
    failure_ = QStringLiteral("fcitx5 did not start");
    return false;
  }
  // Ready once it answers on the bus.
  QProcess remote;
  remote.setProcessEnvironment(env);
  const bool ready = waitUntil(
      [&] {
        // Being started does not mean being reachable, so a fresh fcitx5-remote is run each round
        // until one exits with 0 and prints a state.
        remote.start("fcitx5-remote", {});
        remote.waitForFinished(2000);
        return remote.exitCode() == 0 && !remote.readAll().trimmed().isEmpty();
      },
      10s, 200ms);
  if (!ready) failure_ = QStringLiteral("fcitx5 did not come up");
  return ready;
}

void FcitxSession::addTo(QProcessEnvironment& env) const {
  env.insert("DBUS_SESSION_BUS_ADDRESS", address_);
  env.insert("QT_IM_MODULE", "fcitx");
}

bool FcitxSession::activatePinyin() const {
  const auto remote = [this](const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", address_);
    p.setProcessEnvironment(env);
    p.start("fcitx5-remote", args);
    p.waitForFinished(2000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  };
  return waitUntil(
      [&] {
        // The request is repeated on every poll, since one sent before the field has its input
        // context may have no effect. The call without arguments then prints the state, where 2
        // means active.
        remote({"-o"});
        return remote({}) == "2";
      },
      10s, 200ms);
}

} // namespace olvu::test
