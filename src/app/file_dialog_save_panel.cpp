/*
 * Asks where to save a file, starting in the download folder with the request's suggested name and
 * type.
 */
#include "app/file_dialog_save_panel.h"

#include "ui/qt_modal_dialogs.h"

#include <QStandardPaths>

namespace olvu {

std::optional<QString> FileDialogSavePanel::run(const Request& request) {
  return QtModalDialogs().chooseSaveDestination(
      {QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), request.suggestedName,
       request.mimeType});
}

} // namespace olvu
