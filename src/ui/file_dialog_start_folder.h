#pragma once

#include <QString>

namespace olvu {

// The folder a file dialog opens in: `preferred` when it names an existing folder, else the
// home folder. Qt's dialog would otherwise fall back to the working folder Olvu was started
// from (a fresh account has no Downloads folder yet, and some dialogs name none).
QString fileDialogStartFolder(const QString& preferred = QString());

} // namespace olvu
