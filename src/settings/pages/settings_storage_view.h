#pragma once

#include "settings/pages/settings_storage_flows.h"
#include "settings/shell/settings_overlays.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace olvu {

// The data and sync page: the storage overview, the storage policy, the sync provider, the
// cloud copy's cleanup, and backup, other-device copies and the reset, with their cards and
// toast over the page. The state and the flows live in `flows()`; the view builds itself
// from them again on a change of the interface language. GUI thread.
class SettingsStorageView final : public QWidget {
  Q_OBJECT
public:
  explicit SettingsStorageView(SettingsStorageEnvironment environment, QWidget* parent = nullptr);
  ~SettingsStorageView() override;

  SettingsStorageFlows& flows() { return *flows_; }
  QWidget* content() const { return content_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void rebuild();
  QWidget* overviewSection();
  QWidget* policySection();
  QWidget* syncSection();
  QWidget* cloudCleanupSection();
  QWidget* transferSection();
  QWidget* otherDeviceCopiesRow(QWidget* section);
  void syncCards();
  void syncCloudCleanupCard();
  void closeCard(QPointer<SettingsLinearConfirmationOverlay>& card);
  void keepCard(QPointer<SettingsLinearConfirmationOverlay>& card, bool wanted,
                const std::function<SettingsLinearConfirmationOverlay*()>& make);

  SettingsStorageEnvironment env_;
  std::unique_ptr<SettingsStorageFlows> flows_;
  QVBoxLayout* layout_ = nullptr;
  QPointer<QWidget> content_;
  QPointer<SettingsLinearConfirmationOverlay> resetCard_;
  QPointer<SettingsLinearConfirmationOverlay> syncCard_;
  QPointer<SettingsLinearConfirmationOverlay> relaunchCard_;
  QPointer<SettingsLinearConfirmationOverlay> cleanupCard_;
  SettingsStorageFlows::CloudCleanupStep cleanupCardStep_ =
      SettingsStorageFlows::CloudCleanupStep::First;
  QPointer<SettingsLinearConfirmationOverlay> blockedCard_;
  QPointer<SettingsLinearConfirmationOverlay> limitCard_;
};

// The storage limit presets, the cleanup choices and the provider choices of the page.
QList<struct StorageLimitPreset> settingsStorageLimitPresets();
QList<struct SettingsDropdownOption> settingsAutoCleanupOptions();
QList<struct SettingsDropdownOption> settingsSyncProviderOptions();

} // namespace olvu
