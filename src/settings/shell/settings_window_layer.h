#pragma once

#include <QColor>
#include <QWidget>

namespace olvu {

// A layer over the whole content of a window, for what floats above the page (a dropdown's
// list, a confirmation card) without leaving the window: it stays in the accessibility tree,
// moves with the window and never fights the window manager for focus. It covers the
// window's top-level widget, follows its size, and reports each press that lands on the layer
// itself (outside its children) once. While shown, an Escape that reaches the window is the
// layer's when something listens to `escapePressed` (it closes what floats, not the window).
// It deletes itself with the window. GUI thread.
class SettingsWindowLayer final : public QWidget {
  Q_OBJECT
public:
  // `anchor`: any widget of the window. `backdrop`: painted over the window (clear: none).
  SettingsWindowLayer(QWidget& anchor, QColor backdrop = Qt::transparent);

  QColor backdrop() const { return backdrop_; }

Q_SIGNALS:
  void backdropPressed();
  void escapePressed();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // The second press of a double click is no second tap.
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  QColor backdrop_;
};

} // namespace olvu
