/*
 * Builds an app context over two store files in a temporary folder and runs store writes directly
 * on the main context. The stored row is read through a second context, apart from the objects
 * that the main one holds.
 */
#include "file_search_context_fixture.h"

#include "foundation/app_localization.h"
#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "settings/settings_access.h"
#include "store/store_schema.h"

namespace olvu::test {

FileSearchContext::FileSearchContext() {
  container_ =
      StoreSchema::makeSplitContainer(dir.file("settings.store"), dir.file("local.store")).value();
  context_ = container_->mainContext().value();
  SettingsAccess::ensureDefaultSettings(*context_);
}

FileSearchContext::~FileSearchContext() = default;

StoreWriteRunner FileSearchContext::storeWriteRunner() {
  // The runner captures this, so it must not outlive the fixture.
  return [this](StoreWrite write) -> std::optional<bool> { return write(*context_); };
}

QString FileSearchContext::localizedString(const QString& key) const {
  return AppLocalization::string(key, AppInterfaceLanguage::FollowSystem);
}

AppSettings FileSearchContext::storedRow() const {
  auto context = container_->makeContext().value();
  return SettingsAccess::fetchSettings(*context).object;
}

void FileSearchContext::writeSettingsRow(
    std::function<void(AppSettings&)> change,
    std::function<void(bool saved, const AppSettings& row)> done) {
  const SettingsAccess::SaveOutcome outcome = SettingsAccess::changeSettings(*context_, change);
  // An empty done is allowed; otherwise it runs before this returns, on a failed save too.
  if (done) done(outcome.saved, outcome.row);
}

} // namespace olvu::test
