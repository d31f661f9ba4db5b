/*
 * Learns whether an account has a password by running the passwd tool and having its status line
 * interpreted. probe resolves the user's name on a worker and runs probeNow there, then passes the
 * answer to the callback. An obstacle on the way, such as a missing tool, a timeout or a failing
 * exit code, gives Unknown.
 */
#include "platform/linux/passwd_login_password_presence.h"

#include "foundation/worker_pool.h"
#include "platform/linux/own_user_name.h"

#include <QProcess>
#include <QStandardPaths>

namespace olvu {

namespace {

constexpr int kToolTimeoutMs = 5000;

} // namespace

LoginPasswordPresence PasswdLoginPasswordPresence::probeNow(const QString& user) {
  if (user.isEmpty()) return LoginPasswordPresence::Unknown;
  // The shadow database speaks only for a PAM stack that reads it: under a wrapped PAM stack
  // (pam_wrapper's own services) what `passwd -S` says is not what the login check accepts.
  if (qEnvironmentVariable("PAM_WRAPPER") == QLatin1String("1"))
    return LoginPasswordPresence::Unknown;
  QString tool = QStandardPaths::findExecutable(QStringLiteral("passwd"));
  // The first search follows PATH; this one covers a PATH that lacks the standard directories.
  if (tool.isEmpty())
    tool = QStandardPaths::findExecutable(QStringLiteral("passwd"),
                                          {QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
  if (tool.isEmpty()) return LoginPasswordPresence::Unknown;
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // LC_ALL overrides the other locale variables, so the output does not change with the user's
  // language.
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  process.setProcessEnvironment(env);
  // A read from standard input meets end of file at once, so the tool cannot hang there waiting
  // for typing.
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(tool, {QStringLiteral("-S"), user});
  // This is also false when the tool could not be started. After a timeout the killed process gets
  // up to one second to be reaped before the QProcess is destroyed.
  if (!process.waitForFinished(kToolTimeoutMs)) {
    process.kill();
    process.waitForFinished(1000);
    return LoginPasswordPresence::Unknown;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return LoginPasswordPresence::Unknown;
  return loginPasswordPresenceFromPasswdStatus(
      QString::fromLocal8Bit(process.readAllStandardOutput()), user);
}

void PasswdLoginPasswordPresence::probe(QObject* receiver, Done done) {
  workerPool().submit([user = ownUserName()] { return probeNow(user); }, receiver,
                      [done = std::move(done)](LoginPasswordPresence presence) { done(presence); },
                      WorkPriority::Interactive);
}

} // namespace olvu
