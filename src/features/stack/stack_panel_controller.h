#pragma once

#include "features/stack/stack_panel_commands.h"
#include "features/stack/stack_panel_view.h"

#include <QList>
#include <QObject>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class GlobalPointerMonitor;
class PanelWindowSystem;

// Owns the stack panel's window (a frameless tool window titled "粘贴栏", above the others,
// on every desktop, outside task bars) and routes input to the key map while it is open: the
// panel's own key events through an application event filter while it is active, and raw
// key and button events from the desktop-wide monitor. Placed once; a place that lies on no
// screen any more is placed again. Built by the app after start-up and again when the
// interface language changes. GUI thread.
class StackPanelController final : public QObject, public StackPanelWindowPort {
  Q_OBJECT
public:
  struct Environment {
    PanelWindowSystem& windowSystem;
    // Raw keys for the Control tap; none: only the panel's own keys reach the key map.
    GlobalPointerMonitor* rawInput = nullptr;
    // Work areas of every screen and of the presentation screen, in Qt's global space.
    std::function<QList<QRect>()> workAreas;
    std::function<QRect()> presentationWorkArea;
    StackListView::ThumbnailSource thumbnails;
    std::function<StackPanelView::Appearance()> appearance;
    // Times the hover hints and the highlight's glide; none: the system clock.
    Clock* clock = nullptr;
  };

  StackPanelController(StackPanelCommands& commands, Environment environment,
                       QObject* parent = nullptr);
  ~StackPanelController() override;

  QWidget* panel() const { return panel_.get(); }
  StackPanelView* view() const { return view_; }
  bool hasPositionedInitially() const { return positioned_; }

  // Reads the appearance again (palette, compositing); each showing does it too.
  void refreshAppearance();

  bool isPanelVisible() const override;
  void present(quint32 userTime) override;
  void dismiss() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void installMonitors();
  void removeMonitors();
  void applyCornerMask();

  StackPanelCommands& commands_;
  Environment env_;
  std::unique_ptr<QWidget> panel_;
  StackPanelView* view_ = nullptr;
  bool positioned_ = false;
  bool monitorsInstalled_ = false;
  QList<QMetaObject::Connection> rawConnections_;
};

} // namespace olvu
