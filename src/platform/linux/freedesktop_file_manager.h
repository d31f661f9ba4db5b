#pragma once

#include "platform/file_manager.h"

namespace olvu {

// org.freedesktop.FileManager1.ShowItems on the session bus; without such a service the
// desktop's opener (xdg-open) on the file's folder, started with an argument list.
class FreedesktopFileManager final : public FileManager {
public:
  bool reveal(const QString& path) override;
};

} // namespace olvu
