// One function of thirteen lines (its lambda counts with it) beside one of twelve.
namespace steps {

int justRight(int x) {
  int y = x;
  y += 1;
  y += 2;
  y += 3;
  y += 4;
  y += 5;
  y += 6;
  y += 7;
  y += 8;
  return y;
}

int tooLong(int x) {
  auto add = [](int a, int b) {
    return a + b;
  };
  int y = x;
  y = add(y, 1);
  y = add(y, 2);
  y = add(y, 3);
  y = add(y, 4);
  y = add(y, 5);
  y = add(y, 6);
  return y;
}

} // namespace steps
