#include "platform/NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "base/Exceptions.h"
#include "platform/Sha256.h"

namespace VelmorPexton::Platform {

using Corvane::Data::IOException;
using Corvane::Data::ObjectDisposedException;
using Corvane::Data::SynchronizationLockException;
using Corvane::Data::UnauthorizedAccessException;
using Corvane::Data::WaitHandleCannotBeOpenedException;

struct NamedMutex::State {
  std::mutex guard;
  std::condition_variable released;
  std::thread::id owner;  // default id: nobody
  int count = 0;
  int handles = 0;       // NamedMutex objects over this state
  bool marked = false;   // the current hold wrote its holder's mark into the lock file
  int fd = -1;           // lock file of a named mutex; -1 for an unnamed one
  pid_t pid = getpid();  // the process that opened fd (a forked child must open its own)
  std::string path;      // of the lock file, opened again should it be removed meanwhile

  // Lets go of the lock file's hold; a clean release leaves no mark, so that the next holder
  // does not take it for abandoned.
  void UnlockFile() {
    if (fd < 0) return;
    if (marked && ftruncate(fd, 0) != 0) {
    }
    marked = false;
    flock(fd, LOCK_UN);
  }

  ~State() {
    if (fd < 0) return;
    // A forked child shares the parent's open lock file: releasing here would free the
    // parent's hold.
    if (count > 0 && pid == getpid()) UnlockFile();
    close(fd);
  }
};

namespace {

std::string ErrnoText(int error) {
  char buffer[256];
  const char* text = strerror_r(error, buffer, sizeof buffer);  // GNU form
  return text;
}

// Creates one folder level private to this user, or checks that an existing one is.
void EnsurePrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    const int error = errno;
    if (error == EACCES || error == EPERM) {
      throw UnauthorizedAccessException("Access to the path '" + path + "' is denied.");
    }
    throw IOException("Cannot create the lock folder '" + path + "': " + ErrnoText(error));
  }
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    throw IOException("Cannot inspect the lock folder '" + path + "': " + ErrnoText(errno));
  }
  // Someone else's folder (or a link to one) in a shared place must not receive our locks.
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
    throw UnauthorizedAccessException("Access to the path '" + path + "' is denied.");
  }
}

// One fixed place per user, whatever the environment of the process says, so that every
// process of the user (a service and a terminal alike) meets the same lock files.
std::string MakeLockFolder() {
  const std::string base = "/tmp/velmor-" + std::to_string(geteuid());
  EnsurePrivateFolder(base);
  const std::string locks = base + "/locks";
  EnsurePrivateFolder(locks);
  return locks;
}

int OpenLockFile(const std::string& path, std::string_view name) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    const int error = errno;
    if (error == EACCES || error == EPERM) {
      throw UnauthorizedAccessException("Access to the path '" + std::string(name) + "' is denied.");
    }
    if (error == ELOOP || error == EISDIR || error == ENXIO) {
      throw WaitHandleCannotBeOpenedException("A WaitHandle with system-wide name '" + std::string(name) +
                                              "' cannot be created. A WaitHandle of a different type might have "
                                              "the same name.");
    }
    throw IOException("Cannot open the mutex '" + std::string(name) + "': " + ErrnoText(error));
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    throw WaitHandleCannotBeOpenedException("A WaitHandle with system-wide name '" + std::string(name) +
                                            "' cannot be created. A WaitHandle of a different type might have "
                                            "the same name.");
  }
  return fd;
}

// Handles of one name in one process share one state.
struct Registry {
  std::mutex guard;
  std::unordered_map<std::string, std::weak_ptr<NamedMutex::State>> states;
  // The states of the names used last stay open after their last handle, most recent first:
  // a file opened again and again takes its mutex without opening the lock file again.
  std::deque<std::shared_ptr<NamedMutex::State>> recent;
};
constexpr std::size_t kRecentStates = 8;

Registry& TheRegistry() {
  static Registry* registry = new Registry();  // never destroyed: handles may outlive static teardown
  return *registry;
}

