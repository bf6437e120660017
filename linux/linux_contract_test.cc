// The platform contract on the real X server and AT-SPI bus. Skips without a
// desktop session (scripts/desktop-session.sh).
#include "linux/linux_contract_desktop.h"

namespace mh::contract {
namespace {

INSTANTIATE_TEST_SUITE_P(LinuxDesktop, PlatformContract,
                         ::testing::Values(ContractBackend{
                             "Linux",
                             []() -> std::unique_ptr<ContractDesktop> {
                               return std::make_unique<LinuxContractDesktop>(
                                   linux_backend::Desktop::kX11);
                             }}),
                         contractBackendName);

}  // namespace
}  // namespace mh::contract
