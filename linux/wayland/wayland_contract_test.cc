// The platform contract on a wlroots compositor (sway) and the AT-SPI bus.
// Skips without one (scripts/wayland-session.sh brings one up).
#include "linux/linux_contract_desktop.h"

namespace mh::contract {
namespace {

INSTANTIATE_TEST_SUITE_P(WaylandDesktop, PlatformContract,
                         ::testing::Values(ContractBackend{
                             "Wayland",
                             []() -> std::unique_ptr<ContractDesktop> {
                               return std::make_unique<LinuxContractDesktop>(
                                   linux_backend::Desktop::kWayland);
                             }}),
                         contractBackendName);

}  // namespace
}  // namespace mh::contract