void KeepRecent(Registry& registry, const std::shared_ptr<NamedMutex::State>& state) {
  auto& recent = registry.recent;
  const auto at = std::find(recent.begin(), recent.end(), state);
  if (at == recent.begin() && at != recent.end()) return;
  if (at != recent.end()) recent.erase(at);
  // Those a forked child inherited are its parent's; they go first.
  const pid_t self = getpid();
  std::erase_if(recent, [self](const auto& kept) { return kept->pid != self; });
  recent.push_front(state);
  if (recent.size() > kRecentStates) recent.pop_back();
}

enum class Taken { Clean, Abandoned, Removed };

// After the kernel lock is taken: was the lock file removed meanwhile (its lock then excludes
// nobody), or did the previous holder leave its mark behind? A marked hold then leaves ours.
Taken TakeLock(int fd, bool mark) {
  struct stat st {};
  const bool known = fstat(fd, &st) == 0;
  if (known && st.st_nlink == 0) return Taken::Removed;
  const bool abandoned = known && st.st_size > 0;
  // A clean release left the file empty, so only a left mark needs cutting first: each change
  // of the file is a journalled metadata update, the dearest part of taking the mutex.
  if (!mark) {
    if (abandoned && ftruncate(fd, 0) != 0) {
      // The next holder is told of the same death again; the lock itself holds.
    }
  } else if (!abandoned || ftruncate(fd, 0) == 0) {
    const std::string text = std::to_string(getpid()) + "\n";
    if (pwrite(fd, text.data(), text.size(), 0) < 0) {
      // The mark only serves the abandoned report of a later waiter; the lock itself holds.
    }
  }
  return abandoned ? Taken::Abandoned : Taken::Clean;
}

}  // namespace

std::string NamedMutex::LockFolder() {
  static std::mutex guard;
  static std::string folder;
  std::lock_guard<std::mutex> lock(guard);
  if (folder.empty()) folder = MakeLockFolder();  // retried on the next call when it failed
  return folder;
}

std::string NamedMutex::LockFilePath(std::string_view name) { return LockFolder() + "/" + Sha256Hex(name) + ".lock"; }

NamedMutex::NamedMutex(std::string name, std::shared_ptr<State> state)
    : name_(std::move(name)), state_(std::move(state)) {
  std::lock_guard<std::mutex> lock(state_->guard);
  ++state_->handles;
}

std::shared_ptr<NamedMutex> NamedMutex::OpenOrCreate(std::string_view name) {
  const std::string path = LockFilePath(name);
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.guard);
  std::shared_ptr<State> state;
  if (const auto it = registry.states.find(path); it != registry.states.end()) {
    state = it->second.lock();
    if (state && state->pid != getpid()) state.reset();  // inherited across fork: not ours
  }
  if (!state) {
    state = std::make_shared<State>();
    state->fd = OpenLockFile(path, name);
    state->path = path;
    registry.states[path] = state;
    // Drop entries whose handles are all gone so the table does not grow without end.
    for (auto it = registry.states.begin(); it != registry.states.end();) {
      it = it->second.expired() ? registry.states.erase(it) : std::next(it);
    }
  }
  KeepRecent(registry, state);
  return std::shared_ptr<NamedMutex>(new NamedMutex(std::string(name), std::move(state)));
}

std::shared_ptr<NamedMutex> NamedMutex::CreateUnnamed() {
  return std::shared_ptr<NamedMutex>(new NamedMutex(std::string(), std::make_shared<State>()));
}

NamedMutex::~NamedMutex() {
  try {
    Close();
  } catch (...) {
  }
  // A hold left by a thread that no longer has a handle (taken on one thread, the last handle
  // dropped on another) can be released by nobody. The state may outlive its handles among
  // the names kept open, so the hold goes with the last handle, not with the state. A forked
  // child's inherited holds are its parent's.
  State& st = *state_;
  std::lock_guard<std::mutex> lock(st.guard);
  if (--st.handles > 0 || st.count == 0 || st.pid != getpid()) return;
  st.UnlockFile();
  st.count = 0;
  st.owner = std::thread::id();
  st.released.notify_one();
}

MutexWaitResult NamedMutex::Wait() { return WaitUntil(nullptr, true); }

MutexWaitResult NamedMutex::WaitUnmarked() { return WaitUntil(nullptr, false); }

