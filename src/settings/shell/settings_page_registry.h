#pragma once

#include "settings/shell/settings_destination.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

namespace olvu {

// Makes the page of each destination, a fresh one on every call (a page starts from its own
// initial state each time it is selected). A destination whose page nobody registered gets
// an empty page, so the window still shows its header. GUI thread.
class SettingsPageRegistry {
public:
  using Maker = std::function<std::unique_ptr<QWidget>()>;

  void set(SettingsDestination destination, Maker maker) {
    makers_.insert(destination, std::move(maker));
  }
  bool has(SettingsDestination destination) const { return makers_.contains(destination); }
  std::unique_ptr<QWidget> make(SettingsDestination destination) const {
    if (auto it = makers_.constFind(destination); it != makers_.cend() && *it) {
      if (auto page = (*it)()) return page;
    }
    auto empty = std::make_unique<QWidget>();
    empty->setObjectName(QStringLiteral("settings-empty-page"));
    return empty;
  }

private:
  QHash<SettingsDestination, Maker> makers_;
};

} // namespace olvu
