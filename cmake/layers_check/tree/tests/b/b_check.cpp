/*
 * Builds only if b/b.h and its include resolve; running it succeeds.
 */
#include "b/b.h"

int main() {
  return 0;
}
