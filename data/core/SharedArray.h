#pragma once
// The one ownership model of the data model's arrays. A spectrum's arrays are handed between
// objects without copying (a shallow clone, a simple-scan view, a scan built from caller arrays
// all alias the same storage), and "no array" is distinct from "an empty array": a null
// SharedArray is a missing array.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace VelmorPexton::Corvane::Data {

template <class T>
using SharedArray = std::shared_ptr<std::vector<T>>;

template <class T>
SharedArray<T> MakeSharedArray() {
  return std::make_shared<std::vector<T>>();
}

template <class T>
SharedArray<T> MakeSharedArray(std::initializer_list<T> values) {
  return std::make_shared<std::vector<T>>(values);
}

// `count` value-initialised (zero) elements.
template <class T>
SharedArray<T> MakeZeroedArray(std::size_t count) {
  return std::make_shared<std::vector<T>>(count);
}

template <class T>
SharedArray<T> MakeSharedArray(std::vector<T> values) {
  return std::make_shared<std::vector<T>>(std::move(values));
}

// An independent copy; a missing array stays missing.
template <class T>
SharedArray<T> CopySharedArray(const SharedArray<T>& source) {
  return source ? std::make_shared<std::vector<T>>(*source) : nullptr;
}

// Element count of a possibly missing array.
template <class T>
std::size_t SharedArraySize(const SharedArray<T>& array) {
  return array ? array->size() : 0;
}

// Bounds-checked element read: a missing array or an index past its end reads as T{}.
template <class T>
T SharedArrayAt(const SharedArray<T>& array, std::size_t index) {
  return (array && index < array->size()) ? (*array)[index] : T{};
}

// A new array of `count` elements holding the leading elements of `source`, zero-padded; a
// missing source gives `count` zeros. Resizing through a new array keeps shallow copies intact.
template <class T>
SharedArray<T> ResizedCopy(const SharedArray<T>& source, std::size_t count) {
  auto result = MakeZeroedArray<T>(count);
  if (source) std::copy_n(source->begin(), std::min(count, source->size()), result->begin());
  return result;
}

// An element count as the data model's 32-bit counts hold it, saturated rather than wrapped.
inline std::int32_t SharedArrayCount(std::size_t size) {
  return size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
             ? std::numeric_limits<std::int32_t>::max()
             : static_cast<std::int32_t>(size);
}

}  // namespace VelmorPexton::Corvane::Data
