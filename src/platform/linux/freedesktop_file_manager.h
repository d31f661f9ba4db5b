#pragma once

#include "platform/file_manager.h"

#include <functional>

namespace olvu {

// org.freedesktop.FileManager1.ShowItems on the session bus, asked without waiting: the bus
// starts a file manager that is installed but not running (activatable) and the reply comes
// later. When the call fails (no such service, an error, a bus that cannot be reached) the
// file's folder goes to the desktop's opener instead.
class FreedesktopFileManager final : public FileManager {
public:
  // Opens a folder; by default xdg-open with the folder as its one argument.
  using FolderOpener = std::function<bool(const QString& folder)>;

  explicit FreedesktopFileManager(FolderOpener openFolder = {});
  // True when the call went out or the opener started; the opener may still come later,
  // when the call fails.
  bool reveal(const QString& path) override;

private:
  FolderOpener openFolder_;
};

} // namespace olvu
