#pragma once

#include <QtGlobal>

namespace olvu {

// Guards results of superseded requests: take a token when a request starts and apply its
// result only if the token is still current. Use on one thread (the receiver's).
class RequestToken {
public:
  quint64 next() { return ++current_; }
  // The token of the latest request (0 before the first).
  quint64 current() const { return current_; }
  bool isCurrent(quint64 token) const { return token == current_; }
  void invalidate() { ++current_; }

private:
  quint64 current_ = 0;
};

} // namespace olvu
