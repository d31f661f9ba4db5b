#pragma once

#include "platform/panel_window_system.h"

#include <QImage>
#include <QList>
#include <QSet>

namespace olvu {

// Records what panels asked for; tests set the pointer, compositing and preferences.
class FakePanelWindowSystem final : public PanelWindowSystem {
  Q_OBJECT
public:
  using PanelWindowSystem::PanelWindowSystem;

  void prepareFloatingPanel(QWindow* window, bool above) override {
    prepared.append(window);
    keptAbove = above;
  }
  void setKeptAbove(QWindow*, bool above) override { keptAbove = above; }
  void activate(QWindow* window, quint32 userTime) override {
    activated.append(window);
    activationTimes.append(userTime);
  }
  void setInputRegion(QWindow*, const std::optional<QRegion>& region) override {
    inputRegions.append(region);
  }
  void restack(QWindow* window, QWindow* sibling, bool above) override {
    restacks.append({window, sibling, above});
  }
  bool putImage(QWindow* window, const QImage& image, const QRect& rect,
                const std::function<void()>& reshape = {}, quint64 keep = 0) override {
    if (reshape) reshape();
    if (!takesImages) return false;
    // A picture kept before is shown from the copy kept: its pixels are not sent again.
    const bool sent = keep == 0 || !keptPictures.contains(keep);
    if (keep != 0) keptPictures.insert(keep);
    puts.append({window, image.copy(), rect, keep, sent});
    return true;
  }
  bool isCompositing() const override { return compositing_; }
  QPointF pointerPosition() const override {
    ++pointerReads;
    ++waitingPointerReads;
    return pointer;
  }
  QPointF latestPointerPosition() const override {
    ++pointerReads;
    return pointer;
  }
  bool prefersReducedMotion() const override { return reducedMotion; }
  bool prefersReducedTransparency() const override { return reducedTransparency; }

  void setCompositing(bool compositing) {
    if (compositing_ == compositing) return;
    compositing_ = compositing;
    Q_EMIT compositingChanged(compositing);
  }

  // The desktop changing its preferences, as the real system follows it.
  void setPreferences(bool motion, bool transparency) {
    reducedMotion = motion;
    reducedTransparency = transparency;
    Q_EMIT accessibilityPreferencesChanged();
  }

  QList<QWindow*> prepared;
  bool keptAbove = false;
  QList<QWindow*> activated;
  QList<quint32> activationTimes;
  QList<std::optional<QRegion>> inputRegions;
  struct Restack {
    QWindow* window;
    QWindow* sibling;
    bool above;
  };
  QList<Restack> restacks;
  // Windows take their pixels put directly only when a test says so (as a real server does).
  bool takesImages = false;
  struct Put {
    QWindow* window;
    QImage image;
    QRect rect;
    quint64 keep = 0;
    // Its pixels were sent (not shown from a picture kept before).
    bool sent = true;
  };
  QList<Put> puts;
  QSet<quint64> keptPictures;
  QPointF pointer;
  // Every read, and the reads that may wait for the window system (`pointerPosition`).
  mutable int pointerReads = 0;
  mutable int waitingPointerReads = 0;
  bool reducedMotion = false;
  bool reducedTransparency = false;

private:
  bool compositing_ = true;
};

} // namespace olvu
