// Owns one reference to a GObject (AtspiAccessible, AtspiText, ...): the
// reference a libatspi call handed over is released exactly once.
#pragma once

#include <glib-object.h>

#include <utility>

namespace mh::atspi {

template <typename T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  // Takes over a reference the caller already holds (transfer full).
  explicit GObjectPtr(T* adopted) : ptr_(adopted) {}
  static GObjectPtr retain(T* borrowed) {
    return GObjectPtr(borrowed ? static_cast<T*>(g_object_ref(borrowed)) : nullptr);
  }
  GObjectPtr(const GObjectPtr& other) : ptr_(retain(other.ptr_).release()) {}
  GObjectPtr(GObjectPtr&& other) noexcept : ptr_(other.release()) {}
  GObjectPtr& operator=(GObjectPtr other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }
  ~GObjectPtr() {
    if (ptr_) g_object_unref(ptr_);
  }

  T* get() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  T* release() { return std::exchange(ptr_, nullptr); }

 private:
  T* ptr_ = nullptr;
};

}  // namespace mh::atspi
