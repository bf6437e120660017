// mac-helper: the helper process. It takes no arguments. On Linux it runs on
// the desktop backend (X11 windows and applications); elsewhere, where no
// backend exists yet, on the simulator's default (empty) desktop.
#include <cstdio>

#include "helper/helper.h"

#ifdef __linux__
#include "linux/linux_platform.h"

int main() {
  // Never destroyed: the process ends through exit while other threads run.
  static auto* desktop = new mh::linux_backend::LinuxPlatform();
  static auto* helper = new mh::helper::Helper(desktop->platform());
  helper->run(stdin);
}
#else
#include "sim/model/desktop.h"

int main() {
  static auto* desktop = new mh::sim::Desktop(mh::sim::Desktop::Options{.virtualTime = false});
  static auto* helper = new mh::helper::Helper(desktop->platform());
  helper->run(stdin);
}
#endif
