#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QWindow;

namespace olvu {

class Clock;
class Timer;

// Work a showing does not need for its first frame, held until the window has drawn it: from
// the map to the window's first exposure (which paints and flushes there and then), then run
// on the next turn. A window hidden first, or not drawn within `kLongestWait` (covered, or a
// slow server), runs it then. Without a frame awaited the work simply runs on the next turn.
class QuickPastePanelFirstFrame final : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kLongestWait{100};

  QuickPastePanelFirstFrame(QWindow& window, Clock& clock);
  ~QuickPastePanelFirstFrame() override;

  // The window is about to map: work asked for from now on waits for its first drawing.
  void awaitDrawing();
  bool isAwaiting() const { return awaiting_; }
  // Runs `work` on the next turn, after the awaited first frame; dropped when `context` is
  // gone by then.
  void later(QObject* context, std::function<void()> work);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void release();

  QPointer<QWindow> window_;
  std::unique_ptr<Timer> longestWait_;
  bool awaiting_ = false;
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> held_;
};

} // namespace olvu
