/*
 * Supports the C API tests: it captures a standard stream, lists the shared-memory names of an
 * acquisition, builds expected failure lines and gives the fixtures their files. CapiTest installs
 * a reader factory that looks paths up in a process-wide map, so that Open can pass an in-memory
 * file through open_raw_file under a made-up path. WrittenFileTest writes real bytes to temporary
 * files instead. Both fixtures collect the handles they open, and TearDown closes these before it
 * restores the previous reader factory.
 */
#include "tests/capi/CapiFixture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "container/support/Utilities.h"
#include "data/events/MsReaction.h"
#include "data/events/MsStage.h"
#include "data/events/ScanEventBuilder.h"
#include "data/records/AutoSamplerInformation.h"
#include "data/records/FileHeader.h"
#include "platform/SharedMemory.h"

#if defined(__SANITIZE_THREAD__)
#include <tbb/global_control.h>

namespace {
// ThreadSanitizer does not see the hand-offs inside the uninstrumented oneTBB library, so
// every parallel loop would read as racing with its caller. Under it the loops run on the
// calling thread, and the sanitizer judges the threads that the tests start themselves.
const tbb::global_control kLoopsOnTheCallingThread(tbb::global_control::max_allowed_parallelism, 1);
}  // namespace
#endif

namespace VelmorPexton::Testing {

using namespace Corvane::Data;
using Corvane::Mirevo::NativeApi;

StreamCapture::StreamCapture(int fd) : fd_(fd) {
  // Text buffered before the capture belongs to the real stream; without this flush it would end
  // up in the temporary file.
  std::fflush(fd_ == 1 ? stdout : stderr);
  file_ = std::tmpfile();
  saved_ = dup(fd_);
  // The swap is made on the descriptor, so output that bypasses stdio is caught too. If the
  // temporary file or the duplicate could not be made, the stream stays as it was.
  if (file_ != nullptr && saved_ >= 0) dup2(fileno(file_), fd_);
}

StreamCapture::~StreamCapture() { Finish(); }

std::string StreamCapture::Finish() {
  // A null file_ means the capture has already ended, or never began. The destructor can therefore
  // follow an explicit Finish, and a repeated call returns the same text.
  if (file_ == nullptr) return text_;
  // Has to come before the descriptor is restored, or the text still in the buffer would go to the
  // real stream and be missing from the result.
  std::fflush(fd_ == 1 ? stdout : stderr);
  if (saved_ >= 0) {
    dup2(saved_, fd_);
    close(saved_);
    saved_ = -1;
  }
  // The redirected descriptor shares its file offset with file_, so the writes have left it at the
  // end of the text.
  std::rewind(file_);
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file_)) > 0) text_.append(chunk, n);
  std::fclose(file_);
  file_ = nullptr;
  return text_;
}

// Gives one name for the file and fourteen for each device, its run header and thirteen streams,
// whether or not the objects exist. Two devices make 1 + 2 * 14 = 29 names.
std::vector<std::string> AcquisitionSharedNames(
    const std::string& rawPath,
    const std::vector<std::pair<Corvane::Mirevo::Facade::Constants::VirtualDeviceTypes, int>>& devices) {
  using Corvane::Mirevo::Utilities;
  std::vector<std::string> names{Utilities::MapName(rawPath, "QRDL_RAWFILEINFO")};
  for (const auto& [type, index] : devices) {
    const std::string device =
        Utilities::BuildUniqueVirtualDeviceFileMapName(type, index, Utilities::MapName(rawPath, ""));
    names.push_back(device + "QRDL_RUNHEADER");
    for (const char* stream : {"INSTID", "STATUSLOGHEADER", "STATUS_LOG", "ERROR_LOG", "PEAKDATA", "SCANEVENTS",
                               "SCANHEADER", "TRAILEREXTRA", "TRAILERHEADER", "TRAILER_EVENTS", "TUNEDATA_FILEMAP",
                               "TUNEDATAHEADER", "UVSCANINDEX"}) {
      names.push_back(device + stream + "QRDL_READWRITE_INFO");
    }
  }
  return names;
}

// Works from derived names, so the path and the device list must be those of the acquisition; the
// objects of a device left out are not removed here.
void RemoveAcquisitionSharedNames(
    const std::string& rawPath,
    const std::vector<std::pair<Corvane::Mirevo::Facade::Constants::VirtualDeviceTypes, int>>& devices) {
  for (const auto& name : AcquisitionSharedNames(rawPath, devices)) Platform::SharedMemory::Unlink(name);
}

