#pragma once
// An object that many threads read at once while one now and then replaces it whole. A read
// takes neither a lock nor a reference: the reading thread announces the object in a place of
// its own, and an object that was replaced is let go only once no thread announces it (by the
// replacing call, or by the last read of it to end). What a read holds is never changed.
#include <atomic>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <utility>

namespace VelmorPexton::Corvane::Mirevo::Readers {

namespace ReadAnnouncements {
// A free announcement place of the calling thread (each thread has a few, for reads that nest);
// null when none is free or the thread is ending, and the read then takes a reference instead.
std::atomic<const void*>* Take() noexcept;
// Whether a thread announces `object` now.
bool Announced(const void* object) noexcept;
}  // namespace ReadAnnouncements

template <class T>
class PublishedPointer {
 public:
  // What one read holds; valid while it lives (and only on the thread that read it).
  class Ref {
   public:
    Ref(Ref&& other) noexcept
        : object_(other.object_),
          place_(std::exchange(other.place_, nullptr)),
          owner_(other.owner_),
          owned_(std::move(other.owned_)) {}
    Ref& operator=(Ref&&) = delete;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() {
      if (place_ != nullptr) owner_->EndRead(*place_);
    }
    const T* get() const noexcept { return object_; }
    const T& operator*() const noexcept { return *object_; }
    const T* operator->() const noexcept { return object_; }

   private:
    friend class PublishedPointer;
    Ref(const T* object, std::atomic<const void*>* place, const PublishedPointer* owner) noexcept
        : object_(object), place_(place), owner_(owner) {}
    explicit Ref(std::shared_ptr<const T> owned) noexcept : object_(owned.get()), owned_(std::move(owned)) {}

    const T* object_ = nullptr;
    std::atomic<const void*>* place_ = nullptr;
    const PublishedPointer* owner_ = nullptr;
    // Held instead of an announcement when the thread had no place free.
    std::shared_ptr<const T> owned_;
  };

  explicit PublishedPointer(std::shared_ptr<const T> initial)
      : owner_(std::move(initial)), current_(owner_.get()) {}
  PublishedPointer(const PublishedPointer&) = delete;
  PublishedPointer& operator=(const PublishedPointer&) = delete;
  // No read may run any more: whatever is still set aside goes with it.
  ~PublishedPointer() = default;

  Ref Read() const {
    std::atomic<const void*>* place = ReadAnnouncements::Take();
    if (place == nullptr) {
      std::lock_guard lock(mutex_);
      return Ref(owner_);
    }
    const T* object = current_.load();
    for (;;) {
      place->store(object);
      // Announced before a replacement looked (which then keeps it) or replaced before this
      // look (which then sees the new one and announces that instead).
      const T* again = current_.load();
      if (again == object) break;
      object = again;
    }
    return Ref(object, place, this);
  }

  // Publishes `next`. The replaced object is let go here when no read holds it; else by the last
  // read of it to end (or when this is destroyed). Nothing fails once the object is replaced.
  void Replace(std::shared_ptr<const T> next) {
    std::list<std::shared_ptr<const T>> node(1);
    std::list<std::shared_ptr<const T>> gone;
    {
      std::lock_guard lock(mutex_);
      node.front() = std::exchange(owner_, std::move(next));
      current_.store(owner_.get());
      retired_.splice(retired_.end(), node);
      // Counted before the announcements are looked at: a read that ends after the look sees
      // the count and lets the object go itself.
      retiredCount_.fetch_add(1);
      TakeUnannounced(gone);
    }
    // Let go outside the lock: an object may hold the last use of something heavy.
  }

 private:
  void EndRead(std::atomic<const void*>& place) const noexcept {
    place.store(nullptr);
    if (retiredCount_.load() != 0) ReleaseRetired();
  }

  void ReleaseRetired() const noexcept {
    std::list<std::shared_ptr<const T>> gone;
    try {
      std::lock_guard lock(mutex_);
      TakeUnannounced(gone);
    } catch (...) {
      // A lock that cannot be taken leaves them to the next read that ends.
    }
  }

  // Moves the set-aside objects that no thread announces into `gone`; under the lock.
  void TakeUnannounced(std::list<std::shared_ptr<const T>>& gone) const noexcept {
    for (auto it = retired_.begin(); it != retired_.end();) {
      const auto next = std::next(it);
      if (!ReadAnnouncements::Announced(it->get())) {
        gone.splice(gone.end(), retired_, it);
        retiredCount_.fetch_sub(1);
      }
      it = next;
    }
  }

  mutable std::mutex mutex_;
  std::shared_ptr<const T> owner_;
  std::atomic<const T*> current_;
  // Replaced objects that a read still announced when they were replaced.
  mutable std::list<std::shared_ptr<const T>> retired_;
  mutable std::atomic<std::size_t> retiredCount_{0};
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
