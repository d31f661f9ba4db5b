#include "screenshot/capture/selection_overlay_window_pool.h"

#include <QBackingStore>
#include <QPainter>

namespace olvu {

SelectionOverlayWindowPool::~SelectionOverlayWindowPool() {
  for (const QPointer<SelectionOverlayWindow>& window : kept_)
    delete window.data();
}

SelectionOverlayWindow*
SelectionOverlayWindowPool::take(QScreen* screen, const DisplayInfo& display,
                                 std::shared_ptr<const SelectionOverlayEnvironment> environment) {
  const QRect frame = display.frame.toAlignedRect();
  for (qsizetype i = 0; i < kept_.size(); ++i) {
    SelectionOverlayWindow* window = kept_[i];
    if (!window || window->targetScreen() != screen || window->geometry() != frame) continue;
    kept_.removeAt(i);
    window->prepare(display, std::move(environment));
    return window;
  }
  return new SelectionOverlayWindow(screen, display, std::move(environment));
}

void SelectionOverlayWindowPool::warm(QScreen* screen, const DisplayInfo& display) {
  const QRect frame = display.frame.toAlignedRect();
  for (const QPointer<SelectionOverlayWindow>& window : kept_)
    if (window && window->targetScreen() == screen && window->geometry() == frame) return;
  auto* window =
      new SelectionOverlayWindow(screen, display, std::make_shared<SelectionOverlayEnvironment>());
  // The buffer the first show paints into, made now at the size it will have and written
  // once: a fresh buffer's pages cost more on their first touch than the whole frame does.
  if (QBackingStore* store = window->backingStore()) {
    store->resize(window->size());
    store->beginPaint(QRegion(window->rect()));
    if (QPaintDevice* device = store->paintDevice()) {
      QPainter painter(device);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.fillRect(window->rect(), Qt::transparent);
    }
    store->endPaint();
  }
  window->clearForKeeping();
  kept_.append(window);
  warmFonts();
}

void SelectionOverlayWindowPool::warmFonts() {
  if (paintedSample_) return;
  paintedSample_ = true;
  // The sample's size, in the format of an overlay's buffer.
  QImage sample(400, 300, QImage::Format_ARGB32_Premultiplied);
  sample.fill(Qt::transparent);
  QPainter painter(&sample);
  SelectionOverlayView::paintSample(painter);
}

void SelectionOverlayWindowPool::giveBack(SelectionOverlayWindow* window) {
  window->setDelegate(nullptr);
  window->hideOverlay();
  window->clearForKeeping();
  kept_.append(window);
}

void SelectionOverlayWindowPool::dropUnused() {
  for (const QPointer<SelectionOverlayWindow>& window : std::exchange(kept_, {}))
    // Possibly inside one of its own event handlers.
    if (window) window->deleteLater();
}

} // namespace olvu
