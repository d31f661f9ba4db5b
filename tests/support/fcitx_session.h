#pragma once

// Fcitx 5 with pinyin on a session bus of its own, for x11 tests that type Chinese: the
// method must run before the application that types starts, so callers start it first and
// give the application `environment()`.
#include "support/temp_dir.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace olvu::test {

class FcitxSession {
public:
  FcitxSession() = default;
  ~FcitxSession();
  FcitxSession(const FcitxSession&) = delete;
  FcitxSession& operator=(const FcitxSession&) = delete;

  // False with `skipReason()` when fcitx5 or dbus-daemon is not installed; false with
  // `failure()` when they were but did not come up.
  bool start();
  QString skipReason() const { return skipReason_; }
  QString failure() const { return failure_; }
  // Points an application at the session bus and the fcitx input-method module.
  void addTo(QProcessEnvironment& env) const;
  // Switches pinyin on for the focused field; true once fcitx5 says it is on.
  bool activatePinyin() const;

private:
  TempDir home_;
  QProcess bus_;
  QProcess fcitx_;
  QString address_;
  QString skipReason_;
  QString failure_;
};

} // namespace olvu::test
