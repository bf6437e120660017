// The scenario section of applications, windows, focus and permissions: the
// helper's and host's pids, the running applications, the window server's
// list front to back (malformed entries included) and the system-wide
// element's focused application (docs/simulator.md).
#include <cmath>
#include <limits>
#include <map>

#include "sim/scenario/scenario_sections.h"

namespace mh::sim {

namespace {

using nlohmann::json;

class AppsLoader {
 public:
  AppsLoader(Model& model, ScenarioErrors& errors) : model_(model), errors_(errors) {}

  void load(const json& doc) {
    std::optional<platform::Pid> hostPid;
    if (auto it = doc.find("helperPid"); it != doc.end())
      if (auto helper = pid(*it, "/helperPid")) model_.apps.helperPid = *helper;
    if (auto it = doc.find("hostPid"); it != doc.end())
      if ((hostPid = pid(*it, "/hostPid"))) model_.apps.hostPid = *hostPid;
    if (auto it = doc.find("permissions"); it != doc.end()) permissions(*it);
    if (auto it = doc.find("apps"); it != doc.end()) apps(*it, hostPid);
    if (model_.apps.helperPid == model_.apps.hostPid)
      errors_.add("/helperPid", "the helper and the host need different pids");
    if (auto it = doc.find("windows"); it != doc.end()) windows(*it);
    if (auto it = doc.find("focusedApplication"); it != doc.end()) focusedApplication(*it);
  }

 private:
  void permissions(const json& given) {
    if (!object(given, "/permissions",
                {"inputMonitoring", "inputMonitoringAfterRequest", "accessibility"}))
      return;
    for (const auto& [key, value] : given.items()) {
      const std::string at = "/permissions/" + key;
      if (key == "accessibility") {
        if (auto trusted = boolean(value, at)) model_.ax.trusted = *trusted;
      } else if (key == "inputMonitoring") {
        if (auto access = listenAccess(value, at)) model_.input.listenAccess = *access;
      } else if (key == "inputMonitoringAfterRequest") {
        if (auto access = listenAccess(value, at)) model_.input.listenAccessAfterRequest = *access;
      }
    }
  }

  void apps(const json& list, std::optional<platform::Pid> hostPid) {
    if (!list.is_array()) {
      errors_.add("/apps", "expected a list of applications");
      return;
    }
    std::optional<std::string> hostEntry, activeEntry;
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string place = "/apps/" + std::to_string(i);
      const json& entry = list[i];
      if (!entry.is_object()) {
        errors_.add(place, "expected an object");
        continue;
      }
      auto pidField = entry.find("pid");
      if (pidField == entry.end()) {
        errors_.add(place, "an application needs a \"pid\"");
        continue;
      }
      auto appPid = pid(*pidField, place + "/pid");
      if (!appPid) continue;
      if (model_.apps.apps.contains(*appPid)) {
        errors_.add(place + "/pid",
                    "another application already has pid " + std::to_string(*appPid));
        continue;
      }
      SimApp app = runningApp(*appPid);
      bool active = false, host = false;
      for (const auto& [key, value] : entry.items()) {
        const std::string at = place + "/" + key;
        if (key == "bundleId") {
          app.bundleId = optionalText(value, at);
        } else if (key == "name") {
          app.localizedName = optionalText(value, at);
        } else if (key == "active") {
          active = boolean(value, at).value_or(false);
        } else if (key == "hidden") {
          app.hidden = boolean(value, at).value_or(false);
        } else if (key == "terminated") {
          app.terminated = boolean(value, at).value_or(false);
        } else if (key == "host") {
          host = boolean(value, at).value_or(false);
        } else if (key == "activation") {
          if (auto behaviour = activation(value, at)) app.activation = *behaviour;
        } else if (key == "activationDelaySeconds") {
          app.activationDelaySeconds = seconds(value, at);
        }
        // Other keys belong to the other sections.
      }
      if (active) {
        if (app.terminated || app.hidden)
          errors_.add(place + "/active", "a hidden or terminated application is not active");
        if (activeEntry)
          errors_.add(place + "/active",
                      "only one application is active; " + *activeEntry + " already is");
        activeEntry = place;
        model_.apps.activePid = *appPid;
      }
      if (host) {
        if (hostEntry)
          errors_.add(place + "/host",
                      "only one application is the host; " + *hostEntry + " already is");
        if (hostPid && *hostPid != *appPid)
          errors_.add(place + "/host", "the host's pid differs from /hostPid");
        hostEntry = place;
        model_.apps.hostPid = *appPid;
      }
      model_.apps.apps[*appPid] = app;
    }
  }

