#pragma once
// What the C-function tests share: capture of a standard stream at the file-descriptor level
// (the functions write with C stdio, so only the descriptor sees every byte), a reader
// factory that opens in-memory files by path, and a small file with scans of orders 1 and 2.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "capi/NativeApi.h"
#include "container/file/VirtualDeviceTypes.h"
#include "capi/NativeApiTable.h"
#include "tests/support/InMemoryRawData.h"
#include "tests/support/InMemoryScanFilter.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {

// Redirects fd 1 or 2 into a temporary file until Finish (or destruction).
class StreamCapture {
 public:
  explicit StreamCapture(int fd);
  ~StreamCapture();
  StreamCapture(const StreamCapture&) = delete;
  StreamCapture& operator=(const StreamCapture&) = delete;
  // Everything written since construction; the stream goes back to where it was.
  std::string Finish();

 private:
  int fd_;
  int saved_ = -1;
  std::FILE* file_ = nullptr;
  std::string text_;
};

// Runs `call`, returning what it wrote to standard error.
template <class Call>
std::string StderrOf(Call&& call) {
  StreamCapture capture(2);
  call();
  return capture.Finish();
}
template <class Call>
std::string StdoutOf(Call&& call) {
  StreamCapture capture(1);
  call();
  return capture.Finish();
}

// Removes the shared-memory names that a writer killed while acquiring `rawPath` leaves
// behind: those of the file and of each device, given by its type and controller index.
void RemoveAcquisitionSharedNames(
    const std::string& rawPath,
    const std::vector<std::pair<Corvane::Mirevo::Facade::Constants::VirtualDeviceTypes, int>>& devices);

// How many of those names name a shared-memory object, whether or not anyone holds it.
std::size_t CountAcquisitionSharedNames(
    const std::string& rawPath,
    const std::vector<std::pair<Corvane::Mirevo::Facade::Constants::VirtualDeviceTypes, int>>& devices);

// The bad-handle line and the failure line of the C functions.
std::string BadHandleLine(const std::string& name);
std::string ExceptionLine(const std::string& head, const std::string& message);

class CapiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the file through the C interface under a fresh path.
  int Open(std::shared_ptr<InMemoryFile> file);
  // A path the factory answers with a reader of a file that did not load.
  static constexpr const char* kUnreadablePath = "/data/unreadable.raw";
  // A path the factory gives no reader for.
  static constexpr const char* kNoReaderPath = "/data/no-reader.raw";

  // Two MS devices' worth of scans on one MS device: scans 1..6 at 1.0, 1.1, ... minutes;
  // orders 1, 2, 2, 1, 2, 2; precursors 0, 500.005, 500.02, 0, 600, 500.0; filter texts
  // "F1".."F6"; scan 2 has a centroid stream.
  static std::shared_ptr<InMemoryFile> MakeFile();
  // An event of the given order, analyzer and precursor (none for order 1).
  static std::shared_ptr<Corvane::Data::Business::ScanEventBuilder> MakeEvent(int order, int analyzer,
                                                                               double precursor);

  std::vector<int> handles_;

 private:
  Corvane::Mirevo::NativeApi::ReaderFactory previous_;
};

// Files written to disk by the fixture builders and opened through open_raw_file with the
// library's own reader; every handle is closed after the test.
class WrittenFileTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = Corvane::Mirevo::NativeApi::SetReaderFactory({}); }
  void TearDown() override;
  int OpenBytes(const std::vector<std::uint8_t>& bytes);

  std::vector<std::unique_ptr<TempFile>> files_;
  std::vector<int> handles_;

 private:
  Corvane::Mirevo::NativeApi::ReaderFactory previous_;
};

// The handle no test ever opens.
inline constexpr int kBadHandle = 987654;

}  // namespace VelmorPexton::Testing