MutexWaitResult NamedMutex::Wait(std::chrono::milliseconds timeout) {
  const auto deadline =
      std::chrono::steady_clock::now() + (timeout.count() < 0 ? std::chrono::milliseconds(0) : timeout);
  return WaitUntil(&deadline, true);
}

MutexWaitResult NamedMutex::WaitUntil(const std::chrono::steady_clock::time_point* deadline, bool mark) {
  if (closed_) throw ObjectDisposedException("Cannot access a disposed object.");
  State& st = *state_;
  const auto me = std::this_thread::get_id();
  std::unique_lock<std::mutex> lock(st.guard);
  if (st.owner == me) {
    ++st.count;
    ++heldLevels_;
    return MutexWaitResult::Acquired;
  }
  auto free = [&st] { return st.owner == std::thread::id(); };
  if (deadline == nullptr) {
    st.released.wait(lock, free);
  } else if (!st.released.wait_until(lock, *deadline, free)) {
    return MutexWaitResult::TimedOut;
  }
  // Claimed within the process; now the other processes.
  st.owner = me;
  lock.unlock();
  bool abandoned = false;
  // On failure the claim goes back to the other threads of the process.
  auto giveBackClaim = [&] {
    lock.lock();
    st.owner = std::thread::id();
    st.released.notify_one();
  };
  if (st.fd >= 0) {
    for (bool taken = false; !taken;) {
      bool locked = false;
      auto pause = std::chrono::milliseconds(1);
      while (!locked) {
        if (deadline == nullptr) {
          if (flock(st.fd, LOCK_EX) == 0) {
            locked = true;
          } else if (errno != EINTR) {
            const int error = errno;
            giveBackClaim();
            throw IOException("Cannot lock the mutex '" + name_ + "': " + ErrnoText(error));
          }
        } else if (flock(st.fd, LOCK_EX | LOCK_NB) == 0) {
          locked = true;
        } else if (errno != EWOULDBLOCK && errno != EINTR) {
          const int error = errno;
          giveBackClaim();
          throw IOException("Cannot lock the mutex '" + name_ + "': " + ErrnoText(error));
        } else {
          const auto now = std::chrono::steady_clock::now();
          if (now >= *deadline) {
            giveBackClaim();
            return MutexWaitResult::TimedOut;
          }
          const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - now);
          std::this_thread::sleep_for(std::min(pause, left + std::chrono::milliseconds(1)));
          pause = std::min(pause * 2, std::chrono::milliseconds(20));
        }
      }
      const Taken result = TakeLock(st.fd, mark);
      taken = result != Taken::Removed;
      abandoned = result == Taken::Abandoned;
      if (!taken) {
        // Removed while this process kept it open: the lock that counts is the one on the
        // file now under the name (made anew when none is).
        int fresh = -1;
        try {
          fresh = OpenLockFile(st.path, name_);
        } catch (...) {
          flock(st.fd, LOCK_UN);
          giveBackClaim();
          throw;
        }
        flock(st.fd, LOCK_UN);
        close(st.fd);
        st.fd = fresh;
      }
    }
  }
  lock.lock();
  st.count = 1;
  st.marked = mark && st.fd >= 0;
  ++heldLevels_;
  return abandoned ? MutexWaitResult::Abandoned : MutexWaitResult::Acquired;
}

void NamedMutex::Release() {
  State& st = *state_;
  std::lock_guard<std::mutex> lock(st.guard);
  if (st.owner != std::this_thread::get_id() || st.count <= 0) {
    throw SynchronizationLockException(
        "Object synchronization method was called from an unsynchronized block of code.");
  }
  if (heldLevels_ > 0) --heldLevels_;
  if (--st.count > 0) return;
  st.UnlockFile();
  st.owner = std::thread::id();
  st.released.notify_one();
}

void NamedMutex::Close() {
  if (closed_) return;
  closed_ = true;
  if (IsHeldByCurrentThread()) {
    while (heldLevels_ > 0) Release();
  }
}

bool NamedMutex::IsHeldByCurrentThread() const {
  std::lock_guard<std::mutex> lock(state_->guard);
  return state_->owner == std::this_thread::get_id() && state_->count > 0;
}

}  // namespace VelmorPexton::Platform
