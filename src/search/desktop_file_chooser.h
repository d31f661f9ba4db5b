#pragma once

#include <QString>

#include <optional>

namespace olvu {

// Asks the user for one application's desktop file (an open dialog for single ".desktop"
// files, no folders). Tests answer through a fake. GUI thread; blocks while the dialog is up.
class DesktopFileChooser {
public:
  virtual ~DesktopFileChooser() = default;
  // The chosen file, or none when the user cancelled.
  virtual std::optional<QString> chooseDesktopFile(const QString& startDirectory) = 0;
};

} // namespace olvu
