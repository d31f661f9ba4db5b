/*
 * Prepares the stores and small values that the search tests share. The constructor opens both
 * store files in the temporary folder, then takes the container's main context and counts its
 * saves. If opening fails, context stays null, which is why tests check it first.
 */
#include "search/search_store_fixture.h"

#include "foundation/persistence/persistent_model.h"
#include "store/store_schema.h"

#include <gtest/gtest.h>

namespace olvu::test {

QDateTime searchBaseTime() {
  return QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
}

SearchStoreFixture::SearchStoreFixture() : clock(searchBaseTime()) {
  auto opened = StoreSchema::makeSplitContainer(dir.file(QStringLiteral("settings.store")),
                                                dir.file(QStringLiteral("clipboard-local.store")));
  if (!opened) {
    ADD_FAILURE() << opened.error().description.toStdString();
    return;
  }
  container = *opened;
  context = *container->mainContext();
  // Connected after opening, so saves made while the stores open are not counted.
  QObject::connect(context, &persistence::ModelContext::didSave, context, [this] { ++saves; });
}

SearchStoreFixture::~SearchStoreFixture() = default;

AppSettings SearchStoreFixture::storedSettings() {
  auto rows = context->fetch(persistence::FetchDescriptor<AppSettings>().limitedTo(1));
  // A failed fetch and an empty store both give default settings; the caller cannot tell them
  // apart.
  if (!rows || rows->empty()) return AppSettings();
  return rows->front().object;
}

RunningApplication runningApp(const QString& bundleId, const QString& name, qint64 processId,
                              const QString& desktopFilePath, const QString& iconName) {
  RunningApplication app;
  app.identity.bundleId = bundleId;
  app.identity.name = name;
  app.identity.desktopFilePath = desktopFilePath;
  app.identity.iconName = iconName;
  app.processId = processId;
  return app;
}

} // namespace olvu::test
