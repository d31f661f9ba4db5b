/*
 * Keeps hidden overlay windows between captures and gets their paint buffers written before they
 * are needed. A window enters `kept_` through `giveBack` or `keepNew` and leaves it through `take`
 * or `dropUnused`. `warm` hands each new buffer to a worker, or fills it on the GUI thread when
 * that is not possible, and counts the jobs down to one call of `ready`. While a worker writes,
 * `filling_` holds the window's future and its waiting callbacks, and `dropWhenFilled_` puts off
 * the deletion of a window dropped meanwhile.
 */
#include "screenshot/capture/selection_overlay_window_pool.h"

#include "foundation/first_write.h"
#include "foundation/worker_pool.h"

#include <QBackingStore>
#include <QPainter>

#include <algorithm>

namespace olvu {

SelectionOverlayWindowPool::~SelectionOverlayWindowPool() {
  // A worker may still write a buffer: the window holding it goes after.
  for (const Filling& filling : std::as_const(filling_))
    filling.written.wait();
  for (const QPointer<SelectionOverlayWindow>& window : kept_)
    delete window.data();
  // `dropUnused` took these out of `kept_`, so the loop above has not deleted them already.
  qDeleteAll(dropWhenFilled_);
}

// Callers round the display's frame outwards to whole units first, so a frame 1279.5 wide matches
// a window 1280 wide. Entries whose window is gone are passed over; -1 means no match.
qsizetype SelectionOverlayWindowPool::keptIndex(QScreen* screen, const QRect& frame,
                                                bool opaque) const {
  for (qsizetype i = 0; i < kept_.size(); ++i) {
    const SelectionOverlayWindow* window = kept_[i];
    if (window && window->targetScreen() == screen && window->geometry() == frame &&
        window->isOpaque() == opaque)
      return i;
  }
  return -1;
}

SelectionOverlayWindow*
SelectionOverlayWindowPool::take(QScreen* screen, const DisplayInfo& display,
                                 std::shared_ptr<const SelectionOverlayEnvironment> environment,
                                 bool opaque) {
  if (const qsizetype i = keptIndex(screen, display.frame.toAlignedRect(), opaque); i >= 0) {
    // Out of the list at once, so a second request for the same screen cannot get the same window.
    SelectionOverlayWindow* window = kept_.takeAt(i);
    // Its buffer is made at its first paint then, as a new window's would be.
    withoutBuffer_.remove(window);
    window->prepare(display, std::move(environment));
    return window;
  }
  return new SelectionOverlayWindow(screen, display, std::move(environment), opaque);
}

void SelectionOverlayWindowPool::warm(const QList<Target>& targets, WorkerPool* workers,
                                      std::function<void()> ready) {
  // Starts at one for this call itself: with two new windows the count goes to 3, and the queued
  // call below gives back the extra one.
  auto pending = std::make_shared<int>(1);
  const std::function<void()> oneDone = [pending, ready = std::move(ready)] {
    if (--*pending == 0 && ready) ready();
  };
  // Counted before the job is submitted, and taken back when no job started, since `oneDone` is
  // then not called for this window.
  const auto fill = [&](SelectionOverlayWindow* window) {
    ++*pending;
    if (!fillOnWorker(window, workers, oneDone)) {
      --*pending;
      fillHere(window);
    }
  };
  for (const Target& target : targets) {
    if (!target.screen) continue;
    const qsizetype kept =
        keptIndex(target.screen, target.display.frame.toAlignedRect(), target.opaque);
    // `remove` both tests and clears the mark, so a window made ahead is filled once. A kept
    // window that matches none of the branches has its buffer already and adds nothing to the
    // count.
    if (kept < 0) {
      fill(keepNew(target));
    } else if (withoutBuffer_.remove(kept_[kept].data())) {
      fill(kept_[kept]);
    } else if (const auto filling = filling_.find(kept_[kept].data()); filling != filling_.end()) {
      // Kept, but still being written for a start-up given up meanwhile.
      ++*pending;
      filling->then.append(oneDone);
    }
  }
  warmFonts();
  // The last count a turn later: `ready` never runs inside this call.
  QMetaObject::invokeMethod(this, oneDone, Qt::QueuedConnection);
}

void SelectionOverlayWindowPool::prepareWindows(const QList<Target>& targets) {
  for (const Target& target : targets)
    if (target.screen &&
        keptIndex(target.screen, target.display.frame.toAlignedRect(), target.opaque) < 0)
      withoutBuffer_.insert(keepNew(target));
}

// The empty environment holds the place until `take` passes the real one to `prepare`. The caller
// must fill the window or mark it in `withoutBuffer_`, or `warm` would count its buffer as made.
SelectionOverlayWindow* SelectionOverlayWindowPool::keepNew(const Target& target) {
  auto* window =
      new SelectionOverlayWindow(target.screen, target.display,
                                 std::make_shared<SelectionOverlayEnvironment>(), target.opaque);
  window->clearForKeeping();
  kept_.append(window);
  return window;
}

bool SelectionOverlayWindowPool::fillOnWorker(SelectionOverlayWindow* window, WorkerPool* workers,
                                              std::function<void()> filled) {
  // Painted in tiles: only the small buffer of its tiles is made.
  QBackingStore* store = window->paintsInTiles() ? window->tileStore() : window->backingStore();
  if (!store || !workers) return false;
  if (!window->paintsInTiles()) store->resize(window->size());
  QPaintDevice* device = store->paintDevice();
  if (!device || device->devType() != QInternal::Image) return false;
  const auto* image = static_cast<const QImage*>(device);
  // The buffer's own memory, written as the first paint would clear it (transparent is all
  // zeros). Nothing else touches it until the window shows, which waits for `filled`.
  auto* bits = const_cast<uchar*>(image->constBits());
  const auto bytes = size_t(image->sizeInBytes());
  if (!bits || bytes == 0) return false;
  auto written = std::make_shared<std::promise<void>>();
  // Entered before the job is submitted, so the completion finds its entry and the destructor can
  // wait for the write.
  filling_.insert(window, {written->get_future().share(), {filled}});
  workers->submit(
      [bits, bytes, written] {
        zeroInBands(bits, bytes);
        // Set after the last byte is written: whoever waits on the future may then free the
        // buffer.
        written->set_value();
      },
      this,
      [this, window] {
        const Filling filling = filling_.take(window);
        // A window dropped during the write goes now. Its callbacks still run, or the count in
        // `warm` would never reach zero.
        if (dropWhenFilled_.remove(window)) window->deleteLater();
        for (const std::function<void()>& then : filling.then)
          then();
      },
      WorkPriority::Interactive);
  return true;
}

void SelectionOverlayWindowPool::fillHere(SelectionOverlayWindow* window) {
  if (window->paintsInTiles()) return;
  QBackingStore* store = window->backingStore();
  if (!store) return;
  store->resize(window->size());
  store->beginPaint(QRegion(window->rect()));
  if (QPaintDevice* device = store->paintDevice()) {
    QPainter painter(device);
    // Source mode replaces the pixels; blending a transparent colour over them would leave them as
    // they were.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(window->rect(), Qt::transparent);
  }
  store->endPaint();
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
  // Cleared before hiding, so nothing the hide sets off reaches the old delegate.
  window->setDelegate(nullptr);
  window->hideOverlay();
  window->clearForKeeping();
  kept_.append(window);
}

void SelectionOverlayWindowPool::dropUnused() {
  // The set holds plain pointers, which must not outlive the windows: a later window could get the
  // same address.
  withoutBuffer_.clear();
  for (const QPointer<SelectionOverlayWindow>& window : std::exchange(kept_, {})) {
    if (!window) continue;
    if (filling_.contains(window.data()))
      dropWhenFilled_.insert(window.data());
    else
      // Possibly inside one of its own event handlers.
      window->deleteLater();
  }
}

} // namespace olvu
