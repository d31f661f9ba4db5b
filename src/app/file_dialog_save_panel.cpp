#include "app/file_dialog_save_panel.h"

#include <QDir>
#include <QFileDialog>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace olvu {

std::optional<QString> FileDialogSavePanel::run(const Request& request) {
  QFileDialog dialog(nullptr);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
  dialog.selectFile(request.suggestedName);
  if (request.mimeType) {
    dialog.setMimeTypeFilters({*request.mimeType});
    dialog.setDefaultSuffix(QMimeDatabase().mimeTypeForName(*request.mimeType).preferredSuffix());
  }
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

} // namespace olvu