std::size_t CountAcquisitionSharedNames(
    const std::string& rawPath,
    const std::vector<std::pair<Corvane::Mirevo::Facade::Constants::VirtualDeviceTypes, int>>& devices) {
  std::size_t count = 0;
  for (const auto& name : AcquisitionSharedNames(rawPath, devices)) {
    // Opened as it is, without the library's judging of held and stale objects.
    const int fd = ::shm_open(Platform::SharedMemory::SystemName(name).c_str(), O_RDONLY | O_CLOEXEC, 0);
    // Without O_CREAT a missing object gives -1 and is not created by being counted. Descriptor 0
    // is valid, hence the comparison with zero.
    if (fd >= 0) {
      ++count;
      ::close(fd);
    }
  }
  return count;
}

std::string BadHandleLine(const std::string& name) {
  return "[native-pexton-py] Error in " + name + ": RawFile handle is invalid or null.\n";
}
std::string ExceptionLine(const std::string& head, const std::string& message) {
  return "[native-pexton-py] Exception in " + head + ": " + message + "\n";
}

namespace {
// The reader of a file that did not load, as the tables of failure lines expect it: open 0,
// error 1, and every member fails with "No open raw file.".
class UnopenedRawData : public InMemoryRawData {
 public:
  UnopenedRawData() : InMemoryRawData(std::make_shared<InMemoryFile>()) { InMemoryRawData::Dispose(); }
  bool IsError() override { return true; }
};

// Paths of the files the tests have registered; each open gets its own.
std::map<std::string, std::shared_ptr<InMemoryFile>>& Registered() {
  // Lives as long as the process and is shared by the tests, so entries from earlier tests remain
  // and each path has to be unique.
  static std::map<std::string, std::shared_ptr<InMemoryFile>> files;
  return files;
}
}  // namespace

void CapiTest::SetUp() {
  // Keeps three failures apart: a blank path throws, kUnreadablePath gives a reader that is in
  // error, and an unregistered path gives null.
  previous_ = NativeApi::SetReaderFactory([](const std::string& path) -> std::shared_ptr<Interfaces::IRawDataPlus> {
    if (path.find_first_not_of(" \t") == std::string::npos) throw ArgumentException("File path is empty or null!");
    if (path == kUnreadablePath) return std::make_shared<UnopenedRawData>();
    auto it = Registered().find(path);
    if (it == Registered().end()) return nullptr;
    return InMemoryRawData::Open(it->second);
  });
}

void CapiTest::TearDown() {
  for (int handle : handles_) close_raw_file(handle);
  NativeApi::SetReaderFactory(previous_);
}

int CapiTest::Open(std::shared_ptr<InMemoryFile> file) {
  static std::atomic<int> counter{0};
  // The path is only a key and no such file is needed on disk. The counter is static like the map,
  // so a later test cannot reuse /data/file-1.raw.
  const std::string path = fmt::format("/data/file-{}.raw", ++counter);
  // Must precede the open, which looks the path up through the factory.
  Registered()[path] = std::move(file);
  const int handle = open_raw_file(path.c_str());
  handles_.push_back(handle);
  return handle;
}

std::shared_ptr<Business::ScanEventBuilder> CapiTest::MakeEvent(int order, int analyzer, double precursor) {
  auto event = std::make_shared<Business::ScanEventBuilder>();
  event->SetMSOrder(static_cast<FilterEnums::MSOrderType>(order));
  event->SetMassAnalyzer(static_cast<FilterEnums::MassAnalyzerType>(analyzer));
  // A first-order event has no precursor, and the argument is ignored. Higher orders get a single
  // stage with one reaction, whatever the order.
  if (order > 1) {
    auto reaction = std::make_shared<Business::MsReaction>();
    reaction->SetPrecursorMass(precursor);
    event->AddMsStage(std::make_shared<Business::MsStage>(std::vector<std::shared_ptr<Business::IReaction>>{reaction}));
  }
  return event;
}

