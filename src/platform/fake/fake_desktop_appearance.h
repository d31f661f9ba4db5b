/*
 * Holds a dark-mode preference set by a test and emits `changed` on each set, even when the value
 * stays the same.
 */
#pragma once

#include "platform/desktop_appearance.h"

namespace olvu {

class FakeDesktopAppearance final : public DesktopAppearance {
  Q_OBJECT
public:
  using DesktopAppearance::DesktopAppearance;

  std::optional<bool> prefersDark() const override { return dark_; }
  void setPrefersDark(std::optional<bool> dark) {
    dark_ = dark;
    Q_EMIT changed();
  }

private:
  std::optional<bool> dark_;
};

} // namespace olvu
