/*
 * Runs a modal save dialog for the diagnostics package, opened in the home folder with the
 * suggested name filled in, and returns the chosen path. Cancelling and an empty selection both
 * give an empty string.
 */
#include "diagnostics/windows/diagnostic_package_dialog.h"

#include <QDir>
#include <QFileDialog>

namespace olvu {

QString chooseDiagnosticPackageDestination(QWidget* parent, const QString& suggestedFileName) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("zip"));
  dialog.setNameFilter(QStringLiteral("ZIP (*.zip)"));
  dialog.setDirectory(QDir::homePath());
  dialog.selectFile(suggestedFileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

} // namespace olvu
