#pragma once

#include "model/recent_app_record.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QRectF>

#include <chrono>
#include <functional>
#include <memory>

class QKeyEvent;

namespace olvu {

class Clock;
class GlobalPointerMonitor;
class KeyablePanel;
class PanelWindowSystem;
class RecentApplicationsLauncherView;

// The recent-applications launcher: a frameless strip of up to 20 application icons above
// every window at the bottom centre of the pointer's screen. Left and Right move the
// selection (wrapping), Return opens it, Escape closes; a click outside closes it once 0.18 s
// have passed since it showed. It does not hide when Olvu loses the focus. GUI thread.
class RecentApplicationsLauncherController final : public QObject {
  Q_OBJECT
public:
  static constexpr qsizetype kLimit = 20;
  static constexpr std::chrono::milliseconds kDismissGrace{180};

  // What the launcher asks of the app.
  struct Source {
    // The recent applications to offer, in order, at most `limit`.
    std::function<QList<RecentAppRecord>(qsizetype limit)> visibleRecords;
    std::function<void(const QString& bundleId)> launch;
    // The icon already in memory; a null image when it is not.
    std::function<QImage(const QString& bundleId)> cachedIcon;
    // The full lookup (disk, running window, theme), off the GUI thread; `done` runs on the
    // GUI thread unless `context` is gone.
    std::function<void(const QString& bundleId, const QString& appPath, QObject* context,
                       std::function<void()> done)>
        loadIcon;
  };
  struct Environment {
    PanelWindowSystem& windowSystem;
    // Presses anywhere on the desktop; none: only presses in Olvu's windows close it.
    GlobalPointerMonitor* pointer = nullptr;
    Clock& clock;
    // The work area of the screen under the pointer and that screen, in Qt's global space;
    // empty when there is no screen.
    std::function<QRectF()> pointerWorkArea;
    std::function<QRect()> pointerScreen;
  };

  RecentApplicationsLauncherController(Source source, Environment environment,
                                       QObject* parent = nullptr);
  ~RecentApplicationsLauncherController() override;

  bool isVisible() const;
  // Shows the recent applications, or that there are none yet. `userTime`: the server time
  // of the key press that asked, so the window manager gives it the focus.
  void show(quint32 userTime = 0);
  void hide();

  const QList<RecentAppRecord>& apps() const { return apps_; }
  int selectedIndex() const { return selectedIndex_; }
  QWidget* panel() const;
  RecentApplicationsLauncherView* view() const { return view_; }

  // The panel's keys: true when the key was one of the launcher's.
  bool handleKeyEvent(const QKeyEvent& event);
  void moveSelection(int delta);
  void openSelectedApplication();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Preload;
  void render();
  void preloadMissingIcons();
  void installMouseMonitors();
  void removeMouseMonitors();
  void outsideClick(QPointF globalPosition);
  void applyCornerMask();
  void open(const RecentAppRecord& app);

  Source source_;
  Environment env_;
  std::unique_ptr<KeyablePanel> panel_;
  RecentApplicationsLauncherView* view_ = nullptr;
  QList<RecentAppRecord> apps_;
  int selectedIndex_ = 0;
  QDateTime suppressDismissUntil_;
  bool monitorsInstalled_ = false;
  QMetaObject::Connection pointerConnection_;
  std::shared_ptr<Preload> preload_;
};

} // namespace olvu
