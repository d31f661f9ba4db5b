#pragma once

#include "foundation/manual_clock.h"
#include "foundation/preferences.h"
#include "lifecycle/app_context.h"
#include "lifecycle/app_events.h"
#include "platform/fake/fake_workspace.h"
#include "support/temp_dir.h"

#include <memory>

namespace olvu::test {

// The running app as a feature sees it, over a settings store in a temporary folder: a fake
// workspace, a manual clock, private defaults, the events, no screens and no pasteboard. Writes
// run on the main context at once.
class FileSearchContext final : public AppContext, public SettingsMirrors {
public:
  FileSearchContext();
  ~FileSearchContext();

  Clock& clock() const override { return clock_; }
  Preferences& defaults() const override { return *defaults_; }
  const std::shared_ptr<persistence::ModelContainer>& modelContainer() const override {
    return container_;
  }
  persistence::ModelContext* modelContext() const override { return context_; }
  StoreWriteRunner storeWriteRunner() override;
  SettingsMirrors& settings() override { return *this; }
  const FeatureRegistry& features() const override { return features_; }
  AppEvents& events() override { return events_; }
  Screens* screens() const override { return nullptr; }
  Workspace& workspace() const override { return workspace_; }
  Pasteboard* pasteboard() const override { return nullptr; }
  const QString& ownBundleId() const override { return ownBundleId_; }
  std::optional<qint64> lastExternalFrontmostProcessID() const override { return std::nullopt; }
  QString localizedString(const QString& key) const override;
  bool pasteCurrentClipboard(const std::optional<RunningApplication>&) override { return false; }

  // The stored settings row, read on a context of its own.
  AppSettings storedRow() const;

  mutable FakeWorkspace workspace_;
  TempDir dir;

protected:
  void writeSettingsRow(std::function<void(AppSettings&)> change,
                        std::function<void(bool saved, const AppSettings& row)> done) override;

private:
  AppEvents events_;
  mutable ManualClock clock_;
  std::unique_ptr<Preferences> defaults_ = Preferences::makePrivate();
  std::shared_ptr<persistence::ModelContainer> container_;
  persistence::ModelContext* context_ = nullptr;
  FeatureRegistry features_;
  QString ownBundleId_ = QStringLiteral("com.brinmoor.olvu");
};

} // namespace olvu::test
