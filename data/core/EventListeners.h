#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace VelmorPexton::Corvane::Data {

// The listeners of one event. Subscribing and unsubscribing are safe against each other and
// against raising from other threads: each change publishes a new list, and raising calls the
// list as it was when raising began, outside any lock (so a listener may subscribe, unsubscribe
// or raise again).
template <typename... Args>
class EventListeners {
 public:
  using Listener = std::function<void(Args...)>;
  // Identifies one subscription; 0 is never issued.
  using Token = std::uint64_t;

  EventListeners() = default;
  EventListeners(const EventListeners&) = delete;
  EventListeners& operator=(const EventListeners&) = delete;

  // An empty listener is not subscribed (0 is returned).
  Token Subscribe(Listener listener) {
    if (!listener) return 0;
    std::lock_guard lock(mutex_);
    auto next = listeners_ ? std::make_shared<List>(*listeners_) : std::make_shared<List>();
    const Token token = nextToken_++;
    next->emplace_back(token, std::move(listener));
    listeners_ = std::move(next);
    return token;
  }

  // False when the token names no current subscription.
  bool Unsubscribe(Token token) {
    std::shared_ptr<const List> replaced;  // released after the lock
    std::lock_guard lock(mutex_);
    if (!listeners_) return false;
    auto next = std::make_shared<List>();
    for (const auto& entry : *listeners_) {
      if (entry.first != token) next->push_back(entry);
    }
    if (next->size() == listeners_->size()) return false;
    replaced = std::exchange(listeners_, next->empty() ? nullptr : std::shared_ptr<const List>(std::move(next)));
    return true;
  }

  bool HasListeners() const {
    std::lock_guard lock(mutex_);
    return listeners_ != nullptr;
  }

  // Calls every listener subscribed when raising began, in subscription order.
  void Raise(Args... args) const {
    std::shared_ptr<const List> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot = listeners_;
    }
    if (!snapshot) return;
    for (const auto& entry : *snapshot) entry.second(args...);
  }

 private:
  using List = std::vector<std::pair<Token, Listener>>;

  mutable std::mutex mutex_;
  std::shared_ptr<const List> listeners_;
  Token nextToken_ = 1;
};

}  // namespace VelmorPexton::Corvane::Data
