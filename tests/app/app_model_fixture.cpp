#include "app_model_fixture.h"

#include "store/store_schema.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace olvu::test {

AppModelHarness::AppModelHarness() {
  auto opened = StoreSchema::makeSplitContainer(dir.file("settings.store"), dir.file("clipboard-local.store"));
  container = opened.value();
}

AppModelHarness::~AppModelHarness() { model.reset(); }

AppModel& AppModelHarness::build(SyncProvider active, std::optional<SyncProvider> desired) {
  AppModelEnvironment env;
  env.clock = &clock;
  env.defaults = defaults.get();
  env.workspace = &workspace;
  env.screens = &screens;
  env.clipboardMonitor = &monitor;
  env.features = featuresOverride ? featuresOverride : &features;
  env.ownBundleId = QStringLiteral("com.brinmoor.olvu");
  env.pointerLocation = [this] { return pointer; };
  env.diskCapacity = [this]() -> std::expected<qint64, Error> { return freeDiskBytes; };
  model = std::make_unique<AppModel>(env, container, active, desired);
  return *model;
}

void AppModelHarness::settle() {
  for (int i = 0; i < 20; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

RunningApplication application(const QString& bundleId, qint64 pid) {
  RunningApplication app;
  app.identity.bundleId = bundleId;
  app.identity.name = bundleId;
  app.processId = pid;
  return app;
}

} // namespace olvu::test
