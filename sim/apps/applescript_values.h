// What the simulated scriptable applications hand back to NSAppleScript:
// results, error dictionaries, numbers written as "x as text" writes them,
// and the Foundation calls the scripts make through "use framework".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/scripting.h"
#include "sim/model/model_apps.h"

namespace mh::sim {

platform::ScriptOutcome textAnswer(std::string text);
platform::ScriptOutcome booleanAnswer(bool value);
// A run that failed, with NSAppleScript's error dictionary described on one
// line.
platform::ScriptOutcome errorAnswer(int number, std::string_view message);

// An AppleScript real as text: 72.0, 12.5, 1.0E+4 from ten thousand up and
// below 0.0001; with a decimal comma where the user's locale has one.
std::string realText(double value, bool decimalComma);

// NSData initWithBase64EncodedString:options:0 — absent for any character
// outside the alphabet, data after padding, or a length that is not a whole
// number of quads. Bits left over in the last character are ignored.
std::optional<std::string> nsDataFromBase64(std::string_view encoded);
// NSString initWithData:encoding:NSUTF8StringEncoding — absent unless UTF-8.
std::optional<std::string> nsStringFromUtf8(std::string_view bytes);

// The first running application with exactly this bundle identifier. The
// simulator launches nothing, so scripts for one that is not running fail.
std::optional<platform::Pid> runningPidWithBundleId(const AppsModel& apps,
                                                    std::string_view bundleId);
// "<app> got an error: Application isn't running." (-600).
platform::ScriptOutcome notRunningAnswer(std::string_view appName);

}  // namespace mh::sim
