/*
 * Follows the scroll area that encloses this widget and passes the visible part of the document to
 * a callback. A parent change or a show queues one lookup, which walks up the parents, hands its
 * result to onResolve_, and moves the scroll bar connections and the viewport event filter from
 * the old area to the new. From then on scrolling and viewport resizes end in reportViewport().
 * With no area around it, onResolve_ gets null and onViewportChange_ an empty rectangle.
 */
#include "quickpaste/panel/quick_paste_applications_browser_scroll_bridge.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

namespace olvu {

QuickPasteApplicationsBrowserScrollBridge::QuickPasteApplicationsBrowserScrollBridge(
    std::function<void(QAbstractScrollArea*)> onResolve,
    std::function<void(const QRect&)> onViewportChange, QWidget* parent)
    : QWidget(parent), onResolve_(std::move(onResolve)),
      onViewportChange_(std::move(onViewportChange)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(0, 0);
  // Events sent while the base class is being constructed do not reach event() below, so a parent
  // given here needs its own lookup.
  if (parent) resolveScrollArea();
}

QuickPasteApplicationsBrowserScrollBridge::~QuickPasteApplicationsBrowserScrollBridge() {
  stopObserving();
}

QRect QuickPasteApplicationsBrowserScrollBridge::documentVisibleRect(
    const QAbstractScrollArea* area) {
  if (!area) return {};
  // Scroll values are taken as document coordinates: 0 and 300 with a 400 by 200 viewport give a
  // 400 by 200 rectangle at (0, 300).
  return QRect(QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()),
               area->viewport()->size());
}

bool QuickPasteApplicationsBrowserScrollBridge::event(QEvent* event) {
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) resolveScrollArea();
  return QWidget::event(event);
}

void QuickPasteApplicationsBrowserScrollBridge::resolveScrollArea() {
  // Several requests in one turn, such as a move followed by a show, share one lookup.
  if (resolvePending_) return;
  resolvePending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before attaching, so that a request made from inside the callbacks queues a fresh
    // lookup instead of being dropped.
    resolvePending_ = false;
    attachToEnclosingScrollArea();
  });
}

void QuickPasteApplicationsBrowserScrollBridge::attachToEnclosingScrollArea() {
  QAbstractScrollArea* area = nullptr;
  for (QWidget* w = parentWidget(); w && !area; w = w->parentWidget())
    area = qobject_cast<QAbstractScrollArea*>(w);
  if (onResolve_) onResolve_(area);
  // The same area keeps its connections, as connecting again would report each scroll twice. The
  // rectangle is still reported, since it may have changed meanwhile.
  if (area && area == observed_) {
    reportViewport();
    return;
  }
  // Must come before observed_ is replaced: it takes the filter off the old area's viewport.
  stopObserving();
  observed_ = area;
  if (area) {
    const auto report = [this] { reportViewport(); };
    connections_ << connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, report)
                 << connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, report);
    area->viewport()->installEventFilter(this);
  }
  reportViewport();
}

void QuickPasteApplicationsBrowserScrollBridge::stopObserving() {
  for (const QMetaObject::Connection& c : std::as_const(connections_))
    disconnect(c);
  connections_.clear();
  // observed_ is a QPointer and turns null if the area was destroyed first.
  if (observed_) observed_->viewport()->removeEventFilter(this);
  observed_ = nullptr;
}

void QuickPasteApplicationsBrowserScrollBridge::reportViewport() {
  if (onViewportChange_) onViewportChange_(documentVisibleRect(observed_));
}

bool QuickPasteApplicationsBrowserScrollBridge::eventFilter(QObject* watched, QEvent* event) {
  if (observed_ && watched == observed_->viewport() && event->type() == QEvent::Resize)
    reportViewport();
  // False lets the viewport handle its own events as usual.
  return false;
}

} // namespace olvu
