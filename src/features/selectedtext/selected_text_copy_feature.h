#pragma once

#include "features/selectedtext/selected_text_copy_policy.h"
#include "lifecycle/feature.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace olvu {

class GlobalPointerMonitor;
class PanelWindowSystem;
class SelectedTextCopyController;
class SelectedTextCopyMonitor;

// The copy button beside text selected in other applications, in the running app: the
// monitor runs while the setting is on and selections can be watched; its candidates go to
// the button, whose click puts the text on the clipboard as a copy of the user's own (capture
// records it). Refreshed at start-up, after the settings load, on each activation and by the
// setter. GUI thread.
class SelectedTextCopyFeature final : public QObject, public Feature {
  Q_OBJECT
public:
  // `blacklistedBundleIDs`: the applications whose selections are never offered.
  SelectedTextCopyFeature(SelectedTextSource& source, PanelWindowSystem& windows,
                          GlobalPointerMonitor& pointer,
                          std::function<QSet<QString>()> blacklistedBundleIDs,
                          QObject* parent = nullptr);
  ~SelectedTextCopyFeature() override;

  void configured(AppContext& context, const AppSettings& row) override;
  void started(AppContext& context) override;
  void appActivated(AppContext& context) override;
  void shuttingDown(AppContext& context) override;

  void refreshSelectedTextCopyMonitoring();
  // Stored in the settings row, then the monitor follows it.
  void setSelectedTextCopyEnabled(bool enabled);
  void copySelectedText(const SelectedTextCopyCandidate& candidate);

  // None until configured.
  SelectedTextCopyMonitor* monitor() const { return monitor_.get(); }
  SelectedTextCopyController* controller() const { return controller_.get(); }

private:
  SelectedTextSource& source_;
  PanelWindowSystem& windows_;
  GlobalPointerMonitor& pointer_;
  std::function<QSet<QString>()> blacklistedBundleIDs_;
  AppContext* context_ = nullptr;
  std::unique_ptr<SelectedTextCopyController> controller_;
  std::unique_ptr<SelectedTextCopyMonitor> monitor_;
};

} // namespace olvu
