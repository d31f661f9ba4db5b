/*
 * Asks for one desktop entry by handing the start folder and its MIME type to the shared modal
 * chooser.
 */
#include "app/file_dialog_desktop_file_chooser.h"

#include "ui/qt_modal_dialogs.h"

namespace olvu {

std::optional<QString>
FileDialogDesktopFileChooser::chooseDesktopFile(const QString& startDirectory) {
  return QtModalDialogs().chooseFile({startDirectory, {QStringLiteral("application/x-desktop")}});
}

} // namespace olvu
