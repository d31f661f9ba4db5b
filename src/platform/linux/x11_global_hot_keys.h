#pragma once

#include "platform/hot_keys.h"

#include <memory>

class QThread;

namespace olvu {

class X11HotKeyWorker;
struct X11HotKeyQueue;

// Global hot keys on X11: passive key grabs on the root window, made and watched by a thread
// with its own connection (X11HotKeyWorker), so the GUI thread never waits for the server.
// Requests are queued and go to the server in one batch; answers and presses come back
// queued to this object's thread, and those of grabs released by `unregisterAll` are dropped.
class X11GlobalHotKeys final : public GlobalHotKeys {
  Q_OBJECT
public:
  explicit X11GlobalHotKeys(QObject* parent = nullptr);
  ~X11GlobalHotKeys() override;

  void unregisterAll() override;
  void registerHotKey(quint32 id, quint32 keyCode, quint32 modifierFlags) override;

  // Blocks until the hot-key thread carried out everything asked so far, and what the server
  // told before the call, and the server handled it (tests and benchmarks; never on the GUI
  // thread of the app). The answers are then queued to this object's thread.
  void waitForIdle();

private:
  void post(quint32 id, quint32 keysym, quint32 modifierFlags, bool unregister);

  std::shared_ptr<X11HotKeyQueue> queue_;
  QThread* thread_ = nullptr;
  X11HotKeyWorker* worker_ = nullptr;
  // Raised by every unregistration; answers of older rounds are dropped.
  quint64 generation_ = 0;
};

} // namespace olvu
