// mac-helper: the helper process. On this platform it runs on the simulated
// desktop's default (empty) desktop in real time. It takes no arguments.
#include <cstdio>

#include "channel/startup.h"
#include "sim/desktop.h"

int main() {
  static auto* desktop = new mh::sim::Desktop(mh::sim::Desktop::Options{.virtualTime = false});
  mh::channel::runHelper(desktop->platform(), stdin);
}
