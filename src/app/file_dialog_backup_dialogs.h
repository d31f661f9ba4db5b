#pragma once

#include "backup/clipboard_backup_flows.h"

namespace olvu {

// The backup's save and open dialogs as Qt file dialogs, for *.olvu files only. GUI thread.
class FileDialogBackupDialogs final : public ClipboardBackupDialogs {
public:
  std::optional<QString> chooseExportDestination(const QString& title, const QString& suggestedName,
                                                 const QString& folder) override;
  std::optional<QString> chooseImportArchive(const QString& title, const QString& message) override;
};

} // namespace olvu
