// Blocks that are no function bodies, and inline members read one by one.
#pragma once

#define OLVU_BLOCK(x) \
  {                   \
    x;                \
  }

namespace shapes {

template <class T> struct Box {
  T value{};
  int width() const { return 1; }

public:
  Box() = default;
  int height() const {
    int h = 0;
    h += 1;
    h += 2;
    h += 3;
    h += 4;
    h += 5;
    h += 6;
    h += 7;
    return h;
  }
};

enum class Side { Left, Right };

} // namespace shapes
