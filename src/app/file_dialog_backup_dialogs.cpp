/*
 * Asks the user for a backup file through modal Qt file dialogs, one set up for saving and one for
 * opening, and returns the picked path or no value. Both share one name filter and end in the same
 * helper, which runs the dialog and reads its answer.
 */
#include "app/file_dialog_backup_dialogs.h"

#include "backup/clipboard_backup_file_name_policy.h"
#include "ui/file_dialog_start_folder.h"

#include <QFileDialog>

namespace olvu {
namespace {

QString archiveFilter() {
  return QStringLiteral("Olvu (*.") +
         QLatin1String(ClipboardBackupFileNamePolicy::kArchiveExtension) + QLatin1Char(')');
}

std::optional<QString> chosen(QFileDialog& dialog) {
  // The dialogs are made without a parent window, so this hint is what keeps them above other
  // windows.
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
  // Cancelling and accepting without a file give the same answer, no value, so callers have one
  // case to handle.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

} // namespace

std::optional<QString>
FileDialogBackupDialogs::chooseExportDestination(const QString& title, const QString& suggestedName,
                                                 const QString& folder) {
  QFileDialog dialog(nullptr, title);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDirectory(fileDialogStartFolder(folder));
  dialog.selectFile(suggestedName);
  dialog.setNameFilter(archiveFilter());
  // A name typed without an extension gets this one.
  dialog.setDefaultSuffix(QLatin1String(ClipboardBackupFileNamePolicy::kArchiveExtension));
  return chosen(dialog);
}

std::optional<QString> FileDialogBackupDialogs::chooseImportArchive(const QString& title,
                                                                    const QString& message) {
  QFileDialog dialog(nullptr, title);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDirectory(fileDialogStartFolder());
  dialog.setNameFilter(archiveFilter());
  dialog.setLabelText(QFileDialog::LookIn, message);
  return chosen(dialog);
}

} // namespace olvu
