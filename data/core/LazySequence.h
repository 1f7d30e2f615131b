#pragma once
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

namespace VelmorPexton::Corvane::Data {

// A sequence whose elements are produced one by one while it is walked. Every walk (every
// begin()) starts afresh from the factory, so the sequence can be walked more than once.
//
//   LazySequence<int> odd([] { return [n = -1]() mutable -> std::optional<int> {
//     n += 2; if (n > 9) return std::nullopt; return n; }; });
//   for (int value : odd) ...
template <typename T>
class LazySequence {
 public:
  // Gives the next element, or nothing at the end.
  using Producer = std::function<std::optional<T>()>;
  // Starts one walk.
  using Factory = std::function<Producer()>;

  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = const T&;
    using pointer = const T*;

    Iterator() = default;
    const T& operator*() const { return *current_; }
    const T* operator->() const { return &*current_; }
    Iterator& operator++() {
      Advance();
      return *this;
    }
    void operator++(int) { Advance(); }
    // Iterators are equal when both are at the end, or when they are copies walking together.
    friend bool operator==(const Iterator& a, const Iterator& b) noexcept {
      return a.producer_ == b.producer_ && a.current_.has_value() == b.current_.has_value();
    }

   private:
    friend class LazySequence;
    explicit Iterator(Producer producer) : producer_(std::make_shared<Producer>(std::move(producer))) {
      Advance();
    }
    void Advance() {
      if (producer_ && *producer_) {
        current_ = (*producer_)();
      } else {
        current_.reset();
      }
      if (!current_) producer_.reset();
    }

    std::shared_ptr<Producer> producer_;
    std::optional<T> current_;
  };

  // The empty sequence.
  LazySequence() = default;
  explicit LazySequence(Factory factory) : factory_(std::move(factory)) {}

  Iterator begin() const { return factory_ ? Iterator(factory_()) : Iterator(); }
  Iterator end() const noexcept { return Iterator(); }

 private:
  Factory factory_;
};

}  // namespace VelmorPexton::Corvane::Data