  void windows(const json& list) {
    if (list.is_null()) {
      model_.apps.windowListAvailable = false;
      return;
    }
    if (!list.is_array()) {
      errors_.add("/windows", "expected a list of windows, front to back, or null for no list");
      return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string place = "/windows/" + std::to_string(i);
      if (list[i] == "not-a-dictionary") {
        model_.apps.windows.push_back(nonDictionaryEntry());
      } else if (object(list[i], place, {"owner", "layer", "bounds"})) {
        window(list[i], place);
      }
    }
  }

  void window(const json& given, const std::string& place) {
    platform::WindowEntry entry;
    entry.layer = int64_t{0};
    if (!given.contains("owner")) errors_.add(place, "a window needs an \"owner\"");
    if (!given.contains("bounds")) errors_.add(place, "a window needs \"bounds\"");
    for (const auto& [key, value] : given.items()) {
      const std::string at = place + "/" + key;
      if (key == "owner") {
        if (value == "host") {
          entry.ownerPid = int64_t{model_.apps.hostPid};
        } else if (value == "helper") {
          entry.ownerPid = int64_t{model_.apps.helperPid};
        } else {
          entry.ownerPid = windowNumber(value, at, "a pid, \"host\", \"helper\"");
        }
      } else if (key == "layer") {
        entry.layer = windowNumber(value, at, "an integer layer");
      } else if (key == "bounds") {
        entry.bounds = bounds(value, at);
      }
    }
    model_.apps.windows.push_back(entry);
  }

  // Integers as they are; null, {"real": n} and {"text": s} stand for the
  // malformed values a window server may hand out.
  platform::WindowNumber windowNumber(const json& v, const std::string& at, const char* expected) {
    if (auto n = integer(v)) return *n;
    if (v.is_null()) return {};
    if (v.is_object() && v.size() == 1 && v.contains("real") && v["real"].is_number())
      return v["real"].get<double>();
    if (v.is_object() && v.size() == 1 && v.contains("text") && v["text"].is_string())
      return v["text"].get<std::string>();
    errors_.add(at, std::string("expected ") + expected +
                        ", null, {\"real\": number} or {\"text\": string}");
    return {};
  }

  // [x, y, width, height]; "inf", "-inf" and "nan" stand for what JSON cannot
  // write. null: bounds that are not a rectangle.
  std::optional<platform::Rect> bounds(const json& v, const std::string& at) {
    if (v.is_null()) return std::nullopt;
    const char* expected =
        "expected [x, y, width, height] (numbers, \"inf\", \"-inf\", \"nan\") "
        "or null";
    if (!v.is_array() || v.size() != 4) {
      errors_.add(at, expected);
      return std::nullopt;
    }
    double n[4];
    for (size_t i = 0; i < 4; ++i) {
      if (v[i].is_number()) {
        n[i] = v[i].get<double>();
      } else if (v[i] == "inf") {
        n[i] = INFINITY;
      } else if (v[i] == "-inf") {
        n[i] = -INFINITY;
      } else if (v[i] == "nan") {
        n[i] = NAN;
      } else {
        errors_.add(at + "/" + std::to_string(i), expected);
        return std::nullopt;
      }
    }
    return platform::Rect{n[0], n[1], n[2], n[3]};
  }

  void focusedApplication(const json& v) {
    const std::string at = "/focusedApplication";
    FocusedApplication& focus = model_.ax.focusedApplication;
    if (v == "frontmost") {
      focus.kind = FocusedApplication::Kind::kFrontmost;
    } else if (v == "not-an-element") {
      focus.kind = FocusedApplication::Kind::kNonElement;
    } else if (v == "host" || v == "helper") {
      focus.kind = FocusedApplication::Kind::kPid;
      focus.pid = v == "host" ? model_.apps.hostPid : model_.apps.helperPid;
    } else if (auto n = integer(v); n && *n >= std::numeric_limits<platform::Pid>::min() &&
                                    *n <= std::numeric_limits<platform::Pid>::max()) {
      focus.kind = FocusedApplication::Kind::kPid;
      focus.pid = static_cast<platform::Pid>(*n);
    } else if (v.is_object() && v.size() == 1 && v.contains("error")) {
      if (auto error = axError(v["error"], at + "/error")) {
        focus.kind = FocusedApplication::Kind::kError;
        focus.error = *error;
      }
    } else {
      errors_.add(at,
                  "expected \"frontmost\", a pid, \"host\", \"helper\", \"not-an-element\" "
                  "or {\"error\": name}");
    }
  }

