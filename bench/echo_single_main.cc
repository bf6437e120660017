// Baseline: the cheapest possible answer, one thread echoing each line as a
// flushed line.
#include <unistd.h>

#include <cstdio>
#include <string_view>

int main() {
  std::fputs("READY 1\n", stdout);
  std::fflush(stdout);
  char* buffer = nullptr;
  size_t capacity = 0;
  ssize_t n;
  while ((n = getline(&buffer, &capacity, stdin)) > 0) {
    std::string_view line(buffer, static_cast<size_t>(n));
    if (line.back() == '\n') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line == "EXIT") break;
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  _exit(0);
}
