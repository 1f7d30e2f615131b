#include "platform/NamedMutex.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "base/Exceptions.h"
#include "platform/Sha256.h"
#include "platform/UserAccount.h"

namespace VelmorPexton::Platform {
namespace {

using namespace std::chrono_literals;

// A name no other test run uses at the same time.
std::string UniqueName(const char* tag) {
  return std::string("Global\\CBaseIO_test-") + tag + "-" + std::to_string(getpid()) + "-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Removes a test's lock file at the end (names are unique per run, files would pile up).
struct LockFileCleanup {
  explicit LockFileCleanup(const std::string& name) : path(NamedMutex::LockFilePath(name)) {}
  ~LockFileCleanup() { unlink(path.c_str()); }
  std::string path;
};

// Runs `body` in a forked child and returns its exit status (the child never returns).
template <typename Body>
pid_t Fork(Body body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}

int ExitCode(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(Sha256Test, KnownDigests) {
  struct Case {
    std::string in;
    const char* hex;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sha256Hex(c.in), c.hex) << c.in.size();
}

TEST(NamedMutexTest, LockFilesAreFixedLengthAndPrivate) {
  const std::string longName = "Global\\CBaseIO_" + std::string(4000, 'x');
  const std::string path = NamedMutex::LockFilePath(longName);
  EXPECT_EQ(path.size(), NamedMutex::LockFolder().size() + 1 + 64 + 5);
  EXPECT_NE(NamedMutex::LockFilePath("a/b"), NamedMutex::LockFilePath("ab"));
  const LockFileCleanup cleanup(longName);
  auto m = NamedMutex::OpenOrCreate(longName);
  struct stat st {};
  ASSERT_EQ(stat(NamedMutex::LockFolder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
}

TEST(NamedMutexTest, RecursiveOwnershipAndRelease) {
  const std::string name = UniqueName("recursive");
  const LockFileCleanup cleanup(name);
  auto m = NamedMutex::OpenOrCreate(name);
  EXPECT_THROW(m->Release(), Corvane::Data::SynchronizationLockException);
  EXPECT_EQ(m->Wait(), MutexWaitResult::Acquired);
  EXPECT_EQ(m->Wait(), MutexWaitResult::Acquired);
  EXPECT_TRUE(m->IsHeldByCurrentThread());
  m->Release();
  EXPECT_TRUE(m->IsHeldByCurrentThread());
  m->Release();
  EXPECT_FALSE(m->IsHeldByCurrentThread());
  EXPECT_THROW(m->Release(), Corvane::Data::SynchronizationLockException);
  m->Close();
  EXPECT_THROW(m->Wait(), Corvane::Data::ObjectDisposedException);
}

TEST(NamedMutexTest, ThreadsOfOneProcessExcludeEachOther) {
  const std::string name = UniqueName("threads");
  const LockFileCleanup cleanup(name);
  for (auto m : {NamedMutex::OpenOrCreate(name), NamedMutex::CreateUnnamed()}) {
    ASSERT_EQ(m->Wait(), MutexWaitResult::Acquired);
    std::atomic<int> stage{0};
    std::thread other([&] {
      // A second handle of the same name shares the state.
      auto same = m->Name().empty() ? m : NamedMutex::OpenOrCreate(m->Name());
      EXPECT_EQ(same->Wait(20ms), MutexWaitResult::TimedOut);
      EXPECT_THROW(same->Release(), Corvane::Data::SynchronizationLockException);
      stage = 1;
      EXPECT_EQ(same->Wait(), MutexWaitResult::Acquired);
      stage = 2;
      same->Release();
    });
    while (stage.load() < 1) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(stage.load(), 1);
    m->Release();
    other.join();
    EXPECT_EQ(stage.load(), 2);
  }
}

TEST(NamedMutexTest, SecondProcessIsExcludedWhileHeld) {
  const std::string name = UniqueName("process");
  const LockFileCleanup cleanup(name);
  auto m = NamedMutex::OpenOrCreate(name);
  ASSERT_EQ(m->Wait(), MutexWaitResult::Acquired);
  const pid_t excluded = Fork([&] {
    auto child = NamedMutex::OpenOrCreate(name);
    return child->Wait(100ms) == MutexWaitResult::TimedOut ? 0 : 1;
  });
  EXPECT_EQ(ExitCode(excluded), 0);
  m->Release();
  const pid_t admitted = Fork([&] {
    auto child = NamedMutex::OpenOrCreate(name);
    if (child->Wait(5s) != MutexWaitResult::Acquired) return 1;
    child->Release();
    return 0;
  });
  EXPECT_EQ(ExitCode(admitted), 0);
}

TEST(NamedMutexTest, KilledHolderReleasesAndIsReportedAbandoned) {
  const std::string name = UniqueName("killed");
  const LockFileCleanup cleanup(name);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = Fork([&] {
    auto child = NamedMutex::OpenOrCreate(name);
    if (child->Wait() != MutexWaitResult::Acquired) return 1;
    const char byte = 1;
    if (write(ready[1], &byte, 1) != 1) return 2;
    for (;;) pause();
  });
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  close(ready[1]);
  auto m = NamedMutex::OpenOrCreate(name);
  EXPECT_EQ(m->Wait(50ms), MutexWaitResult::TimedOut);
  kill(holder, SIGKILL);
  EXPECT_EQ(ExitCode(holder), 128 + SIGKILL);
  EXPECT_EQ(m->Wait(), MutexWaitResult::Abandoned);
  m->Release();
  // A clean release leaves nothing behind for the next holder.
  EXPECT_EQ(m->Wait(), MutexWaitResult::Acquired);
  m->Release();
}

// A holder that dies holding the mutex, as the next waiter sees it: a marked hold is reported,
// an unmarked one is not; an unmarked waiter still reports (and clears) a mark left before it.
TEST(NamedMutexTest, OnlyMarkedHoldsAreReportedAbandoned) {
  struct Case {
    const char* tag;
    bool holderMarks;
    bool waiterMarks;
    MutexWaitResult seen;
  };
  const Case cases[] = {
      {"marked-marked", true, true, MutexWaitResult::Abandoned},
      {"marked-unmarked", true, false, MutexWaitResult::Abandoned},
      {"unmarked-marked", false, true, MutexWaitResult::Acquired},
      {"unmarked-unmarked", false, false, MutexWaitResult::Acquired},
  };
  for (const Case& c : cases) {
    const std::string name = UniqueName(c.tag);
    const LockFileCleanup cleanup(name);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = Fork([&] {
      auto child = NamedMutex::OpenOrCreate(name);
      if ((c.holderMarks ? child->Wait() : child->WaitUnmarked()) != MutexWaitResult::Acquired) return 1;
      const char byte = 1;
      if (write(ready[1], &byte, 1) != 1) return 2;
      for (;;) pause();
    });
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    close(ready[1]);
    auto m = NamedMutex::OpenOrCreate(name);
    EXPECT_EQ(m->Wait(50ms), MutexWaitResult::TimedOut) << c.tag;
    kill(holder, SIGKILL);
    EXPECT_EQ(ExitCode(holder), 128 + SIGKILL);
    EXPECT_EQ(c.waiterMarks ? m->Wait() : m->WaitUnmarked(), c.seen) << c.tag;
    m->Release();
    // Whatever was left is gone after a clean release.
    EXPECT_EQ(m->Wait(), MutexWaitResult::Acquired) << c.tag;
    m->Release();
  }
}

// The process keeps the lock file of a name it used open after its last handle went; should
// the file be removed meanwhile and made anew by another process, the mutex is the new file's.
TEST(NamedMutexTest, ALockFileRemovedWhileKeptOpenGivesWayToItsSuccessor) {
  const std::string name = UniqueName("removed");
  const LockFileCleanup cleanup(name);
  {
    auto first = NamedMutex::OpenOrCreate(name);
    ASSERT_EQ(first->Wait(), MutexWaitResult::Acquired);
    first->Release();
  }
  ASSERT_EQ(unlink(NamedMutex::LockFilePath(name).c_str()), 0);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = Fork([&] {
    auto child = NamedMutex::OpenOrCreate(name);
    if (child->Wait() != MutexWaitResult::Acquired) return 1;
    const char byte = 1;
    if (write(ready[1], &byte, 1) != 1) return 2;
    for (;;) pause();
  });
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  close(ready[1]);
  auto again = NamedMutex::OpenOrCreate(name);
  EXPECT_EQ(again->Wait(100ms), MutexWaitResult::TimedOut);
  kill(holder, SIGKILL);
  EXPECT_EQ(ExitCode(holder), 128 + SIGKILL);
  EXPECT_EQ(again->Wait(), MutexWaitResult::Abandoned);
  again->Release();
}

// A hold taken on one thread whose last handle goes away on another can be released by nobody:
// it is let go then, for this process and the others, although the process keeps the name's
// lock file open.
TEST(NamedMutexTest, AHoldIsLetGoWithItsLastHandle) {
  for (const bool marked : {true, false}) {
    const std::string name = UniqueName(marked ? "orphan-marked" : "orphan-unmarked");
    const LockFileCleanup cleanup(name);
    auto held = NamedMutex::OpenOrCreate(name);
    std::thread([&] {
      EXPECT_EQ(marked ? held->Wait() : held->WaitUnmarked(), MutexWaitResult::Acquired);
    }).join();
    held.reset();
    const pid_t other = Fork([&] {
      auto child = NamedMutex::OpenOrCreate(name);
      return child->Wait(0ms) == MutexWaitResult::Acquired ? 0 : 1;
    });
    EXPECT_EQ(ExitCode(other), 0) << marked;
    auto again = NamedMutex::OpenOrCreate(name);
    const MutexWaitResult result = again->Wait(0ms);
    EXPECT_EQ(result, MutexWaitResult::Acquired) << marked;
    if (result != MutexWaitResult::TimedOut) again->Release();
  }
}

TEST(NamedMutexTest, NameTakenByAnotherKindOfObject) {
  const std::string name = UniqueName("directory");
  ASSERT_EQ(mkdir(NamedMutex::LockFilePath(name).c_str(), 0700), 0);
  EXPECT_THROW(NamedMutex::OpenOrCreate(name), Corvane::Data::WaitHandleCannotBeOpenedException);
  rmdir(NamedMutex::LockFilePath(name).c_str());
}

TEST(UserAccountTest, EffectiveUserHasAName) {
  const std::string user = EffectiveUserName();
  EXPECT_FALSE(user.empty());
  if (geteuid() == 0) {
    EXPECT_EQ(user, "root");
  }
}

}  // namespace
}  // namespace VelmorPexton::Platform
