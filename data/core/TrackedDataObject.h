#pragma once
// A data object that tells listeners which of its properties changed.
//
// Listeners subscribe with SubscribePropertyChanged and keep the returned id to unsubscribe;
// both are safe while other threads subscribe, unsubscribe or notify. Notifications run on the
// thread that changed the property, outside the listener lock, so a listener may unsubscribe
// itself. A nested tracked object stored through the object form of SetProperty has its own
// changes forwarded (with the nested object as sender) until it is replaced.
//
// A copy starts with no listeners of its own (they subscribed to the original) but forwards the
// changes of the same nested objects as the original.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/core/CorvaneDataObject.h"

namespace VelmorPexton::Corvane::Data {

class TrackedDataObject : public CorvaneDataObject {
 public:
  using PropertyChangedHandler = std::function<void(const ICorvaneDataObject* sender, std::string_view propertyName)>;
  using SubscriptionId = std::uint64_t;

  // Adds a listener of PropertyChanged; an empty handler is not added (the id is 0).
  SubscriptionId SubscribePropertyChanged(PropertyChangedHandler handler);
  // Removes the listener with that id; false when there is none.
  bool UnsubscribePropertyChanged(SubscriptionId id);

  // Notifies the listeners that `name` of this object changed.
  virtual void SignalChanged(std::string_view name);
  // Notifies the listeners that `name` of `sender` changed.
  virtual void SignalChanged(const ICorvaneDataObject* sender, std::string_view name);

 protected:
  TrackedDataObject() = default;
  TrackedDataObject(const TrackedDataObject& other);
  TrackedDataObject& operator=(const TrackedDataObject& other);
  ~TrackedDataObject() override;

  // True when at least one listener is subscribed.
  bool HasPropertyChange() const;

  // Each form stores the value and, when it differs from the stored one, signals `name` and
  // answers true. Floating-point values compare by value with NaN equal to NaN.
  bool SetProperty(double& field, double value, std::string_view name);
  bool SetProperty(float& field, float value, std::string_view name);

  template <typename T>
    requires(std::is_integral_v<T> || std::is_enum_v<T>)
  bool SetProperty(T& field, T value, std::string_view name) {
    const bool changed = field != value;
    field = value;
    if (changed) SignalChanged(name);
    return changed;
  }

  bool SetProperty(std::string& field, std::string value, std::string_view name);

  // The object form. Storing the very object already held changes nothing. Otherwise the change
  // is judged by the stored object's own equality (field-by-field for a data object, identity
  // for arrays, == for other comparable values, identity for the rest). A tracked object that is
  // replaced stops being listened to; a tracked object stored is listened to.
  template <typename T>
  bool SetProperty(std::shared_ptr<T>& field, std::shared_ptr<T> value, std::string_view name) {
    if (field == value) return false;
    const bool changed = field == nullptr || !ObjectEquals(*field, value);
    if (const auto* previous = AsTracked(field.get())) StopListening(previous);
    field = std::move(value);
    if constexpr (std::is_polymorphic_v<T>) {
      if (auto nested = std::dynamic_pointer_cast<TrackedDataObject>(field)) ListenTo(nested);
    }
    if (changed) SignalChanged(name);
    return changed;
  }

 private:
  struct Listener {
    SubscriptionId Id;
    std::shared_ptr<const PropertyChangedHandler> Handler;
  };
  struct NestedSubscription {
    std::weak_ptr<TrackedDataObject> Object;
    const TrackedDataObject* Raw;
    SubscriptionId Id;
  };

  template <typename T>
  static const TrackedDataObject* AsTracked(const T* value) {
    if constexpr (std::is_polymorphic_v<T>) {
      return dynamic_cast<const TrackedDataObject*>(value);
    } else {
      return nullptr;
    }
  }

  template <typename T>
  static bool ObjectEquals(const T& stored, const std::shared_ptr<T>& value) {
    if constexpr (std::is_base_of_v<CorvaneDataObject, T>) {
      return stored.Equals(value.get());
    } else if constexpr (std::is_base_of_v<ICorvaneDataObject, T>) {
      // Held through an interface: the implementation's field-by-field equality.
      const auto* record = dynamic_cast<const CorvaneDataObject*>(&stored);
      return record != nullptr && record->Equals(value.get());
    } else if constexpr (DataObjectEquality::IsSequence<T>::value) {
      return false;  // arrays are equal only to themselves, and `value` is another one
    } else if constexpr (std::equality_comparable<T>) {
      return value != nullptr && stored == *value;
    } else {
      return false;
    }
  }

  // Forwards a nested object's change to this object's listeners.
  void PropertySignalChangedHandler(const ICorvaneDataObject* sender, std::string_view name);
  void ListenTo(const std::shared_ptr<TrackedDataObject>& nested);
  void StopListening(const TrackedDataObject* nested);
  void StopListeningToAll();

  mutable std::mutex mutex_;
  std::vector<Listener> listeners_;
  SubscriptionId lastId_ = 0;
  std::vector<NestedSubscription> nested_;
};

}  // namespace VelmorPexton::Corvane::Data
