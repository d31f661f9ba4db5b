#pragma once

#include "foundation/request_token.h"

#include <QObject>

#include <chrono>
#include <memory>

namespace olvu {

class AppModel;
class Timer;

// The deferred start-up work: each feature's warm-up in phase order, one per turn of the GUI
// thread, run some time after the start-up task and put off while a panel is in use. GUI
// thread, for the life of the model.
class StartupWarmup final : public QObject {
  Q_OBJECT
public:
  explicit StartupWarmup(AppModel& model);
  ~StartupWarmup() override;

  // Runs the warm-up after `delay`; a newer schedule supersedes the run in progress.
  void schedule(std::chrono::milliseconds delay);
  bool isPending() const;
  bool completed() const { return completed_; }
  // No warm-up from here on (the reset stops the deferred start-up work).
  void cancel();

private:
  void runSteps(int step);

  AppModel& model_;
  std::unique_ptr<Timer> timer_;
  RequestToken run_;
  bool completed_ = false;
};

} // namespace olvu
