/*
 * Answers the app's questions with Qt's file dialogs and message box. Each call builds its dialog
 * on the stack, sets it up from the request, blocks in exec() and turns the outcome into a plain
 * value, so nothing is kept between calls. The three file choosers share one setup step, and the
 * two that return a single path share the step that runs the dialog.
 */
#include "ui/qt_modal_dialogs.h"

#include "ui/file_dialog_start_folder.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>

namespace olvu {

namespace {

std::optional<QString> firstSelected(QFileDialog& dialog) {
  // The emptiness check guards first(), which needs a non-empty list.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

void prepare(QFileDialog& dialog, QFileDialog::AcceptMode mode, QFileDialog::FileMode files,
             const QString& directory) {
  dialog.setAcceptMode(mode);
  dialog.setFileMode(files);
  dialog.setDirectory(fileDialogStartFolder(directory));
  // These dialogs have no parent window to be stacked above, so they ask to stay on top
  // themselves.
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
}

} // namespace

std::optional<QString> QtModalDialogs::chooseSaveDestination(const SaveRequest& request) {
  QFileDialog dialog(nullptr);
  prepare(dialog, QFileDialog::AcceptSave, QFileDialog::AnyFile, request.directory);
  dialog.selectFile(request.suggestedName);
  if (request.mimeType) {
    dialog.setMimeTypeFilters({*request.mimeType});
    // With image/png, a name typed as "shot" comes back as "shot.png".
    dialog.setDefaultSuffix(QMimeDatabase().mimeTypeForName(*request.mimeType).preferredSuffix());
  }
  return firstSelected(dialog);
}

QStringList QtModalDialogs::chooseFolders(const OpenFoldersRequest& request) {
  QFileDialog dialog(nullptr);
  prepare(dialog, QFileDialog::AcceptOpen, QFileDialog::Directory, request.directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  // Qt's own dialog, which can take several folders at once.
  if (request.allowsMultipleSelection) dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (!request.prompt.isEmpty()) dialog.setLabelText(QFileDialog::Accept, request.prompt);
  if (!request.message.isEmpty()) dialog.setWindowTitle(request.message);
  // Comes after the switch to Qt's own dialog, because the views searched for here belong to its
  // widgets.
  if (request.allowsMultipleSelection) {
    // The list views of Qt's dialog select one entry unless told otherwise.
    for (auto* view : dialog.findChildren<QAbstractItemView*>())
      view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  QStringList folders;
  for (const QString& path : dialog.selectedFiles()) {
    // The canonical path is empty for a folder that does not exist, so such an entry is dropped
    // and the result may be shorter than the selection.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (!resolved.isEmpty()) folders << resolved;
  }
  return folders;
}

std::optional<QString> QtModalDialogs::chooseFile(const OpenFileRequest& request) {
  QFileDialog dialog(nullptr);
  prepare(dialog, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, request.directory);
  if (!request.mimeTypes.isEmpty()) dialog.setMimeTypeFilters(request.mimeTypes);
  return firstSelected(dialog);
}

ModalDialogs::AlertChoice QtModalDialogs::runAlert(const AlertRequest& request) {
  QMessageBox box;
  box.setIcon(QMessageBox::Information);
  box.setText(request.message);
  box.setInformativeText(request.informativeText);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  QPushButton* first = box.addButton(request.firstButton, QMessageBox::AcceptRole);
  box.addButton(request.secondButton, QMessageBox::RejectRole);
  box.setDefaultButton(first);
  box.exec();
  // The clicked button is compared because exec() gives no standard button value for custom ones.
  // Anything but the first, Escape included, yields the second choice.
  return box.clickedButton() == first ? AlertChoice::first : AlertChoice::second;
}

} // namespace olvu
