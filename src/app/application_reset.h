#pragma once

#include "foundation/error.h"
#include "lifecycle/feature.h"

#include <QObject>

#include <expected>
#include <functional>

namespace olvu {

class AppModel;

// Erasing everything Olvu stored and starting afresh, and the restart it ends with. A feature
// of the app so the model and the settings pages reach it by type. GUI thread.
class ApplicationReset final : public QObject, public Feature {
  Q_OBJECT
public:
  using Step = std::function<std::expected<void, Error>()>;
  // The marker that makes the next launch delete every store; starting the relaunched
  // instance; ending this one. A missing step fails with its own message.
  struct Steps {
    Step requestStoreResetOnNextLaunch;
    Step scheduleRelaunch;
    std::function<void()> terminate;
  };

  // `model`: the app whose stores, windows and features the reset clears.
  ApplicationReset(AppModel& model, Steps steps);

  // The store reset marker first (on failure "重置应用失败" and nothing else changes), then
  // quiet, closed windows, no lock state, the lock's secret item, the side folders and the
  // defaults domain, then the restart.
  void resetApplicationAndEraseAllData();
  // Relaunches Olvu and ends this process; on failure "重启应用失败" and it keeps running.
  void restartApplication();
  bool isInProgress() const { return inProgress_; }

private:
  // Runs a step; when it fails (or is missing) the storage page's status shows `failureText`
  // with the error, and the answer is false.
  bool succeedsOrReports(const Step& step, const QString& failureText, const QString& missingStep);

  Steps steps_;
  AppModel* model_;
  bool inProgress_ = false;
};

} // namespace olvu