  std::optional<platform::AxError> axError(const json& v, const std::string& at) {
    const auto& names = axErrorNames();
    if (v.is_string())
      if (auto it = names.find(v.get<std::string>()); it != names.end()) return it->second;
    errors_.add(at,
                "expected one of failure, illegalArgument, invalidElement, cannotComplete, "
                "attributeUnsupported, noValue, notImplemented, apiDisabled");
    return std::nullopt;
  }

  std::optional<Activation> activation(const json& v, const std::string& at) {
    static const auto* names = new std::map<std::string, Activation>{
        {"onRequest", Activation::kOnRequest},
        {"bundleScriptOnly", Activation::kBundleScriptOnly},
        {"systemEventsOnly", Activation::kSystemEventsOnly},
        {"never", Activation::kNever},
    };
    if (v.is_string())
      if (auto it = names->find(v.get<std::string>()); it != names->end()) return it->second;
    errors_.add(at, "expected one of onRequest, bundleScriptOnly, systemEventsOnly, never");
    return std::nullopt;
  }

  std::optional<platform::ListenAccess> listenAccess(const json& v, const std::string& at) {
    if (v == "granted") return platform::ListenAccess::kGranted;
    if (v == "denied") return platform::ListenAccess::kDenied;
    if (v == "unknown") return platform::ListenAccess::kUnknown;
    errors_.add(at, "expected \"granted\", \"denied\" or \"unknown\"");
    return std::nullopt;
  }

  // A JSON integer within 64 bits (the library keeps larger ones unsigned).
  static std::optional<int64_t> integer(const json& v) {
    if (v.is_number_unsigned()) {
      const uint64_t u = v.get<uint64_t>();
      if (u > uint64_t{std::numeric_limits<int64_t>::max()}) return std::nullopt;
      return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    return std::nullopt;
  }

  std::optional<platform::Pid> pid(const json& v, const std::string& at) {
    if (auto n = integer(v); n && *n >= 1 && *n <= std::numeric_limits<platform::Pid>::max())
      return static_cast<platform::Pid>(*n);
    errors_.add(at, "expected a pid from 1 to 2147483647");
    return std::nullopt;
  }

  std::optional<std::string> optionalText(const json& v, const std::string& at) {
    if (v.is_string()) return v.get<std::string>();
    if (!v.is_null()) errors_.add(at, "expected a text, or null for none");
    return std::nullopt;
  }

  std::optional<bool> boolean(const json& v, const std::string& at) {
    if (v.is_boolean()) return v.get<bool>();
    errors_.add(at, "expected true or false");
    return std::nullopt;
  }

  double seconds(const json& v, const std::string& at) {
    if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0)
      return v.get<double>();
    errors_.add(at, "expected a number of seconds, 0 or more");
    return 0;
  }

  // An object with only the given keys; each other key is a problem.
  bool object(const json& v, const std::string& at, std::initializer_list<const char*> keys) {
    if (!v.is_object()) {
      errors_.add(at, "expected an object");
      return false;
    }
    for (const auto& [key, value] : v.items()) {
      bool known = false;
      for (const char* k : keys) known = known || key == k;
      if (!known) errors_.add(at + "/" + key, "unknown key");
    }
    return true;
  }

  Model& model_;
  ScenarioErrors& errors_;
};

}  // namespace

ScenarioSection appsScenarioSection() {
  return {"apps",
          {"helperPid", "hostPid", "permissions", "apps", "windows", "focusedApplication"},
          {"pid", "bundleId", "name", "active", "hidden", "terminated", "host", "activation",
           "activationDelaySeconds"},
          [](const json& doc, Model& model, ScenarioErrors& errors) {
            AppsLoader(model, errors).load(doc);
          }};
}

}  // namespace mh::sim
