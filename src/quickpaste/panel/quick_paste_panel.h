#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace olvu {

class QuickPastePanelWindowController;

// The frameless, floating window of the QuickPaste panel (and of the full-screen
// browser). Key events are offered to `keyHandler` at the window's entry point, before the
// focused widget sees them; a handler answering true consumes the event.
class QuickPastePanel final : public QWidget {
  Q_OBJECT
public:
  using KeyHandler = std::function<bool(QKeyEvent&)>;

  explicit QuickPastePanel(QWidget* parent = nullptr);

  // Gives up the native window, and the window image kept with it, while the panel is hidden
  // (nothing while it shows); the next show makes both again, with the key entry point.
  void releaseNativeWindow();

  KeyHandler keyHandler;
  // While set, key downs other than Escape go straight to a focused text field.
  bool bypassKeyHandlerWhenEditingText = false;
  // While set, no key event reaches `keyHandler`.
  bool interactionLocked = false;
  QString panelIdentifier;
  QPointer<QuickPastePanelWindowController> quickPastePanelController;
  // Key downs already offered by an application-wide key route are not offered twice; the
  // controller answers whether that route is taking them.
  std::function<bool()> keyDownsTakenElsewhere;

Q_SIGNALS:
  void moved();
  void resized();

protected:
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  bool routeKeyEvent(QKeyEvent& event);
};

// Whether the widget is a text editor that keys should reach while the user types.
bool isTextEditingWidget(const QWidget* widget);

} // namespace olvu
