/*
 * Exercises a counted control block of twelve 32-bit fields in named shared memory, through which
 * a writer announces how many records it has put in a separate data stream. A BufferInfo built
 * with true makes or takes over the block and removes its name when it goes; one built with false
 * only attaches, and calls Refresh before it looks at new values. The first tests keep both sides
 * in one process. The last forks a real writer, steps it over pipes one byte at a time, kills it,
 * and checks what is left for the reader and for the next writer.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "container/io/DataFileAccessMode.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/shared/BufferInfo.h"
#include "platform/Guid.h"
#include "platform/SharedMemory.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Mirevo::Readers::DataFileAccessMode;
using Corvane::Mirevo::Readers::MemoryMappedRawFileManager;
using Corvane::Mirevo::Readers::PersistenceMode;
using Corvane::Mirevo::Writers::BufferInfo;
using Platform::Guid;
using Platform::SharedMemory;

// A raw-file name of its own for each test, so that parallel runs never share a block.
std::string FileName() { return "acquiring-" + Guid::NewGuid().ToStringN() + ".raw_MS_0_"; }
// Has to match the name BufferInfo forms for itself. The data stream is named file + stream
// without the suffix, so a block and its stream exist side by side under different names.
std::string BlockName(const std::string& file, const std::string& stream) {
  return file + stream + "QRDL_READWRITE_INFO";
}

// The twelve fields of a block as any other process sees them, read past the library.
std::array<std::int32_t, 12> OutsideView(const std::string& mapName) {
  // Zeroed first, so a failed open or mapping returns twelve zeros after recording the failure.
  // ADD_FAILURE is used because the ASSERT macros cannot return from a function that has a result.
  std::array<std::int32_t, 12> fields{};
  // Without O_CREAT a missing block is reported as an error instead of being created by the check
  // itself.
  const int fd = ::shm_open(SharedMemory::SystemName(mapName).c_str(), O_RDONLY, 0);
  if (fd < 0) {
    ADD_FAILURE() << "no shared block " << mapName;
    return fields;
  }
  // 48 bytes are twelve fields of 4. The mapping stays valid after its descriptor is closed.
  void* data = ::mmap(nullptr, 48, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (data == MAP_FAILED) {
    ADD_FAILURE() << "cannot map " << mapName;
    return fields;
  }
  std::memcpy(fields.data(), data, 48);
  ::munmap(data, 48);
  return fields;
}

TEST(BufferInfoTest, WriterAndReaderShareOneCountedBlock) {
  const std::string file = FileName();
  const std::string name = BlockName(file, "PEAKDATA");
  {
    BufferInfo writer(Guid::NewGuid(), file, "PEAKDATA", true, 28);
    ASSERT_FALSE(writer.HasError()) << writer.ErrorMessage();
    BufferInfo reader(Guid::NewGuid(), file, "PEAKDATA", false);
    ASSERT_FALSE(reader.HasError()) << reader.ErrorMessage();
    EXPECT_EQ(reader.Size(), 28);
    // One reference from the writer and one from the reader.
    EXPECT_EQ(reader.Local().ReferenceCount, 2);
    for (int i = 0; i < 3; ++i) writer.IncrementNumElements();
    ASSERT_TRUE(reader.Refresh());
    EXPECT_EQ(reader.Local().NumElements, 3);
    // Replaces the 28 given at construction. The offsets below are in bytes, so divided by 4 they
    // give the array index: Size at 24 is index 6, and ReferenceCount at 40 is index 10, where the
    // 2 stands.
    writer.SetDataBlockSize(40);
    // NumElements 0, Size 24 and ReferenceCount 40, the rest zero.
    EXPECT_EQ(OutsideView(name), (std::array<std::int32_t, 12>{3, 0, 0, 0, 0, 0, 40, 0, 0, 0, 2, 0}));
    // Both references are given back by hand, yet the name must still exist afterwards: it goes
    // with the writer object at the end of this scope, not with the count.
    reader.DecrementReferenceCount();
    writer.DecrementReferenceCount();
    EXPECT_FALSE(reader.HasReference());
    reader.Dispose();
    // A second Dispose must do no harm, and Refresh then answers false.
    reader.Dispose();
    EXPECT_FALSE(reader.Refresh());
    EXPECT_TRUE(SharedMemory::Exists(name));
  }
  // The writer made the block, so its going removes the name.
  EXPECT_FALSE(SharedMemory::Exists(name));
}

// A failed attach does not throw: the constructor leaves a text and code -1 for the caller to look
// up, so HasError must be asked before the block is used.
TEST(BufferInfoTest, ReaderOfAMissingBlockRecordsWhyAndLeavesNothing) {
  const std::string file = FileName();
  BufferInfo reader(Guid::NewGuid(), file, "STATUS_LOG", false);
  EXPECT_TRUE(reader.HasError());
  EXPECT_EQ(reader.ErrorMessage(), "temp memory mapped physical file does not exist");
  EXPECT_EQ(reader.ErrorCode(), -1);
  EXPECT_FALSE(reader.HasReference());
  EXPECT_FALSE(reader.Refresh());
  // Counting without a block must do nothing; above all it must not create the block, which the
  // next line checks.
  reader.IncrementNumElements();
  EXPECT_FALSE(SharedMemory::Exists(BlockName(file, "STATUS_LOG")));
}

TEST(BufferInfoTest, ReadersAloneNeverRemoveTheWritersBlock) {
  const std::string file = FileName();
  const std::string name = BlockName(file, "INSTID");
  // Held by pointer so that the writer's end can be placed between the two checks of the name.
  auto writer = std::make_unique<BufferInfo>(Guid::NewGuid(), file, "INSTID", true, 8);
  { BufferInfo reader(Guid::NewGuid(), file, "INSTID", false); }
  EXPECT_TRUE(SharedMemory::Exists(name));
  writer.reset();
  EXPECT_FALSE(SharedMemory::Exists(name));
}

// A pipe in each direction between the test and a forked writer.
struct Channel {
  // Index 0 is the read end and 1 the write end, as pipe fills them. The -1 marks an end that was
  // never opened, which the destructor skips.
  int ToChild[2] = {-1, -1};
  int FromChild[2] = {-1, -1};
  Channel() {
    if (::pipe(ToChild) != 0 || ::pipe(FromChild) != 0) ADD_FAILURE() << "no pipes";
  }
  ~Channel() {
    for (int fd : {ToChild[0], ToChild[1], FromChild[0], FromChild[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }
  static bool Send(int fd, char c) { return ::write(fd, &c, 1) == 1; }
  // A failed or ended read gives '\0', so no message may use that byte.
  static char Receive(int fd) {
    char c = 0;
    return ::read(fd, &c, 1) == 1 ? c : '\0';
  }
};

// Room for 512 records of 8 bytes; the test publishes three.
constexpr std::int64_t kStreamBytes = 4096;

// The writer process: publishes one 8-byte record per request, then counts it in the block.
[[noreturn]] void RunWriter(const std::string& file, Channel& channel) {
  // Block and stream both exist before 'r' is sent, so the parent can attach to them as soon as it
  // has read that byte.
  BufferInfo control(Guid::NewGuid(), file, "PEAKDATA", true, 8);
  auto stream = MemoryMappedRawFileManager::Instance()->GetRandomAccessViewer(
      Guid::NewGuid(), file + "PEAKDATA", 0, kStreamBytes, true, DataFileAccessMode::OpenCreateReadWrite,
      PersistenceMode::NonPersisted);
  // _exit leaves without running the exit handlers and static destructors that the child copied
  // from the test process.
  if (control.HasError() || !stream) ::_exit(2);
  Channel::Send(channel.FromChild[1], 'r');
  for (std::int64_t record = 0;; ++record) {
    if (Channel::Receive(channel.ToChild[0]) != 'p') ::_exit(3);
    // The record is written before it is counted, since a reader takes every record below
    // NumElements as present. Record 2 goes to byte 16 and holds 1002.5.
    stream->WriteDouble(8 * record, 1000.5 + static_cast<double>(record));
    control.IncrementNumElements();
    Channel::Send(channel.FromChild[1], 'k');
  }
}

TEST(BufferInfoTest, AReaderKeepsWhatAKilledWriterPublishedAndTheNextWriterCleansUp) {
  const std::string file = FileName();
  Channel channel;
  // The file name and the pipes are made before the fork, so both processes hold the same ones.
  // RunWriter never returns, which keeps the child out of the rest of the test.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) RunWriter(file, channel);
  // A failing ASSERT returns from the test at once; this destructor then kills and collects the
  // child, which would otherwise stay blocked on its pipe.
  struct Reap {
    pid_t Pid;
    ~Reap() {
      if (Pid > 0) {
        ::kill(Pid, SIGKILL);
        ::waitpid(Pid, nullptr, 0);
      }
    }
  } reap{child};
  ASSERT_EQ(Channel::Receive(channel.FromChild[0]), 'r');

  BufferInfo control(Guid::NewGuid(), file, "PEAKDATA", false);
  ASSERT_FALSE(control.HasError()) << control.ErrorMessage();
  auto stream = MemoryMappedRawFileManager::Instance()->GetRandomAccessViewer(
      Guid::NewGuid(), file + "PEAKDATA", 0, kStreamBytes, true, DataFileAccessMode::OpenReadWrite,
      PersistenceMode::NonPersisted);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(control.Local().ReferenceCount, 2);
  // Each 'p' asks for one record and 'k' says it is counted, so the count is known exactly at
  // every step. All earlier records are read again too: at 3 they are 1000.5, 1001.5 and 1002.5,
  // which a double holds exactly.
  for (std::int32_t published = 1; published <= 3; ++published) {
    ASSERT_TRUE(Channel::Send(channel.ToChild[1], 'p'));
    ASSERT_EQ(Channel::Receive(channel.FromChild[0]), 'k');
    ASSERT_TRUE(control.Refresh());
    ASSERT_EQ(control.Local().NumElements, published);
    for (std::int32_t record = 0; record < published; ++record) {
      EXPECT_EQ(stream->ReadDouble(8 * record), 1000.5 + record);
    }
  }

  ::kill(child, SIGKILL);
  // Waiting here makes sure the writer is gone before the checks below. WIFSIGNALED tells the kill
  // from an _exit with 2 or 3.
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  reap.Pid = 0;  // nothing left to reap
  EXPECT_TRUE(WIFSIGNALED(status));
  // Nothing waits on the dead writer: the block and the records stay as published.
  ASSERT_TRUE(control.Refresh());
  EXPECT_EQ(control.Local().NumElements, 3);
  for (std::int32_t record = 0; record < 3; ++record) EXPECT_EQ(stream->ReadDouble(8 * record), 1000.5 + record);
  EXPECT_TRUE(SharedMemory::Exists(BlockName(file, "PEAKDATA")));

  {
    // The next writer of the file takes the dead writer's blocks over, starts them afresh and
    // removes them when it is done.
    BufferInfo next(Guid::NewGuid(), file, "PEAKDATA", true, 8);
    ASSERT_FALSE(next.HasError()) << next.ErrorMessage();
    EXPECT_EQ(next.Local().NumElements, 0);
    auto nextStream = MemoryMappedRawFileManager::Instance()->GetRandomAccessViewer(
        Guid::NewGuid(), file + "PEAKDATA", 0, kStreamBytes, true, DataFileAccessMode::OpenCreateReadWrite,
        PersistenceMode::NonPersisted);
    ASSERT_NE(nextStream, nullptr);
    // The old reader is still attached and now sees 0 instead of 3, so the next writer reset the
    // same block and did not put a new one under its name.
    ASSERT_TRUE(control.Refresh());
    EXPECT_EQ(control.Local().NumElements, 0);
    // The id is taken while the stream is still open, because Close needs it after Dispose.
    const std::string id = nextStream->StreamId();
    nextStream->Dispose();
    MemoryMappedRawFileManager::Instance()->Close(id);
    const std::string readerId = stream->StreamId();
    stream->Dispose();
    MemoryMappedRawFileManager::Instance()->Close(readerId);
    control.Dispose();
  }
  EXPECT_FALSE(SharedMemory::Exists(BlockName(file, "PEAKDATA")));
  EXPECT_FALSE(SharedMemory::Exists(file + "PEAKDATA"));
}

}  // namespace
}  // namespace VelmorPexton::Testing
