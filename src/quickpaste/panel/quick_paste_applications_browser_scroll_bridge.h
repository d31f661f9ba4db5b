#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

namespace olvu {

// A zero-size helper put inside a scrolled document (the applications browser in the
// drawer): it finds the scroll area around it and reports the part of the document in view
// each time it scrolls or its viewport changes size, so the document can load what is near
// the view. Moved into another scroll area, it reports the new one and stops following the
// old. The area is looked up on the next event-loop turn after a move, when the widget
// tree has settled.
class QuickPasteApplicationsBrowserScrollBridge final : public QWidget {
  Q_OBJECT
public:
  QuickPasteApplicationsBrowserScrollBridge(std::function<void(QAbstractScrollArea*)> onResolve,
                                            std::function<void(const QRect&)> onViewportChange,
                                            QWidget* parent = nullptr);
  ~QuickPasteApplicationsBrowserScrollBridge() override;

  QAbstractScrollArea* observedScrollArea() const { return observed_; }
  // Looks the enclosing scroll area up on the next turn.
  void resolveScrollArea();
  // Reports the enclosing scroll area and starts following it.
  void attachToEnclosingScrollArea();
  // The document's visible rectangle in an area: its scroll offsets and viewport size.
  static QRect documentVisibleRect(const QAbstractScrollArea* area);

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void stopObserving();
  void reportViewport();

  std::function<void(QAbstractScrollArea*)> onResolve_;
  std::function<void(const QRect&)> onViewportChange_;
  QPointer<QAbstractScrollArea> observed_;
  QList<QMetaObject::Connection> connections_;
  bool resolvePending_ = false;
};

} // namespace olvu
