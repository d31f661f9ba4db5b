#pragma once

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace olvu {

// The rules that decide whether a mouse press dismisses a summoned panel.
namespace QuickPastePanelDismissal {

// What kind of window of ours a press landed in.
enum class WindowKind { Settings, SettingsChild, ColourPanel, KeyablePanel, Other };
struct PressedWindow {
  WindowKind kind = WindowKind::Other;
  bool visible = true;
  QRectF hitFrame; // on screen, for keyable panels
};

struct HitTest {
  QPointF pointer;                     // where the pointer is now, not where the event says
  QRectF panelFrame;                   // the panel's content on screen
  QList<QRectF> childFrames;           // visible child windows of the panel
  std::optional<PressedWindow> window; // none: the press went to another application
};
bool isInsidePanel(const HitTest& test);

// The three brakes: the interaction lock, open context menus and the suppression deadline.
struct Brakes {
  bool panelVisible = false;
  bool interactionLocked = false;
  int contextMenuDepth = 0;
  QDateTime now;
  QDateTime suppressUntil;
};
bool allowsDismissal(const Brakes& brakes);

} // namespace QuickPastePanelDismissal
} // namespace olvu
