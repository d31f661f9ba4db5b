#pragma once

#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/searchbar/quick_paste_top_bar_layout.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace olvu {

class Clock;
class SymbolButton;
class Timer;
class ToolButtonView;
class ToolbarHoverIntent;

// The trailing column of the top bar: the four tool buttons (full-screen clipboard, stack,
// screenshot, notebook) and a fifth slot that opens the "more" menu while recording runs
// and resumes recording while it is paused, with the red pause status before it (a
// countdown that ticks every second on the clock, or "已暂停记录"). A tool's hover look and
// tooltip come after the pointer has rested a second on it.
class QuickPasteToolsStrip final : public QWidget {
  Q_OBJECT
public:
  struct Actions {
    std::function<void(QuickPasteToolbarAction)> perform;
    std::function<void()> resume;
    std::function<void()> openOverflowMenu;
    std::function<void()> closeRecentAppsDrawer;
  };
  // The remaining pause as text at a moment ("59:59", "1:00:00"), none for an indefinite
  // pause.
  using RemainingText = std::function<std::optional<QString>(const QDateTime&)>;

  QuickPasteToolsStrip(Clock& clock, Actions actions, QWidget* parent = nullptr);
  ~QuickPasteToolsStrip() override;

  void setPaused(bool paused, RemainingText remaining);
  // The four tools' stored global shortcuts, in the tool order (empty: the default).
  void setShortcuts(const QStringList& stored);
  void setIconColors(const QColor& idle, const QColor& hover, const QColor& emphasized);

  bool isPaused() const { return paused_; }
  QString pauseStatusText() const;
  // The tooltip of the hovered tool, if a tool has been hovered for a second.
  std::optional<QuickPasteToolbarTooltipContent> tooltip() const;
  std::optional<QuickPasteToolbarAction> hoveredAction() const { return hovered_; }
  QWidget* button(QuickPasteToolbarAction action) const;

  static QString helpText(QuickPasteToolbarAction action, bool paused);
  // A stored shortcut as shown, else the tool's default ("⌃⌥F", "⌃⌥D", "⌃⌥C", "⌃⌥N").
  static QString shortcutLabel(QuickPasteToolbarAction action, const QString& stored);

Q_SIGNALS:
  void hoveredActionChanged();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void relayout();
  void tick();
  QList<ToolButtonView*> allButtons() const;
  void setHovered(QuickPasteToolbarAction action, bool hovered);

  Clock& clock_;
  Actions actions_;
  std::unique_ptr<Timer> ticker_;
  QList<ToolButtonView*> tools_;
  QList<ToolbarHoverIntent*> hoverIntents_;
  ToolButtonView* fifth_;
  QLabel* status_;
  bool paused_ = false;
  RemainingText remaining_;
  QStringList shortcuts_;
  std::optional<QuickPasteToolbarAction> hovered_;
  QColor idle_ = QColor(60, 60, 60);
  QColor hover_ = QColor(20, 20, 20);
  QColor emphasized_ = QColor(0x01, 0x80, 0xFF);
};

} // namespace olvu
