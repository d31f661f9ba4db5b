#pragma once

#include "foundation/manual_clock.h"
#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "model/app_settings.h"
#include "platform/fake/fake_workspace.h"
#include "platform/workspace.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QDateTime>

#include <memory>

namespace olvu::test {

// A settings store and a clipboard store in one container in a temporary folder, its main
// context, a manual clock at 2026-03-10 12:00 UTC and a fake workspace; counts the saves of
// the main context.
struct SearchStoreFixture {
  SearchStoreFixture();
  ~SearchStoreFixture();

  TempDir dir;
  std::shared_ptr<persistence::ModelContainer> container;
  persistence::ModelContext* context = nullptr;
  ManualClock clock;
  FakeWorkspace workspace;
  int saves = 0;

  // The first settings row as stored (read through a fresh fetch).
  AppSettings storedSettings();
};

inline const QString kOwnBundleId = QStringLiteral("com.brinmoor.olvu");

QDateTime searchBaseTime();
// A running application as the workspace lists it.
RunningApplication runningApp(const QString& bundleId, const QString& name = {},
                              qint64 processId = 100, const QString& desktopFilePath = {},
                              const QString& iconName = {});

} // namespace olvu::test
