#pragma once

#include "platform/screens.h"

namespace olvu {

// Displays that tests set; the primary is the first one marked primary.
class FakeScreens final : public Screens {
  Q_OBJECT
public:
  using Screens::Screens;

  QList<DisplayInfo> displays() const override { return displays_; }
  QRectF primaryQtGeometry() const override;
  void setDisplays(const QList<DisplayInfo>& displays) {
    displays_ = displays;
    Q_EMIT displaysChanged();
  }

private:
  QList<DisplayInfo> displays_;
};

} // namespace olvu
