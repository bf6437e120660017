// The accessibility service: elements, attributes, parameterized attributes,
// messaging timeouts, the trusted check. Interface and value types only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/types.h"

namespace mh::platform {

// One error vocabulary for every backend. 0 is success; the logic only ever
// tests for zero, the rest exists so fakes and real backends say why.
enum AxError : int32_t {
  kAxSuccess = 0,
  kAxErrorFailure = 1,
  kAxErrorIllegalArgument = 2,
  kAxErrorInvalidElement = 3,
  kAxErrorCannotComplete = 4,        // the application did not answer in time
  kAxErrorAttributeUnsupported = 5,
  kAxErrorNoValue = 6,
  kAxErrorNotImplemented = 7,
  kAxErrorApiDisabled = 8,           // the process is not trusted
};

// Backend-defined identity of an element. Opaque to the logic.
class AxElementRef {
 public:
  virtual ~AxElementRef() = default;
};

// Reference-counted element handle: copying takes a reference, destruction
// releases it. An empty handle is "no element".
class AxElement {
 public:
  AxElement() = default;
  explicit AxElement(std::shared_ptr<AxElementRef> ref) : ref_(std::move(ref)) {}
  explicit operator bool() const { return ref_ != nullptr; }
  AxElementRef* ref() const { return ref_.get(); }
  void reset() { ref_.reset(); }

 private:
  std::shared_ptr<AxElementRef> ref_;
};

// Backend-defined text marker. Opaque to the logic: only passed back.
class TextMarkerData {
 public:
  virtual ~TextMarkerData() = default;
};

struct TextMarker {
  std::shared_ptr<const TextMarkerData> data;
};

struct TextMarkerRange {
  TextMarker start;
  TextMarker end;
};

// What an attribute read returns, or a parameter / value to set. Each kind is
// distinct so a reader can insist on the type it expects.
using AxValue = std::variant<std::monostate,  // null value
                             std::string,     // UTF-8 text
                             int64_t,         // integer number
                             double,          // real number
                             bool,            // boolean
                             Range, Rect, Point, AxElement,
                             std::vector<AxElement>, TextMarker, TextMarkerRange>;

class Accessibility {
 public:
  virtual ~Accessibility() = default;

  virtual bool isProcessTrusted() = 0;
  virtual AxElement createApplication(Pid pid) = 0;
  // Setting a timeout on the system-wide element sets the default for every
  // element that has none of its own.
  virtual AxElement createSystemWide() = 0;
  virtual AxError setMessagingTimeout(const AxElement& element, float seconds) = 0;
  virtual AxError getPid(const AxElement& element, Pid* pid) = 0;

  virtual AxError copyAttribute(const AxElement& element, std::string_view name,
                                AxValue* value) = 0;
  virtual AxError copyParameterizedAttribute(const AxElement& element, std::string_view name,
                                             const AxValue& parameter, AxValue* value) = 0;
  virtual AxError setAttribute(const AxElement& element, std::string_view name,
                               const AxValue& value) = 0;
};

}  // namespace mh::platform
