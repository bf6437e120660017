// Turns a libatspi failure (a GError) into the platform's error vocabulary,
// and frees what libatspi hands back with g_malloc.
#pragma once

#include <glib.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/accessibility.h"

namespace mh::atspi {

// Collects one call's GError; converts and frees it.
class CallError {
 public:
  CallError() = default;
  CallError(const CallError&) = delete;
  CallError& operator=(const CallError&) = delete;
  ~CallError() { clear(); }

  GError** out() {
    clear();
    return &error_;
  }
  bool failed() const { return error_ != nullptr; }
  // kAxSuccess when the call succeeded.
  platform::AxError code() const;
  void clear() {
    if (error_) g_error_free(error_);
    error_ = nullptr;
  }

 private:
  GError* error_ = nullptr;
};

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
template <typename T>
using GMallocPtr = std::unique_ptr<T, GFreeDeleter>;

// Takes a g_malloc'd string: its text, or nothing for null.
std::optional<std::string> takeString(gchar* owned);

}  // namespace mh::atspi
