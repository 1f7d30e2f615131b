#include "platform/SharedMemory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace VelmorPexton::Platform {
namespace {

// A map name no other test run uses at the same time; removed at the end of the test.
struct TestName {
  explicit TestName(const char* tag)
      : name(std::string("velmor-shm-test-") + tag + "-" + std::to_string(getpid()) + "-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())) {}
  ~TestName() { SharedMemory::Unlink(name); }
  std::string name;
};

// Creates the object of `name` with one byte `mark` in it; returns the holding descriptor or -1.
int CreateMarked(const std::string& name, char mark) {
  bool created = false;
  std::string error;
  const int fd = SharedMemory::Open(name, true, true, created, error);
  if (fd < 0 || !created) return -1;
  if (::ftruncate(fd, 1) != 0 || ::pwrite(fd, &mark, 1, 0) != 1) {
    ::close(fd);
    return -1;
  }
  return fd;
}

char FirstByte(int fd) {
  char c = 0;
  return ::pread(fd, &c, 1, 0) == 1 ? c : '\0';
}

int ExitCode(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A child that creates the object, marks it and ends (_exit, as a killed process would: it
// neither closes nor removes anything itself).
void CreateInAChildThatEnds(const std::string& name) {
  const pid_t pid = fork();
  if (pid == 0) _exit(CreateMarked(name, 'c') >= 0 ? 0 : 1);
  ASSERT_EQ(ExitCode(pid), 0);
}

TEST(SharedMemoryTest, ABlockWhoseHoldersEndedIsGone) {
  enum class Ask { Exists, HeldByMaker, Open, OpenReadOnly, Create };
  for (const Ask ask : {Ask::Exists, Ask::HeldByMaker, Ask::Open, Ask::OpenReadOnly, Ask::Create}) {
    SCOPED_TRACE(static_cast<int>(ask));
    TestName name("stale");
    CreateInAChildThatEnds(name.name);
    // The name itself is still there, only nobody holds its object, unless a writer starting
    // in another test process has already swept it as abandoned; either way it reads as gone.
    const int raw = ::shm_open(SharedMemory::SystemName(name.name).c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (raw >= 0) ::close(raw);

    bool created = true;
    std::string error;
    switch (ask) {
      case Ask::Exists:
        EXPECT_FALSE(SharedMemory::Exists(name.name));
        break;
      case Ask::HeldByMaker:
        EXPECT_FALSE(SharedMemory::HeldByMaker(name.name));
        break;
      case Ask::Open:
      case Ask::OpenReadOnly:
        EXPECT_EQ(SharedMemory::Open(name.name, false, ask == Ask::Open, created, error), -1);
        EXPECT_EQ(error, std::strerror(ENOENT));
        EXPECT_FALSE(created);
        break;
      case Ask::Create: {
        const int fd = SharedMemory::Open(name.name, true, true, created, error);
        ASSERT_GE(fd, 0) << error;
        EXPECT_TRUE(created);
        // A new object, not the dead writer's.
        struct stat info {};
        ASSERT_EQ(::fstat(fd, &info), 0);
        EXPECT_EQ(info.st_size, 0);
        EXPECT_TRUE(SharedMemory::Exists(name.name));
        ::close(fd);
        break;
      }
    }
    // Judged stale, the name was removed.
    if (ask != Ask::Create) {
      const int gone = ::shm_open(SharedMemory::SystemName(name.name).c_str(), O_RDONLY | O_CLOEXEC, 0);
      const int reason = errno;
      EXPECT_LT(gone, 0);
      EXPECT_EQ(reason, ENOENT);
    }
  }
}

TEST(SharedMemoryTest, ABlockHeldByALiveProcessIsKept) {
  TestName name("live");
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(ready[0]);
    ::close(done[1]);
    const int fd = CreateMarked(name.name, 'w');
    const char answer = fd >= 0 ? 'y' : 'n';
    if (::write(ready[1], &answer, 1) != 1) _exit(2);
    char c = 0;
    // Holds the object until the parent lets go of its end of the pipe.
    while (::read(done[0], &c, 1) > 0) {
    }
    _exit(fd >= 0 ? 0 : 1);
  }
  ::close(ready[1]);
  ::close(done[0]);
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');

  EXPECT_TRUE(SharedMemory::Exists(name.name));
  EXPECT_TRUE(SharedMemory::HeldByMaker(name.name));
  bool created = true;
  std::string error;
  const int reader = SharedMemory::Open(name.name, false, false, created, error);
  ASSERT_GE(reader, 0) << error;
  EXPECT_FALSE(created);
  EXPECT_EQ(FirstByte(reader), 'w');
  const int writer = SharedMemory::Open(name.name, true, true, created, error);
  ASSERT_GE(writer, 0) << error;
  EXPECT_FALSE(created);
  EXPECT_EQ(FirstByte(writer), 'w');
  ::close(writer);

  // Its maker gone, the block lives on in the process that still holds it.
  ::close(done[1]);
  ASSERT_EQ(ExitCode(pid), 0);
  ::close(ready[0]);
  EXPECT_TRUE(SharedMemory::Exists(name.name));
  // ... but nothing holds it as its maker any more.
  EXPECT_FALSE(SharedMemory::HeldByMaker(name.name));
  const int again = SharedMemory::Open(name.name, false, false, created, error);
  ASSERT_GE(again, 0) << error;
  EXPECT_EQ(FirstByte(again), 'w');
  ::close(again);
  ::close(reader);
  EXPECT_FALSE(SharedMemory::Exists(name.name));
}

TEST(SharedMemoryTest, ABlockHeldInThisProcessThroughAnotherOpenIsKept) {
  TestName name("own");
  const int first = CreateMarked(name.name, 'a');
  ASSERT_GE(first, 0);
  EXPECT_NE(::fcntl(first, F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_TRUE(SharedMemory::Exists(name.name));
  bool created = true;
  std::string error;
  const int second = SharedMemory::Open(name.name, false, true, created, error);
  ASSERT_GE(second, 0) << error;
  EXPECT_FALSE(created);
  EXPECT_NE(::fcntl(second, F_GETFD) & FD_CLOEXEC, 0);
  ::close(first);
  EXPECT_TRUE(SharedMemory::Exists(name.name));
  EXPECT_EQ(FirstByte(second), 'a');

  // The last descriptor closed (nothing maps the object here), nobody holds it.
  ::close(second);
  EXPECT_FALSE(SharedMemory::Exists(name.name));
  EXPECT_EQ(SharedMemory::Open(name.name, false, false, created, error), -1);
}

TEST(SharedMemoryTest, OnlyThoseThatOpenABlockToMakeItHoldItAsItsMaker) {
  TestName name("maker");
  const int maker = CreateMarked(name.name, 'm');
  ASSERT_GE(maker, 0);
  // Seen from any other open of the block, in this process as in another.
  EXPECT_TRUE(SharedMemory::HeldByMaker(name.name));
  bool created = true;
  std::string error;
  const int reader = SharedMemory::Open(name.name, false, false, created, error);
  const int readWrite = SharedMemory::Open(name.name, false, true, created, error);
  ASSERT_GE(reader, 0) << error;
  ASSERT_GE(readWrite, 0) << error;
  EXPECT_TRUE(SharedMemory::HeldByMaker(name.name));

  // Readers hold the block, read-only or not, but never as its maker.
  ::close(maker);
  EXPECT_TRUE(SharedMemory::Exists(name.name));
  EXPECT_FALSE(SharedMemory::HeldByMaker(name.name));

  // A writer that opens the existing block to make it takes the maker's part.
  const int successor = SharedMemory::Open(name.name, true, true, created, error);
  ASSERT_GE(successor, 0) << error;
  EXPECT_FALSE(created);
  EXPECT_EQ(FirstByte(successor), 'm');
  EXPECT_TRUE(SharedMemory::HeldByMaker(name.name));
  ::close(successor);
  EXPECT_FALSE(SharedMemory::HeldByMaker(name.name));

  ::close(readWrite);
  ::close(reader);
  EXPECT_FALSE(SharedMemory::Exists(name.name));
  EXPECT_FALSE(SharedMemory::HeldByMaker(name.name));
}

TEST(SharedMemoryTest, CreatorsAndProbersRacingAgreeOnOneObject) {
  constexpr int kThreads = 8;
  for (int round = 0; round < 20; ++round) {
    TestName name("race");
    std::atomic<bool> go{false};
    std::atomic<bool> opened{false};
    std::vector<int> fds(kThreads, -1);
    std::vector<char> made(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        while (!go.load()) std::this_thread::yield();
        bool created = false;
        std::string error;
        fds[static_cast<std::size_t>(t)] = SharedMemory::Open(name.name, true, true, created, error);
        made[static_cast<std::size_t>(t)] = created ? 1 : 0;
      });
    }
    // Probers judge the name over and over while the creators race.
    std::vector<std::thread> probers;
    for (int p = 0; p < 2; ++p) {
      probers.emplace_back([&] {
        while (!opened.load()) SharedMemory::Exists(name.name);
      });
    }
    go = true;
    for (auto& thread : threads) thread.join();
    opened = true;
    for (auto& prober : probers) prober.join();

    int makers = 0;
    const int named = ::shm_open(SharedMemory::SystemName(name.name).c_str(), O_RDONLY | O_CLOEXEC, 0);
    ASSERT_GE(named, 0);
    struct stat expected {};
    ASSERT_EQ(::fstat(named, &expected), 0);
    ::close(named);
    for (int t = 0; t < kThreads; ++t) {
      const int fd = fds[static_cast<std::size_t>(t)];
      ASSERT_GE(fd, 0) << round << " " << t;
      struct stat info {};
      ASSERT_EQ(::fstat(fd, &info), 0);
      EXPECT_EQ(info.st_ino, expected.st_ino) << round << " " << t;
      makers += made[static_cast<std::size_t>(t)];
      ::close(fd);
    }
    EXPECT_EQ(makers, 1) << round;
  }
}

}  // namespace
}  // namespace VelmorPexton::Platform
