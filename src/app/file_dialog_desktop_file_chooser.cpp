#include "app/file_dialog_desktop_file_chooser.h"

#include <QFileDialog>

namespace olvu {

std::optional<QString>
FileDialogDesktopFileChooser::chooseDesktopFile(const QString& startDirectory) {
  QFileDialog dialog(nullptr);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setMimeTypeFilters({QStringLiteral("application/x-desktop")});
  dialog.setDirectory(startDirectory);
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

} // namespace olvu
