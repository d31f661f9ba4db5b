#pragma once

#include <QPainterPath>

#include <functional>

class QWidget;

namespace olvu {

class PanelWindowSystem;

// How Olvu's frameless floating panels (the launcher, the stack panel) come up and keep their
// shape. GUI thread.
namespace FloatingPanel {

// Maps `panel` if it is not yet (prepared for the window manager first: the desktop-wide and
// kept-above states are dropped on each unmap), applies `applyMask`, raises it and asks the
// window manager for the focus with the summoning input's server time.
void present(QWidget& panel, PanelWindowSystem& windows, quint32 userTime,
             const std::function<void()>& applyMask);

// Without a compositor translucent parts would show black, so the window is cut to `shape`;
// with one it stays whole.
void applyShapeMask(QWidget& panel, const PanelWindowSystem& windows, const QPainterPath& shape);

// A new window for a tool beside the pointer (the magic-follow dot, the copy button):
// borderless, outside the window manager's focus and stacking, above the others, translucent,
// transparent for input until its view says otherwise, with a margin-free layout for the view.
// `name` is its window's name: outside the window manager nobody sees it, but tools that list
// windows (and tests) tell the dot from the button by it.
QWidget* createPointerToolWindow(const QString& name);

// A window outside the window manager's lists (no taskbar entry, no switcher) still gets the
// application's icon when its native window is made: every size of it converted and sent to
// the X server. Such windows (the copy card, the pointer tools, the QuickPaste panel, the
// pet's windows) carry the smallest size only. Before the native window is made.
void useSmallestAppIcon(QWidget& window);

} // namespace FloatingPanel
} // namespace olvu
