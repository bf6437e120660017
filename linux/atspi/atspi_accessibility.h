// The accessibility service on a Linux desktop, through AT-SPI2 (libatspi).
// See docs/linux-accessibility.md for what each attribute maps to.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "linux/atspi/text_typist.h"
#include "platform/accessibility.h"

namespace mh::atspi {

class FocusMemory;
class OwnEdits;
class RecentPageReads;

class AtspiAccessibility : public platform::Accessibility {
 public:
  // Names the process that owns the active window (the window manager knows
  // it); without one, the application with an active top-level window on the
  // bus is taken.
  using ActivePidSource = std::function<std::optional<platform::Pid>()>;

  // Until a timeout is set on the system-wide element: a fraction of a
  // second, so a stopped application costs that per call.
  static constexpr float kDefaultTimeoutSeconds = 0.5f;

  explicit AtspiAccessibility(ActivePidSource activePid = {});
  ~AtspiAccessibility() override;
  // Where writes the toolkit does not make are typed instead (atspi_text.h).
  void setTypist(TextTypist typist) { typist_ = std::move(typist); }
  // Where the screen coordinates an application reports count from, when
  // not from the screen's corner: a Wayland client knows no position of its
  // own, so it reports its window's coordinates as screen coordinates.
  using SurfaceOriginSource = std::function<std::optional<platform::Point>(platform::Pid)>;
  void setSurfaceOrigins(SurfaceOriginSource origins) { surfaceOrigins_ = std::move(origins); }
  // Where no client's origin can be known (a Wayland desktop that tells no
  // window's place): no point or rectangle is answered, since one counted
  // from a window's corner would be taken for a place on screen.
  void setPlacesUnknown() { placesUnknown_ = true; }
  // Told of every write before it goes and once it is done.
  void setOwnEdits(std::shared_ptr<OwnEdits> edits) { ownEdits_ = std::move(edits); }

  // Each application on the bus with its top-level windows' titles: how a
  // desktop that names no window's process finds them.
  std::vector<std::pair<platform::Pid, std::vector<std::string>>> windowTitles();

  bool isProcessTrusted() override;
  platform::AxElement createApplication(platform::Pid pid) override;
  platform::AxElement createSystemWide() override;
  platform::AxError setMessagingTimeout(const platform::AxElement& element, float seconds) override;
  platform::AxError getPid(const platform::AxElement& element, platform::Pid* pid) override;
  platform::AxError copyAttribute(const platform::AxElement& element, std::string_view name,
                                  platform::AxValue* value) override;
  platform::AxError copyParameterizedAttribute(const platform::AxElement& element,
                                               std::string_view name,
                                               const platform::AxValue& parameter,
                                               platform::AxValue* value) override;
  platform::AxError setAttribute(const platform::AxElement& element, std::string_view name,
                                 const platform::AxValue& value) override;

 private:
  // Moves a point or rectangle an element reported onto the screen; false
  // when its place on screen cannot be known.
  bool placeOnScreen(const platform::AxElement& element, platform::AxValue* value);

  ActivePidSource activePid_;
  SurfaceOriginSource surfaceOrigins_;
  bool placesUnknown_ = false;
  std::shared_ptr<OwnEdits> ownEdits_;
  TextTypist typist_;
  std::unique_ptr<FocusMemory> focusMemory_;
  std::unique_ptr<RecentPageReads> pageReads_;
  float defaultTimeout_ = kDefaultTimeoutSeconds;
};

}  // namespace mh::atspi
