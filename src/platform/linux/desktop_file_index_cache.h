#pragma once

#include "platform/desktop_file_index.h"

#include <QDateTime>

namespace olvu {

// The installed applications' index, read on first use and again whenever one of the
// application folders changed (an application was installed or removed). One per thread
// that resolves applications.
class DesktopFileIndexCache {
public:
  const DesktopFileIndex& current();

private:
  DesktopFileIndex index_;
  QDateTime stamp_;
  bool loaded_ = false;
};

} // namespace olvu
