#pragma once

#include "backup/clipboard_backup_flows.h"
#include "foundation/published.h"
#include "lifecycle/feature.h"

#include <QObject>

#include <functional>
#include <memory>

namespace olvu {

// The backup archive as a feature of the app: the interactive export and import over the
// store of the moment (the storage page starts them), made on first use and let go when a
// live switch replaces the store. GUI thread.
class ClipboardBackupFeature final : public Feature {
public:
  // What the flows need of the app around them; the app wires it once.
  struct Services {
    // The file dialogs, unless tests set others.
    std::function<std::unique_ptr<ClipboardBackupDialogs>()> makeDialogs;
    // The export's prompt (the app lock's device-owner prompt).
    std::function<std::unique_ptr<ClipboardBackupAuthenticator>()> makeAuthenticator;
    ClipboardBackupFlowHooks hooks;
  };

  ClipboardBackupFeature();
  ~ClipboardBackupFeature() override;

  void setServices(Services services);
  // Each answers once, on the GUI thread.
  void exportClipboardBackupInteractively(ClipboardBackupFlows::ExportDone done);
  void importClipboardBackupInteractively(ClipboardBackupFlows::ImportDone done);
  // The backup's file dialogs (tests pass fakes; file dialogs unless set).
  void setClipboardBackupDialogs(std::unique_ptr<ClipboardBackupDialogs> dialogs);

  // The running export's progress in percent of its items; -1 while none runs.
  Published<int> exportProgressPercent{-1};

  void created(AppContext& context) override;
  void storeDetached(AppContext& context) override;

private:
  ClipboardBackupFlows& flows();

  AppContext* context_ = nullptr;
  Services services_;
  std::unique_ptr<ClipboardBackupDialogs> dialogs_;
  std::unique_ptr<ClipboardBackupAuthenticator> authenticator_;
  std::unique_ptr<ClipboardBackupFlows> flows_;
  bool exportRunning_ = false;
  // Receives the start's clean-up on the GUI thread; a feature gone meanwhile gets nothing.
  QObject receiver_;
};

} // namespace olvu
