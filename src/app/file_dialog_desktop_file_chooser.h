#pragma once

#include "search/desktop_file_chooser.h"

namespace olvu {

// The desktop-file chooser as a Qt open dialog. GUI thread.
class FileDialogDesktopFileChooser final : public DesktopFileChooser {
public:
  std::optional<QString> chooseDesktopFile(const QString& startDirectory) override;
};

} // namespace olvu
