#pragma once

#include <QPoint>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace olvu {
class X11Connection;
}

namespace olvu::test {

// Another X client holding the server (a server grab), as a busy or stuck client can keep it
// from answering: the server handles nobody else's requests until it lets go. It lets go when
// it goes, or by itself after `safety`, so a test whose code waits for the server fails
// instead of hanging; `letGoBySafety()` tells that the safety ended the hold.
class X11ServerHold {
public:
  explicit X11ServerHold(std::chrono::milliseconds safety = std::chrono::seconds(20));
  ~X11ServerHold();
  X11ServerHold(const X11ServerHold&) = delete;
  X11ServerHold& operator=(const X11ServerHold&) = delete;

  // The server is held (it answered this client under the grab).
  bool isHeld() const { return held_; }
  bool letGoBySafety() const { return bySafety_; }

private:
  void letGo();

  std::unique_ptr<X11Connection> x11_;
  bool held_ = false;
  std::atomic<bool> bySafety_{false};
  std::mutex mutex_;
  std::condition_variable ending_;
  bool ended_ = false;
  bool letGo_ = false;
  std::thread safety_;
};

// Puts the pointer at `at` (root pixels) the way a program warps it, or a remote-desktop
// server places it: no input device moves, so no raw motion is generated.
void warpPointer(QPoint at);

} // namespace olvu::test
