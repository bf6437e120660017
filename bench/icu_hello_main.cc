// Baseline for start-up: a program that loads the same Unicode libraries as
// the helper, says it is ready, and ends at the end of its input.
#include <unicode/ucal.h>
#include <unicode/uchar.h>
#include <unistd.h>

#include <cstdio>

int main() {
  // One call into each library keeps both linked and loaded at start-up.
  const bool linked = u_toupper('a') == 'A' && ucal_getNow() > 0;
  std::fputs(linked ? "READY 1\n" : "READY 0\n", stdout);
  std::fflush(stdout);
  char buffer[4096];
  while (read(0, buffer, sizeof buffer) > 0) {
  }
  return 0;
}
