// What the clipboard read needs to know of the user's own input: when the
// user last pressed the copy chord, so that a copy of theirs is never undone.
#pragma once

namespace mh::events {

class PhysicalCopies {
 public:
  // Uptime of the last physical Command+C; 0 when none was seen.
  virtual double lastPhysicalCopyAt() = 0;

 protected:
  ~PhysicalCopies() = default;
};

}  // namespace mh::events
