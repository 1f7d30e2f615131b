#pragma once
// Owns one reference to a GObject, so that compound-file handles are released on every path,
// including the exceptions that a damaged file raises half-way through a walk.
#include <utility>

#include <glib-object.h>

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

template <typename T>
class GObjectHolder {
 public:
  GObjectHolder() noexcept = default;
  // Takes over a reference the caller owns (what the library's constructors hand out).
  explicit GObjectHolder(T* owned) noexcept : object_(owned) {}
  // Adds a reference to an object someone else owns.
  static GObjectHolder Share(T* borrowed) noexcept {
    if (borrowed != nullptr) g_object_ref(borrowed);
    return GObjectHolder(borrowed);
  }

  GObjectHolder(const GObjectHolder&) = delete;
  GObjectHolder& operator=(const GObjectHolder&) = delete;
  GObjectHolder(GObjectHolder&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectHolder& operator=(GObjectHolder&& other) noexcept {
    if (this != &other) {
      Reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ~GObjectHolder() { Reset(); }

  T* Get() const noexcept { return object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }
  void Reset() noexcept {
    if (object_ != nullptr) g_object_unref(std::exchange(object_, nullptr));
  }

 private:
  T* object_ = nullptr;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