std::shared_ptr<InMemoryFile> CapiTest::MakeFile() {
  auto file = std::make_shared<InMemoryFile>();
  InMemoryDevice device;
  device.Instrument->SetModel("Model-X");
  device.Instrument->SetName("Orbit");
  device.Instrument->SetIsValid(true);
  // Entry i describes scan i + 1, and the zeros belong to first-order scans. The precursors lie
  // close together so that a tolerance decides between them: 0.01 around 500 takes scans 2
  // (500.005) and 6 (500.0) but not 3 (500.02).
  const int orders[] = {1, 2, 2, 1, 2, 2};
  const double precursors[] = {0, 500.005, 500.02, 0, 600, 500.0};
  for (int i = 0; i < 6; ++i) {
    // Time, first mass and second intensity vary with i, so a value identifies its scan: scan 3
    // has time 1.2, mass 102 and intensity 22.
    auto& scan = device.AddScan(i + 1, 1.0 + 0.1 * i, {100.0 + i, 200.0, 300.0}, {10.0, 20.0 + i, 30.0});
    scan.Event = MakeEvent(orders[i], 4, precursors[i]);
    auto filter = std::make_shared<InMemoryScanFilter>();
    filter->SetText(fmt::format("F{}", i + 1));
    scan.Filter = filter;
    scan.Statistics.SetPacketType(i == 0 ? 65554 : 30);
    scan.Statistics.SetScanType(fmt::format("scan type {}", i + 1));
  }
  auto stream = std::make_shared<Business::CentroidStream>();
  stream->SetMasses(MakeSharedArray<double>({400.0, 401.0, 402.0}));
  stream->SetIntensities(MakeSharedArray<double>({5.0, 50.0, 7.0}));
  stream->SetBaselines(MakeSharedArray<double>({0.1, 0.2, 0.3}));
  stream->SetNoises(MakeSharedArray<double>({1.0, 2.0, 3.0}));
  stream->SetResolutions(MakeSharedArray<double>({60000.0, 70000.0, 80000.0}));
  // Fractional charges show how they become integers: truncation gives 2 and -1, rounding 3 and
  // -2.
  stream->SetCharges(MakeSharedArray<double>({2.9, -1.7, 0.0}));
  stream->SetLength(3);
  // Index 1 is scan number 2. Its centroid masses start at 400 and its own points at 101, so a
  // test can tell which of the two it was given.
  device.Scans[1].Centroids = stream;
  device.Scans[1].Statistics.SetIsCentroidScan(true);
  // The device is moved from here, so its scans must be complete by now.
  file->Devices.push_back(std::move(device));

  auto header = std::make_shared<Business::FileHeader>();
  header->SetRevision(66);
  header->SetNumberOfTimesCalibrated(2);
  header->SetNumberOfTimesModified(3);
  header->SetFileDescription("A description");
  header->SetWhoCreatedLogon("alice");
  header->SetWhoModifiedId("bob-id");
  header->SetWhoModifiedLogon("bob");
  file->FileHeader = header;

  auto sample = std::make_shared<Business::SampleInformation>();
  sample->SetSampleName("Sample one");
  sample->SetVial("A:12");
  sample->SetDilutionFactor(2.5);
  sample->SetRowNumber(7);
  sample->SetSampleType(Business::SampleType::QC);
  sample->SetUserText({"a", "", "c"});
  sample->SetCalibrationFile("cal.xml");
  sample->SetIstdAmount(1.25);
  file->SampleInformation = sample;

  auto autosampler = std::make_shared<Business::AutoSamplerInformation>();
  autosampler->SetTrayName("Tray North");
  autosampler->SetTrayIndex(3);
  autosampler->SetVialsPerTrayX(8);
  file->AutoSamplerInformation = autosampler;

  file->InstrumentMethods = {"method one", ""};
  file->CreationDate = Platform::LocalDateTime{2023, 4, 5, 6, 7, 8, 1234567};
  return file;
}

void WrittenFileTest::TearDown() {
  for (int h : handles_) close_raw_file(h);
  Corvane::Mirevo::NativeApi::SetReaderFactory(previous_);
}

int WrittenFileTest::OpenBytes(const std::vector<std::uint8_t>& bytes) {
  // Held in files_ so that the temporary file object lasts as long as the handle may need it.
  files_.push_back(std::make_unique<TempFile>(bytes));
  const int h = open_raw_file(files_.back()->Path().c_str());
  handles_.push_back(h);
  // ASSERT_GT works only in functions returning void, so a failed open is recorded here and the
  // handle is still returned.
  EXPECT_GT(h, 0);
  return h;
}

}  // namespace VelmorPexton::Testing
