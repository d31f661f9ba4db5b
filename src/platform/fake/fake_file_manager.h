#pragma once

#include "platform/file_manager.h"

#include <QStringList>

namespace olvu {

// Records the files it was asked to reveal.
class FakeFileManager final : public FileManager {
public:
  bool reveal(const QString& path) override {
    revealed.append(path);
    return true;
  }
  QStringList revealed;
};

} // namespace olvu
