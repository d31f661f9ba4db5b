#pragma once

#include "platform/window_list.h"

#include <memory>
#include <mutex>

namespace olvu {

// The managed windows from the root's _NET_CLIENT_LIST_STACKING (front first), each read in
// one pipelined round over a connection of its own: geometry with the _NET_FRAME_EXTENTS
// around it, window type, state, desktop, opacity and the identity facts, resolved through
// the application identity resolver. Any thread; one reading at a time.
class X11WindowList final : public WindowList {
public:
  X11WindowList();
  ~X11WindowList() override;

  QList<WindowListEntry> windowsFrontToBack() override;

  struct State;

private:
  std::mutex mutex_;
  std::unique_ptr<State> state_;
};

} // namespace olvu
