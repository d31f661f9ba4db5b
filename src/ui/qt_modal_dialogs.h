#pragma once

#include "ui/modal_dialogs.h"

namespace olvu {

// The modal dialogs as Qt's file dialogs and message box, kept above Olvu's floating panels.
class QtModalDialogs final : public ModalDialogs {
public:
  std::optional<QString> chooseSaveDestination(const SaveRequest& request) override;
  QStringList chooseFolders(const OpenFoldersRequest& request) override;
  std::optional<QString> chooseFile(const OpenFileRequest& request) override;
  AlertChoice runAlert(const AlertRequest& request) override;
};

} // namespace olvu
