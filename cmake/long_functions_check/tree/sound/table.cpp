// A long initialiser at namespace level is data, not a function; braces inside literals and
// comments do not count.
#include "shapes.h"

namespace {

const int kTable[] = {
    1, 2, 3,
    4, 5, 6,
    7, 8, 9,
    10, 11, 12,
    13, 14, 15,
    16, 17, 18,
    19, 20, 21,
    22, 23, 24,
    25, 26, 27,
    28, 29, 30,
    31, 32, 33,
};

const auto kLambda = [](int x) {
  int y = x;
  y += 1;
  y += 2;
  y += 3;
  y += 4;
  y += 5;
  y += 6;
  y += 7;
  y += 8;
  y += 9;
  return y;
};

} // namespace

struct Widget {
  Widget(int a, int b);
  int a_;
  int b_;
};

// Exactly twelve lines, the signature's two and a braced member initialiser included.
Widget::Widget(int a,
               int b)
    : a_{a}, b_{b} {
  const char* open = "{{{";
  const char close = '}';
  /* } } } */
  // }
  (void)open;
  (void)close;
  a_ += 1;
  b_ += 1;
}
