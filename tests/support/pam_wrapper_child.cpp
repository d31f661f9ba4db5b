/*
 * Lets a test program run some of its own tests again in a child process with pam_wrapper
 * preloaded. wrapperEnvironment() writes the password and service files and returns the variables
 * that point the wrapper at them; run() merges these into the system environment, marks the child
 * with kChildFlag, starts the same executable with a filter and collects its result. Inside the
 * child, isChild() sees that mark.
 */
#include "support/pam_wrapper_child.h"

#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace olvu::test {

namespace {
const char* kChildFlag = "OLVU_PAM_CHILD";
const QString kWrapper = QStringLiteral("/usr/lib/x86_64-linux-gnu/libpam_wrapper.so");
const QString kMatrix = QStringLiteral("/usr/lib/x86_64-linux-gnu/pam_wrapper/pam_matrix.so");
const QString kFailDelay = QStringLiteral("/usr/lib/x86_64-linux-gnu/security/pam_faildelay.so");
} // namespace

bool PamWrapperChild::available() {
  return QFileInfo::exists(kWrapper) && QFileInfo::exists(kMatrix);
}

bool PamWrapperChild::isChild() {
  return !qEnvironmentVariableIsEmpty(kChildFlag);
}

bool PamWrapperChild::Run::passed(int count) const {
  // The exit code alone is not enough: a run whose tests were all skipped also exits with 0, but
  // skipped tests are not in the PASSED count. Stopping at "test" matches both "1 test." and "2
  // tests.".
  return finished && exitCode == 0 &&
         output.contains(QStringLiteral("[  PASSED  ] %1 test").arg(count));
}

QProcessEnvironment PamWrapperChild::wrapperEnvironment(const QString& folder, const QString& user,
                                                        const QString& password) {
  QDir(folder).mkpath(QStringLiteral("services"));
  const QString passdb = folder + QStringLiteral("/passdb");
  QFile db(passdb);
  // One account per line, as user:password:service; the service name has to match the file name
  // "olvu" written below.
  if (db.open(QIODevice::WriteOnly)) db.write((user + ':' + password + ":olvu\n").toUtf8());
  db.close();
  const QString matrix = QStringLiteral(" %1 passdb=%2\n").arg(kMatrix, passdb);
  QString service =
      QStringLiteral("auth required") + matrix + QStringLiteral("account required") + matrix;
  // The delay is in microseconds, so 300000 is 0.3 s. Being "optional", the module does not decide
  // the login, and the line is left out where the module is not installed.
  if (QFileInfo::exists(kFailDelay))
    service.prepend(QStringLiteral("auth optional %1 delay=300000\n").arg(kFailDelay));
  QFile file(folder + QStringLiteral("/services/olvu"));
  if (file.open(QIODevice::WriteOnly)) file.write(service.toUtf8());
  file.close();

  // Starts empty and holds just the additions; a caller merges them into a full environment, where
  // they replace variables of the same name.
  QProcessEnvironment env;
  env.insert("LD_PRELOAD", kWrapper);
  env.insert("PAM_WRAPPER", "1");
  // Deep binding and the sanitizer runtime cannot share a process.
  env.insert("UID_WRAPPER_DISABLE_DEEPBIND", "1");
  env.insert("PAM_WRAPPER_SERVICE_DIR", folder + QStringLiteral("/services"));
  // The sanitizer runtime must come first unless its link-order check is off.
  env.insert("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0");
  return env;
}

PamWrapperChild::Run PamWrapperChild::run(const QString& gtestFilter, const QString& user,
                                          const QString& password) {
  // Declared before the child and alive until the return, so the service and password files exist
  // for the child's whole run.
  TempDir dir;
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildFlag, "1");
  env.insert(wrapperEnvironment(dir.path(), user, password));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + gtestFilter});
  Run result;
  result.finished = child.waitForFinished(120000);
  // On a timeout `finished` stays false, so passed() fails whatever the exit code says. The second
  // wait reaps the killed child before its output is read.
  if (!result.finished) {
    child.kill();
    child.waitForFinished();
  }
  result.exitCode = child.exitCode();
  result.output = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
  return result;
}

} // namespace olvu::test
