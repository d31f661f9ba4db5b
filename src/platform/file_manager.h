#pragma once

#include <QString>

namespace olvu {

// The desktop's file manager.
class FileManager {
public:
  virtual ~FileManager() = default;
  // Opens a file manager window with the file selected; where the desktop offers no such
  // call, opens its folder. False when nothing could be asked to open it.
  virtual bool reveal(const QString& path) = 0;
};

} // namespace olvu
