/*
 * Keeps a list of change handlers and passes on the changes of nested tracked objects. A setter
 * stores its value and then signals; signalling copies the handler list under the lock and calls
 * the handlers after releasing it. Forwarding is an ordinary subscription on the nested object,
 * remembered here through a weak pointer so that it can be undone without keeping that object
 * alive.
 */
#include "data/core/TrackedDataObject.h"

#include <algorithm>

#include "data/core/NumericHelpers.h"

namespace VelmorPexton::Corvane::Data {

// The nested list is copied under the other object's lock, which is released before ListenTo takes
// further locks, so two objects' mutexes are not held together. Nested objects that have already
// expired are skipped.
TrackedDataObject::TrackedDataObject(const TrackedDataObject& other) : CorvaneDataObject(other) {
  std::vector<NestedSubscription> sources;
  {
    std::lock_guard lock(other.mutex_);
    sources = other.nested_;
  }
  for (const auto& source : sources) {
    if (auto nested = source.Object.lock()) ListenTo(nested);
  }
}

// The target keeps its own listeners and swaps only its nested subscriptions for those of the
// source.
TrackedDataObject& TrackedDataObject::operator=(const TrackedDataObject& other) {
  if (this == &other) return *this;
  CorvaneDataObject::operator=(other);
  std::vector<NestedSubscription> sources;
  {
    std::lock_guard lock(other.mutex_);
    sources = other.nested_;
  }
  StopListeningToAll();
  for (const auto& source : sources) {
    if (auto nested = source.Object.lock()) ListenTo(nested);
  }
  return *this;
}

// The forwarding handlers capture this, so a nested object that lives on must not keep one.
TrackedDataObject::~TrackedDataObject() { StopListeningToAll(); }

TrackedDataObject::SubscriptionId TrackedDataObject::SubscribePropertyChanged(PropertyChangedHandler handler) {
  if (!handler) return 0;
  auto shared = std::make_shared<const PropertyChangedHandler>(std::move(handler));
  std::lock_guard lock(mutex_);
  // Counting up before use makes the first id 1, which leaves 0 free to mean "not added".
  const SubscriptionId id = ++lastId_;
  listeners_.push_back({id, std::move(shared)});
  return id;
}

bool TrackedDataObject::UnsubscribePropertyChanged(SubscriptionId id) {
  std::lock_guard lock(mutex_);
  const auto found = std::find_if(listeners_.begin(), listeners_.end(),
                                  [id](const Listener& listener) { return listener.Id == id; });
  if (found == listeners_.end()) return false;
  listeners_.erase(found);
  return true;
}

bool TrackedDataObject::HasPropertyChange() const {
  std::lock_guard lock(mutex_);
  return !listeners_.empty();
}

void TrackedDataObject::SignalChanged(std::string_view name) { SignalChanged(this, name); }

void TrackedDataObject::SignalChanged(const ICorvaneDataObject* sender, std::string_view name) {
  std::vector<std::shared_ptr<const PropertyChangedHandler>> handlers;
  {
    std::lock_guard lock(mutex_);
    if (listeners_.empty()) return;
    handlers.reserve(listeners_.size());
    for (const auto& listener : listeners_) handlers.push_back(listener.Handler);
  }
  // Handlers run in subscription order from the copied list, so one removed during this pass may
  // still be called, and one added waits for the next change.
  for (const auto& handler : handlers) (*handler)(sender, name);
}

bool TrackedDataObject::SetProperty(double& field, double value, std::string_view name) {
  const bool changed = !SameDouble(field, value);
  // Stored even when judged equal: writing -0 over +0 changes the sign but signals nothing.
  field = value;
  if (changed) SignalChanged(name);
  return changed;
}

bool TrackedDataObject::SetProperty(float& field, float value, std::string_view name) {
  const bool changed = !SameDouble(field, value);
  field = value;
  if (changed) SignalChanged(name);
  return changed;
}

bool TrackedDataObject::SetProperty(std::string& field, std::string value, std::string_view name) {
  if (field == value) return false;
  field = std::move(value);
  SignalChanged(name);
  return true;
}

void TrackedDataObject::PropertySignalChangedHandler(const ICorvaneDataObject* sender, std::string_view name) {
  SignalChanged(sender, name);
}

void TrackedDataObject::ListenTo(const std::shared_ptr<TrackedDataObject>& nested) {
  const SubscriptionId id = nested->SubscribePropertyChanged(
      [this](const ICorvaneDataObject* sender, std::string_view name) { PropertySignalChangedHandler(sender, name); });
  std::lock_guard lock(mutex_);
  nested_.push_back({nested, nested.get(), id});
}

void TrackedDataObject::StopListening(const TrackedDataObject* nested) {
  NestedSubscription subscription{};
  {
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(nested_.begin(), nested_.end(),
                                    [nested](const NestedSubscription& s) { return s.Raw == nested; });
    // Only the first match goes: an object stored in two properties has two entries, and the other
    // must keep forwarding.
    if (found == nested_.end()) return;
    subscription = *found;
    nested_.erase(found);
  }
  if (auto object = subscription.Object.lock()) object->UnsubscribePropertyChanged(subscription.Id);
}

void TrackedDataObject::StopListeningToAll() {
  std::vector<NestedSubscription> subscriptions;
  {
    std::lock_guard lock(mutex_);
    subscriptions.swap(nested_);
  }
  for (const auto& subscription : subscriptions) {
    if (auto object = subscription.Object.lock()) object->UnsubscribePropertyChanged(subscription.Id);
  }
}

}  // namespace VelmorPexton::Corvane::Data
