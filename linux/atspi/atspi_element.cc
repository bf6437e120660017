#include "linux/atspi/atspi_element.h"

#include <memory>

#include "linux/atspi/atspi_tree.h"

namespace mh::atspi {

AtspiElementRef* atspiRef(const platform::AxElement& element) {
  return dynamic_cast<AtspiElementRef*>(element.ref());
}

platform::AxElement makeElement(GObjectPtr<AtspiAccessible> accessible) {
  if (!accessible) return {};
  // An application's pid comes from the bus daemon, not from the
  // application.
  if (kindOf(accessible.get()) == ObjectKind::kApplication) {
    const auto pid =
        static_cast<platform::Pid>(atspi_accessible_get_process_id(accessible.get(), nullptr));
    return makeApplicationElement(pid, std::move(accessible));
  }
  return platform::AxElement(
      std::make_shared<AtspiElementRef>(AtspiElementRef::Kind::kElement, 0, std::move(accessible)));
}

platform::AxElement makeApplicationElement(platform::Pid pid,
                                           GObjectPtr<AtspiAccessible> accessible) {
  return platform::AxElement(std::make_shared<AtspiElementRef>(AtspiElementRef::Kind::kApplication,
                                                               pid, std::move(accessible)));
}

}  // namespace mh::atspi
