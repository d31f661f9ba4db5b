#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace olvu::test {

// The real login check under pam_wrapper: the preloaded wrapper serves PAM services from a
// private folder, and pam_matrix checks passwords against a private file, so a test can take
// the PAM path without touching the system's accounts. The wrapper must be preloaded, so the
// cases that use it run in a child copy of the test program.
namespace PamWrapperChild {

// Whether libpam-wrapper and its pam_matrix module are installed.
bool available();
// Whether this process is such a child (cases meant for the child skip themselves elsewhere).
bool isChild();

struct Run {
  bool finished = false;
  int exitCode = -1;
  // Standard output and error together.
  QString output;
  // Whether exactly `count` tests ran and passed.
  bool passed(int count) const;
};

// What a process needs in its environment (beside the system's) to run under the wrapper
// with a PAM service "olvu" that accepts only `user` with `password`; the service and the
// password files are written into `folder`, which must outlive the process.
QProcessEnvironment wrapperEnvironment(const QString& folder, const QString& user,
                                       const QString& password);

// Runs the tests matching `gtestFilter` in a child copy of this program whose PAM service
// "olvu" accepts only `user` with `password` (after a wrong one, PAM waits 0.3 s first), and
// waits for it to end (two minutes at most).
Run run(const QString& gtestFilter, const QString& user, const QString& password);

} // namespace PamWrapperChild

} // namespace olvu::test
