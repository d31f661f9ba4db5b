/*
 * Builds the settings window and holds the size, position and colour rules for showing it. A new
 * window starts with a placeholder root that setRootView can swap for a real page, and it owns
 * whichever root is in place. The static functions only compute an answer from what they are
 * given, leaving the caller to apply it, while fitInto resizes the live window.
 */
#include "app/settings_window.h"

#include "app/app_window_identity.h"
#include "model/quick_paste_appearance.h"
#include "ui/window_role.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace olvu {

// A normal managed window: the desktop frames it with its own title bar and close button.
SettingsWindow::SettingsWindow()
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("settings-window"));
  AppWindowIdentity::set(*this, AppWindowIdentity::kSettings);
  WindowRole::set(*this, WindowRole::kSettings);
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(kSize);
  setAutoFillBackground(true);
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  setRootView(nullptr);
  setDark(false);
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::setRootView(std::unique_ptr<QWidget> root) {
  if (root_) {
    layout_->removeWidget(root_);
    delete root_;
    root_ = nullptr;
    // The label belonged to the root just deleted. Clearing the pointer keeps setTitleText off it
    // and lets showsEmptyRoot answer false once a real root goes in.
    emptyTitle_ = nullptr;
  }
  if (!root) {
    // The seam's stand-in: an empty root with the window's title at its top.
    root = std::make_unique<QWidget>();
    root->setObjectName(QStringLiteral("settings-empty-root"));
    auto* column = new QVBoxLayout(root.get());
    column->setContentsMargins(28, 22, 28, 22);
    emptyTitle_ = new QLabel(windowTitle(), root.get());
    emptyTitle_->setObjectName(QStringLiteral("settings-title"));
    QFont font = emptyTitle_->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    emptyTitle_->setFont(font);
    column->addWidget(emptyTitle_);
    column->addStretch(1);
  }
  root_ = root.release();
  // Ownership has passed from the unique_ptr to the Qt parent, which deletes the root with the
  // window.
  root_->setParent(this);
  layout_->addWidget(root_);
}

void SettingsWindow::setTitleText(const QString& title) {
  setWindowTitle(title);
  if (emptyTitle_) emptyTitle_->setText(title);
}

QPalette SettingsWindow::palette(bool dark) {
  const QColor window = dark ? QColor(0x1E, 0x1E, 0x20) : QColor(0xF5, 0xF5, 0xF7);
  const QColor base = dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xFF, 0xFF, 0xFF);
  const QColor text = dark ? QColor(0xF2, 0xF2, 0xF7) : QColor(0x1C, 0x1C, 0x1E);
  const QColor secondary = dark ? QColor(0x98, 0x98, 0x9F) : QColor(0x6E, 0x6E, 0x73);
  const QColor button = dark ? QColor(0x3A, 0x3A, 0x3C) : QColor(0xE5, 0xE5, 0xEA);
  const QColor accent(0x0A, 0x84, 0xFF);
  QPalette p;
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, button);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::PlaceholderText, secondary);
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::Highlight, accent);
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Link, accent);
  // setColor without a group writes all groups, so the disabled shades must come after the general
  // ones or they would be overwritten.
  p.setColor(QPalette::Disabled, QPalette::WindowText, secondary);
  p.setColor(QPalette::Disabled, QPalette::Text, secondary);
  p.setColor(QPalette::Disabled, QPalette::ButtonText, secondary);
  return p;
}

void SettingsWindow::setDark(bool dark) {
  dark_ = dark;
  setPalette(palette(dark));
  update();
}

bool SettingsWindow::isDarkFor(QuickPasteColorMode mode, std::optional<bool> desktopPrefersDark,
                               const QColor& systemWindowColour) {
  switch (mode) {
  case QuickPasteColorMode::Light:
    return false;
  case QuickPasteColorMode::Dark:
    return true;
  case QuickPasteColorMode::System:
    break;
  }
  // A stated preference wins even when it is false; only a missing one falls through to the
  // colour, where a lightness of exactly 0.5 counts as light.
  if (desktopPrefersDark) return *desktopPrefersDark;
  return systemWindowColour.lightnessF() < 0.5;
}

QRect SettingsWindow::centeredFrame(const QRect& available, QSize size) {
  QRect frame(QPoint(0, 0), size);
  frame.moveCenter(available.center());
  // Larger than the screen: the top-left corner stays reachable.
  if (frame.left() < available.left()) frame.moveLeft(available.left());
  if (frame.top() < available.top()) frame.moveTop(available.top());
  return frame;
}

QSize SettingsWindow::fittedSize(const QRect& available, QSize frameExtent) {
  const QSize room = available.size() - frameExtent;
  // Caps first and then applies a floor, so the floor wins on a tiny screen. With a frame extent
  // of 8 × 32, a 1024 × 768 area gives 1016 × 736, while 400 × 300 gives 480 × 360, larger than
  // the area.
  return kSize.boundedTo(room).expandedTo(QSize(480, 360));
}

SettingsWindow::Clearance SettingsWindow::clearOf(const QRect& frame, const QRect& covering,
                                                  const QRect& available) {
  // When the covering window starts at or above the frame's top, the frame stays put and 0 is
  // reported, even if the two overlap.
  if (!frame.intersects(covering) || covering.top() <= frame.top()) return {frame.topLeft(), 0};
  // QRect's bottom is inclusive, hence the + 1. A frame from 100 to 879 with a cover starting at
  // 700 overlaps by 180; if the work area starts at 30, the frame moves up 70 and 110 stay
  // covered. Past the test above the overlap is at least 1, which keeps clamp's bounds in order.
  const int overlap = frame.bottom() - covering.top() + 1;
  const int shift = std::clamp(frame.top() - available.top(), 0, overlap);
  return {frame.topLeft() - QPoint(0, shift), overlap - shift};
}

QSize SettingsWindow::fitInto(const QRect& available) {
  QSize extent = frameGeometry().size() - size();
  // Not framed yet: a usual title bar and border until the desktop says.
  if (!isVisible() || extent.isEmpty()) extent = QSize(8, 32);
  const QSize fitted = fittedSize(available, extent);
  if (fitted != size()) setFixedSize(fitted);
  return fitted + extent;
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
  // Listeners run while the window still carries its settings identity, which is cleared only
  // below.
  Q_EMIT closing();
  QWidget::closeEvent(event);
  // Deleted only on a later turn: until then the closed window must not be found again and
  // reused by an opening in between.
  if (event->isAccepted()) AppWindowIdentity::set(*this, QString());
}

void SettingsWindow::keyPressEvent(QKeyEvent* event) {
  // Besides the frame's close button, the keyboard closes it: Escape, or ⌘W (Ctrl+W here).
  if (event->key() == Qt::Key_Escape ||
      (event->key() == Qt::Key_W && event->modifiers() == Qt::ControlModifier)) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

} // namespace olvu
