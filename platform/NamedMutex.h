#pragma once
// A mutex shared by the threads of all processes of this user that open it by the same name.
//
// Across processes it is an advisory lock (flock) on a lock file in one private runtime
// folder; the file's name is the SHA-256 digest of the mutex name, so any name (a full file
// path) fits and distinct names never meet. The kernel drops the lock when its holder dies;
// the holder's process id written into the lock file tells the next waiter that the previous
// holder died while holding it ("abandoned"). A hold whose holder changes nothing that a later
// holder would have to distrust (a reader waiting out a writer) may be taken without that mark:
// writing and cutting the mark are the dearest part of a hold, two journalled changes of the
// file. Within a process, handles of one name share one state, owned by the thread that waited
// for it; the owner may wait again (recursively) and must release as often. The process keeps
// the lock files of the names it used last open, so that opening the same name again costs no
// system call.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace VelmorPexton::Platform {

enum class MutexWaitResult {
  Acquired,
  // The previous holder died holding the mutex; the calling thread holds it now all the same.
  Abandoned,
  TimedOut,
};

class NamedMutex {
 public:
  // Opens (creating when needed) the mutex of this name; not held. Throws
  // UnauthorizedAccessException when the lock file or folder may not be used by this user,
  // WaitHandleCannotBeOpenedException when the name's lock file is something other than a
  // plain file, IOException for other failures.
  static std::shared_ptr<NamedMutex> OpenOrCreate(std::string_view name);
  // A mutex shared only by the threads that hold this object.
  static std::shared_ptr<NamedMutex> CreateUnnamed();

  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Waits without time limit.
  MutexWaitResult Wait();
  // Waits without time limit for a hold that leaves no mark: should the holder die holding
  // it, the next holder is not told so. A mark an earlier holder left is still reported
  // (Abandoned) and removed. A recursive wait keeps the kind of the first hold.
  MutexWaitResult WaitUnmarked();
  // Waits at most `timeout`.
  MutexWaitResult Wait(std::chrono::milliseconds timeout);
  // Releases one level of holding. Throws SynchronizationLockException when the calling
  // thread does not hold the mutex.
  void Release();
  // Gives up this handle; a hold of the calling thread through it is released first. Later
  // waits throw ObjectDisposedException.
  void Close();

  const std::string& Name() const noexcept { return name_; }
  bool IsHeldByCurrentThread() const;

  // Folder of the lock files (created private to this user on first use).
  static std::string LockFolder();
  // The lock file that stands for a mutex name.
  static std::string LockFilePath(std::string_view name);

  struct State;

 private:
  NamedMutex(std::string name, std::shared_ptr<State> state);
  MutexWaitResult WaitUntil(const std::chrono::steady_clock::time_point* deadline, bool mark);

  std::string name_;
  std::shared_ptr<State> state_;
  bool closed_ = false;
  int heldLevels_ = 0;  // holds taken through this handle, released on Close
};

}  // namespace VelmorPexton::Platform
