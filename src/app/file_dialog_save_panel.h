#pragma once

#include "quickpaste/data/quick_paste_save_panel.h"

namespace olvu {

// The save dialog as a Qt file dialog: folders can be made in it, and a name typed without
// an extension gets the allowed type's. GUI thread.
class FileDialogSavePanel final : public QuickPasteSavePanel {
public:
  std::optional<QString> run(const Request& request) override;
};

} // namespace olvu
