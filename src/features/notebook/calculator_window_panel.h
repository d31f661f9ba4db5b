#pragma once

#include "features/notebook/calculator_appearance.h"

#include <QWidget>

namespace olvu {

// The notebook's frameless top-level window. It is resized from its edges and moved by
// dragging its background through the window manager (so snapping and constraints stay the
// window manager's), minimised by exactly Ctrl+M, and tells when the window manager closed it.
class CalculatorWindowPanel final : public QWidget {
  Q_OBJECT
public:
  // How far in from each edge a press resizes instead of moving.
  static constexpr int kResizeMargin = 6;

  explicit CalculatorWindowPanel(QWidget* parent = nullptr);

  // The edges a press at `position` (in the panel) resizes; none inside the margin.
  static Qt::Edges resizeEdges(QPoint position, QSize size);

  const CalculatorAppearance& appearance() const { return appearance_; }
  // The glass the window draws behind its content.
  void setAppearance(const CalculatorAppearance& appearance);

Q_SIGNALS:
  // The window manager (or the user through it) closed the window; it is hidden, not deleted.
  void windowWillClose();
  // The application palette changed: the desktop theme may have switched light and dark.
  void desktopPaletteChanged();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  // Without a compositor the rounded corners' alpha shows black: the window's shape cuts them.
  void applyCornerMask();

  CalculatorAppearance appearance_;
};

} // namespace olvu
