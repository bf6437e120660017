// Apple Events scripting: make a script from source, run it, read its result
// or the description of its error. Interface and value types only.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace mh::platform {

struct ScriptOutcome {
  bool hasResult = false;                    // a result descriptor came back
  std::optional<std::string> stringValue;    // its text, when it has one
  bool booleanValue = false;                 // its boolean reading
  std::optional<std::string> errorDescription;  // set when an error came back
};

class Script {
 public:
  virtual ~Script() = default;
  // Blocks until the target application has answered.
  virtual ScriptOutcome execute() = 0;
};

class Scripting {
 public:
  virtual ~Scripting() = default;
  // nullptr when no script object can be made from the source.
  virtual std::unique_ptr<Script> create(const std::string& source) = 0;
};

}  // namespace mh::platform
