#pragma once
// Base of the data model's records: field-by-field equality, shallow or deep.
//
// Listing the compared members
// ----------------------------
// Each record names, once, the members its equality visits, in its PerformEquals override:
//
//   bool SmoothingSettings::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
//     return CompareMembers(*this, other, deep,
//                           Member(&SmoothingSettings::smoothingPoints_),
//                           Member(&SmoothingSettings::smoothMethod_),
//                           Member(&SmoothingSettings::lookupCache_, CoreDataElementAttribute{true}));
//   }
//
// CompareMembers is false when `other` is missing or is not of the owner's class (the class of
// the object passed first) or a class derived from it. Otherwise it compares the listed members
// in order and stops at the first unequal one; members marked Ignore are skipped:
//  - a pointer (shared_ptr, unique_ptr, plain pointer) to a data object: equal when both hold
//    the very same object or both hold none; with `deep`, also when DeepEquals of the two holds;
//  - any other pointer, SharedArray included: by identity, so two different arrays with equal
//    contents are unequal (a shallow clone that shares its arrays stays equal);
//  - floating-point numbers by value, NaN equal to NaN;
//  - std::optional: both missing, or both present and equal by these rules;
//  - std::vector and std::array (values the record owns): element by element by these rules;
//  - everything else (integers, enumerations, texts, value types) with ==.
// Nested data objects must be held through a pointer: one held by value has no identity to
// compare and is refused at compile time.
//
// A derived record chains to its base, which compares the members the base lists:
//     return Base::PerformEquals(other, deep) && CompareMembers(*this, other, deep, ...);
//
// The hash is the object's identity, so two equal records need not hash alike: never use a
// record as a key of a hashed container by value.
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "data/core/CoreDataElementAttribute.h"

namespace VelmorPexton::Corvane::Data {

class ICorvaneDataObject {
 public:
  virtual ~ICorvaneDataObject() = default;
  virtual bool DeepEquals(const ICorvaneDataObject* other) const = 0;
  virtual void PerformDefaultSettings() = 0;
};

class CorvaneDataObject : public ICorvaneDataObject {
 public:
  // Identity hash.
  std::size_t GetHashCode() const noexcept { return std::hash<const void*>{}(this); }
  // Field-by-field equality: nested data objects by identity.
  bool Equals(const ICorvaneDataObject* other) const { return PerformEquals(other, false); }
  // Field-by-field equality: nested data objects by DeepEquals.
  bool DeepEquals(const ICorvaneDataObject* other) const override { return PerformEquals(other, true); }
  // Fills a record's default content; nothing in the base.
  void PerformDefaultSettings() override {}

 protected:
  CorvaneDataObject() = default;
  CorvaneDataObject(const CorvaneDataObject&) = default;
  CorvaneDataObject& operator=(const CorvaneDataObject&) = default;

  // False when `other` is missing or not of this object's class (or a class derived from it);
  // see CompareMembers above.
  virtual bool PerformEquals(const ICorvaneDataObject* other, bool deep) const = 0;
};

// One compared member of a record: a pointer to the member and its attribute.
template <typename C, typename T>
struct ComparedMember {
  T C::*Pointer;
  CoreDataElementAttribute Attribute;
};

template <typename C, typename T>
constexpr ComparedMember<C, T> Member(T C::*pointer, CoreDataElementAttribute attribute = {}) noexcept {
  return {pointer, attribute};
}

namespace DataObjectEquality {

template <typename T>
struct PointerTraits {
  static constexpr bool IsPointer = false;
};
template <typename U>
struct PointerTraits<U*> {
  static constexpr bool IsPointer = true;
  using Pointee = U;
  static const U* Get(U* p) noexcept { return p; }
};
template <typename U>
struct PointerTraits<std::shared_ptr<U>> {
  static constexpr bool IsPointer = true;
  using Pointee = U;
  static const U* Get(const std::shared_ptr<U>& p) noexcept { return p.get(); }
};
template <typename U, typename D>
struct PointerTraits<std::unique_ptr<U, D>> {
  static constexpr bool IsPointer = true;
  using Pointee = U;
  static const U* Get(const std::unique_ptr<U, D>& p) noexcept { return p.get(); }
};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
struct IsSequence : std::false_type {};
template <typename T, typename A>
struct IsSequence<std::vector<T, A>> : std::true_type {};
template <typename T, std::size_t N>
struct IsSequence<std::array<T, N>> : std::true_type {};

// The data object behind a pointer, or null when the pointee is not one.
template <typename U>
const ICorvaneDataObject* AsDataObject(const U* pointer) noexcept {
  if constexpr (std::is_base_of_v<ICorvaneDataObject, U>) {
    return pointer;
  } else if constexpr (std::is_polymorphic_v<U>) {
    return dynamic_cast<const ICorvaneDataObject*>(pointer);
  } else {
    return nullptr;
  }
}

template <typename T>
bool ValuesEqual(const T& mine, const T& theirs, bool deep) {
  using Traits = PointerTraits<T>;
  if constexpr (Traits::IsPointer) {
    const auto* a = Traits::Get(mine);
    const auto* b = Traits::Get(theirs);
    if (a == b) return true;
    if (!deep || a == nullptr || b == nullptr) return false;
    const ICorvaneDataObject* nested = AsDataObject(a);
    return nested != nullptr && nested->DeepEquals(AsDataObject(b));
  } else if constexpr (std::is_floating_point_v<T>) {
    return mine == theirs || (std::isnan(mine) && std::isnan(theirs));
  } else if constexpr (IsOptional<T>::value) {
    if (!mine.has_value() || !theirs.has_value()) return mine.has_value() == theirs.has_value();
    return ValuesEqual(*mine, *theirs, deep);
  } else if constexpr (IsSequence<T>::value) {
    if (mine.size() != theirs.size()) return false;
    for (std::size_t i = 0; i < mine.size(); ++i) {
      if (!ValuesEqual(mine[i], theirs[i], deep)) return false;
    }
    return true;
  } else {
    static_assert(!std::is_base_of_v<ICorvaneDataObject, T>,
                  "hold a nested data object through a pointer so that it can be compared by identity");
    return mine == theirs;
  }
}

}  // namespace DataObjectEquality

template <typename Owner, typename... Members>
bool CompareMembers(const Owner& self, const ICorvaneDataObject* other, bool deep, const Members&... members) {
  static_assert(std::is_base_of_v<ICorvaneDataObject, Owner>, "the owner must be a data object");
  const auto* that = dynamic_cast<const Owner*>(other);
  if (that == nullptr) return false;
  if constexpr (sizeof...(Members) == 0) {
    return true;
  } else {
    auto equal = [&](const auto& member) {
      if (member.Attribute.Ignore) return true;
      return DataObjectEquality::ValuesEqual(self.*(member.Pointer), that->*(member.Pointer), deep);
    };
    return (equal(members) && ...);
  }
}

}  // namespace VelmorPexton::Corvane::Data
