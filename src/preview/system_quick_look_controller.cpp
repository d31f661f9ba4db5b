#include "preview/system_quick_look_controller.h"

#include "platform/virtual_key_codes.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace olvu {

namespace {

// Runs `closure` on the next turn of the GUI event loop, independent of any object's life.
void postToNextTurn(std::function<void()> closure) {
  if (!closure) return;
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(closure), Qt::QueuedConnection);
}

} // namespace

SystemQuickLookController::SystemQuickLookController(QuickLookPanel* panel, Clock& clock,
                                                     QObject* parent)
    : QObject(parent), panel_(panel), clock_(clock) {}

SystemQuickLookController::~SystemQuickLookController() {
  detachFromPanel();
  // A waiting caller still hears of the close, even though the controller is gone first.
  for (auto& tail : tails_) {
    if (!tail->done) postToNextTurn(std::move(tail->closure));
  }
}

void SystemQuickLookController::showPreview(const QUrl& url, const std::optional<QUuid>& itemID) {
  if (!panel_ || !url.isLocalFile()) return;
  currentURL_ = url;
  currentItemID_ = itemID;
  isHiding_ = false;
  panel_->setDataSource(this);
  panel_->setDelegate(this);
  installed_ = true;
  panel_->reloadData();
  panel_->makeKeyAndOrderFront();
}

void SystemQuickLookController::hidePreview() {
  const bool wasVisible = panel_ && panel_->isVisible();
  currentURL_.reset();
  currentItemID_.reset();
  isHiding_ = true;
  std::function<void()> closure = std::exchange(onDidClose, nullptr);
  // Finished tails are dropped here rather than inside their own timer's callback.
  std::erase_if(tails_, [](const std::unique_ptr<Tail>& tail) { return tail->done; });

  if (wasVisible) {
    panel_->close();
    detachFromPanel();
    auto tail = std::make_unique<Tail>();
    tail->closure = std::move(closure);
    Tail* raw = tail.get();
    tail->timer = clock_.createTimer(Timer::Mode::SingleShot, [this, raw] { finishTail(*raw); });
    tail->timer->start(kCloseTail);
    tails_.push_back(std::move(tail));
    return;
  }
  detachFromPanel();
  isHiding_ = false;
  postToNextTurn(std::move(closure));
}

void SystemQuickLookController::finishTail(Tail& tail) {
  // Only the newest close ends the hiding state; an older tail must not cut a newer short.
  const bool newest = !tails_.empty() && tails_.back().get() == &tail;
  if (newest) isHiding_ = false;
  // Marked done only afterwards: a hide from inside the closure must not drop this tail (and
  // the timer running this callback) yet.
  if (auto closure = std::exchange(tail.closure, nullptr)) closure();
  tail.done = true;
}

bool SystemQuickLookController::isVisible() const {
  if (isHiding_) return false;
  return panel_ && panel_->isVisible();
}

int SystemQuickLookController::numberOfPreviewItems() const {
  return currentURL_ ? 1 : 0;
}

std::optional<QUrl> SystemQuickLookController::previewItemAt(int) const {
  return currentURL_;
}

bool SystemQuickLookController::handleKeyDown(quint32 keyCode) {
  if (keyCode != VirtualKeyCode::kSpace && keyCode != VirtualKeyCode::kEscape) return false;
  hidePreview();
  return true;
}

void SystemQuickLookController::detachFromPanel() {
  if (!panel_ || !installed_) return;
  panel_->setDataSource(nullptr);
  panel_->setDelegate(nullptr);
  installed_ = false;
}

} // namespace olvu
