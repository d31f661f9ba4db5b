#include "ui/floating_panel.h"

#include "platform/panel_window_system.h"

#include <QApplication>
#include <QIcon>
#include <QRegion>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace olvu::FloatingPanel {

void present(QWidget& panel, PanelWindowSystem& windows, quint32 userTime,
             const std::function<void()>& applyMask) {
  if (!panel.isVisible()) {
    panel.winId();
    windows.prepareFloatingPanel(panel.windowHandle(), true);
    panel.show();
  }
  if (applyMask) applyMask();
  panel.raise();
  windows.activate(panel.windowHandle(), userTime);
}

void applyShapeMask(QWidget& panel, const PanelWindowSystem& windows, const QPainterPath& shape) {
  if (windows.isCompositing()) {
    panel.clearMask();
    return;
  }
  // Each piece on its own: one polygon through all of them would join them with seams.
  QRegion region;
  for (const QPolygonF& piece : shape.toSubpathPolygons())
    region += QRegion(piece.toPolygon());
  panel.setMask(region);
}

QWidget* createPointerToolWindow(const QString& name) {
  auto* window =
      new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                               Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput);
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  window->setAttribute(Qt::WA_TranslucentBackground);
  window->setFocusPolicy(Qt::NoFocus);
  window->setWindowTitle(name);
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  useSmallestAppIcon(*window);
  return window;
}

void useSmallestAppIcon(QWidget& window) {
  const QIcon app = QApplication::windowIcon();
  const QList<QSize> sizes = app.availableSizes();
  if (sizes.size() < 2) return;
  const QSize smallest = *std::min_element(sizes.begin(), sizes.end(), [](QSize a, QSize b) {
    return a.width() * a.height() < b.width() * b.height();
  });
  // Made once for the app's icon of the moment.
  static QIcon small;
  static qint64 madeFrom = -1;
  if (madeFrom != app.cacheKey()) {
    small = QIcon(app.pixmap(smallest));
    madeFrom = app.cacheKey();
  }
  // Qt makes the window's QWindow only with its native window, and the X11 window converts
  // the icon of its QWindow as it is made: with none yet, the app's, every size. Made now
  // (the native window still is not), the QWindow holds the small icon when that happens.
  window.setAttribute(Qt::WA_NativeWindow);
  window.setWindowIcon(small);
}

} // namespace olvu::FloatingPanel
