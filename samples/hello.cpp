// A small C++ file to show Quillpad's colours.
#include <cstdio>
#define GREETING "Hello, world" /* the text */

/* A block comment
   over two lines. */
static int Count(const char* s) {
  int n = 0x1F, m = 017;
  double f = 1.5e3;
  while (*s++ != '\0') ++n;
  return n + m + (int)f;
}

int main() {
  std::printf("%s: %d\n", GREETING, Count(GREETING));
  return 0;
}
