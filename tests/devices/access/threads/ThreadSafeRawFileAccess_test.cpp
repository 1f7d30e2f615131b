// The locked way of sharing one reader: accessors over one shared reader each keep their own
// device, the shared reader is switched only when the caller's device differs from its own,
// a refused selection stays with the accessor that asked for it, and filtered walks interleave
// step by step.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/Exceptions.h"
#include "data/core/BusinessExceptions.h"
#include "data/reader/Device.h"
#include "devices/access/threads/RawFileThreadAccessor.h"
#include "devices/access/threads/ThreadSafeRawFileAccess.h"
#include "devices/loading/RawFileAccess.h"
#include "devices/loading/RawFileLoaderFactory.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/InMemoryRawData.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

namespace DI = Corvane::Data::Interfaces;
using Corvane::Data::Business::Device;
using Corvane::Mirevo::Readers::RawFileAccess;
using Corvane::Mirevo::Readers::RawFileLoaderFactory;
using Corvane::Mirevo::Readers::ThreadSafeRawFileAccess;

// The shared reader, counting the selections asked of it.
class CountingReader : public RawFileAccess {
 public:
  using RawFileAccess::RawFileAccess;
  // The count goes up before the call is passed on, so a selection that the base class refuses by
  // throwing is counted as well. Tests that expect an unchanged count therefore show that no
  // selection was even tried.
  void SelectInstrument(Device instrumentType, std::int32_t instrumentIndex) override {
    ++selections;
    RawFileAccess::SelectInstrument(instrumentType, instrumentIndex);
  }
  // Atomic because accessors on different threads reach this one reader, and the tests read the
  // count directly, outside any accessor.
  std::atomic<int> selections{0};
};

// The members build on one another in declaration order: the example gives the file its content,
// the loader opens that file, and the parent wraps the reader. Reordering them would use a member
// before it is constructed. The tests keep shared_ beside parent_ so that they can see which
// device and flag the accessors left on the one reader beneath them.
class ThreadSafeRawFileAccessTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t kMsScans = 24;
  ExampleRawFile example_{kMsScans};
  TempFile file_{example_.Build()};
  std::shared_ptr<CountingReader> shared_ =
      std::make_shared<CountingReader>(RawFileLoaderFactory::CreateLoader(file_.Path(), false, nullptr));
  std::shared_ptr<ThreadSafeRawFileAccess> parent_ =
      std::make_shared<ThreadSafeRawFileAccess>(std::shared_ptr<DI::IRawDataExtended>(shared_));

  // Scan 1 starts at 0 and scan 4 at 0.05 * 3 = 0.15. The result has to match the reader's value
  // to the last bit, because the two-thread test compares with != and allows no tolerance.
  static double UvTime(std::int32_t scan) { return 0.05 * (scan - 1); }
  // Scan numbers start at 1 and the builder's list at 0, so scan 1 reads element 0. Scan 0 would
  // turn into a huge index after the cast.
  double MsTime(std::int32_t scan) const { return example_.Scans()[static_cast<std::size_t>(scan - 1)].time; }
  // Any device other than UV is taken as the mass spectrometer, so a test on a third device type
  // needs a branch of its own here.
  double TimeOn(Device device, std::int32_t scan) const { return device == Device::UV ? UvTime(scan) : MsTime(scan); }
};

// Runs two accessors over one counting reader and checks two things after each read: that the data
// came from the caller's device, and that a selection was made only when the previous caller was
// on the other device.
TEST_F(ThreadSafeRawFileAccessTest, EachAccessorReadsItsOwnDeviceAndTheSharedReaderIsSwitchedOnlyOnAChangeOfCaller) {
  const auto ms = parent_->CreateThreadAccessor();
  const auto uv = parent_->CreateThreadAccessor();
  ASSERT_NE(ms, uv);
  ms->SelectInstrument(Device::MS, 1);
  uv->SelectInstrument(Device::UV, 1);
  // Each accessor's selection reaches the shared reader at once rather than waiting for its first
  // read. The second one leaves the reader on UV, which is the state the table below starts from.
  ASSERT_EQ(shared_->selections, 2);

  struct Call {
    Device caller;
    std::int32_t scan;
    int selectionsAfter;  // a selection only where the caller's device differs from the last one
  };
  // The count starts at 2 with the reader on UV, so the two UV rows add nothing. Scan 3 on MS
  // makes it 3, and scans 4 and 5 stay there. From scan 6 on the caller changes with each row,
  // giving 4, 5 and 6. The rows depend on their order: moving one changes the counts of those
  // after it.
  const std::vector<Call> calls = {
      {Device::UV, 1, 2}, {Device::UV, 2, 2}, {Device::MS, 3, 3}, {Device::MS, 4, 3},
      {Device::MS, 5, 3}, {Device::UV, 6, 4}, {Device::MS, 7, 5}, {Device::UV, 8, 6},
  };
  for (const auto& call : calls) {
    const auto& reader = call.caller == Device::UV ? uv : ms;
    const auto stats = reader->GetScanStatsForScanNumber(call.scan);
    EXPECT_EQ(stats->ScanNumber(), call.scan);
    // Both devices have a scan with this number, so the number alone does not show which device
    // answered. The start time ties the statistics to the caller's device.
    EXPECT_DOUBLE_EQ(stats->StartTime(), TimeOn(call.caller, call.scan)) << call.scan;
    EXPECT_EQ(shared_->selections, call.selectionsAfter) << call.scan;
  }
  // File-level reads leave the shared selection alone.
  EXPECT_EQ(ms->InstrumentCount(), 2);
  EXPECT_EQ(uv->FileHeader()->FileDescription(), ExampleRawFile::kDescription);
  // Still the 6 of the table's last row, although two different accessors have just read from the
  // file.
  EXPECT_EQ(shared_->selections, 6);
  // Each accessor answers with its own selection. The shared reader was last used on UV, yet this
  // one still reports MS.
  EXPECT_EQ(ms->SelectedInstrument().DeviceType(), Device::MS);
  EXPECT_EQ(uv->SelectedInstrument().DeviceType(), Device::UV);
}

// Both accessors select the same device, so no device switch is ever due between them. The flag
// has to reach the shared reader on its own account, and a check of the device alone would let one
// accessor read with the other's flag.
TEST_F(ThreadSafeRawFileAccessTest, EachAccessorGivesItsOwnReferencePeakFlagToTheSharedReader) {
  const auto with = parent_->CreateThreadAccessor();
  const auto without = parent_->CreateThreadAccessor();
  with->SelectInstrument(Device::MS, 1);
  without->SelectInstrument(Device::MS, 1);
  with->SetIncludeReferenceAndExceptionData(true);
  EXPECT_FALSE(shared_->IncludeReferenceAndExceptionData());  // the accessor's own until it reads
  EXPECT_FALSE(without->IncludeReferenceAndExceptionData());
  // RunHeader stands for any read on the device here: its result is dropped, and what counts is
  // that the read hands the accessor's flag to the shared reader first.
  with->RunHeader();
  EXPECT_TRUE(shared_->IncludeReferenceAndExceptionData());
  // An accessor whose flag is false must write that false back. Passing on only a flag that is set
  // would leave the shared reader on the value of the accessor before it.
  without->RunHeader();
  EXPECT_FALSE(shared_->IncludeReferenceAndExceptionData());
  // A new accessor starts on the shared reader's device and flag.
  shared_->SetIncludeReferenceAndExceptionData(true);
  // The flag was set to true directly on the shared reader just above, after the last read had
  // left it false, so the true found here can only have been copied from that reader at creation.
  const auto later = parent_->CreateThreadAccessor();
  EXPECT_TRUE(later->IncludeReferenceAndExceptionData());
  EXPECT_EQ(later->SelectedInstrument().DeviceType(), Device::MS);
  EXPECT_EQ(later->SelectedInstrument().InstrumentIndex(), 1);
}

// For each refused selection, one accessor asks for it while another stays on a good device. The
// refusal must repeat for the first, leave the second reading its own data, and end once the first
// selects a device that exists.
TEST_F(ThreadSafeRawFileAccessTest, ARefusedSelectionFailsOnlyTheAccessorThatAskedForIt) {
  struct Refusal {
    Device type;
    std::int32_t index;
    const char* message;
  };
  // The example file holds two devices, one MS and one UV. A second UV detector and a PDA are
  // therefore missing, while index 0 falls below the lowest index and gets a message of its own.
  const std::vector<Refusal> refusals = {
      {Device::UV, 2, "Instrument index not available for requested device"},
      {Device::Pda, 1, "Instrument index not available for requested device"},
      {Device::MS, 0, "Instrument index must be >= 1"},
  };
  for (const auto& refusal : refusals) {
    // A fresh pair for each row, so that a refused selection held by one accessor cannot affect
    // the next row.
    const auto a = parent_->CreateThreadAccessor();
    const auto b = parent_->CreateThreadAccessor();
    a->SelectInstrument(Device::MS, 1);
    b->SelectInstrument(Device::UV, 1);
    // Shows that b reads properly before the refusal, so the failures that follow come from the
    // refused selection and not from the accessor.
    EXPECT_DOUBLE_EQ(b->RetentionTimeFromScanNumber(2), UvTime(2));
    // Attempt 0 makes the refused selection itself. Attempt 1 is a plain read, which must fail
    // with the same exception and message: the accessor keeps the selection that was refused and
    // asks the shared reader for it again, instead of falling back to the UV detector it had
    // before.
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        if (attempt == 0) {
          b->SelectInstrument(refusal.type, refusal.index);
        } else {
          b->RetentionTimeFromScanNumber(2);  // still on the refused selection
        }
        ADD_FAILURE() << refusal.message << ": attempt " << attempt << " passed";
      } catch (const Corvane::Data::ArgumentOutOfRangeException& e) {
        // Only this exception type is caught. Any other one leaves the loop and fails the test.
        EXPECT_STREQ(e.what(), refusal.message) << attempt;
      }
    }
    // Before this read, the shared reader has refused b twice. The read must still put it on MS
    // and return the MS time of scan 2.
    EXPECT_DOUBLE_EQ(a->RetentionTimeFromScanNumber(2), MsTime(2)) << refusal.message;
    // A valid selection replaces the refused one, so the accessor recovers without being created
    // anew.
    b->SelectInstrument(Device::UV, 1);
    EXPECT_DOUBLE_EQ(b->RetentionTimeFromScanNumber(2), UvTime(2)) << refusal.message;
  }
}

// Follows an accessor that never selects a device through two states of the shared reader, first
// without a device and then on another accessor's device. Its device reads fail in both, but with
// different exceptions.
TEST_F(ThreadSafeRawFileAccessTest, AnAccessorWithoutADeviceReportsNoneAndItsDeviceReadsFail) {
  const auto accessor = parent_->CreateThreadAccessor();
  EXPECT_EQ(accessor->SelectedInstrument().InstrumentIndex(), -1);
  EXPECT_EQ(accessor->SelectedInstrument().DeviceType(), Device::None);
  try {
    // Caller and shared reader both have no device, so nothing differs and no selection is tried.
    // The read goes through to the shared reader, which refuses it and gives the name of the
    // member called as the message.
    accessor->RetentionTimeFromScanNumber(1);
    ADD_FAILURE() << "read without a device";
  } catch (const Corvane::Data::Business::NoSelectedDeviceException& e) {
    EXPECT_STREQ(e.what(), "RetentionTimeFromScanNumber");
  }
  // Zero, although the counter also takes in refused selections: the failed read did not try to
  // select index -1.
  EXPECT_EQ(shared_->selections, 0);
  EXPECT_EQ(accessor->InstrumentCount(), 2);  // file-level reads need no device

  // Once another accessor has selected a device, the refusal of index -1 is what fails, and
  // the shared reader stays on the other accessor's device.
  const auto ms = parent_->CreateThreadAccessor();
  ms->SelectInstrument(Device::MS, 1);
  // The shared reader is now on MS while this accessor still holds index -1. The two differ, so
  // the read tries to select -1 first and fails there. Without that step it would quietly return
  // data of the other accessor's device.
  EXPECT_THROW(accessor->RetentionTimeFromScanNumber(1), Corvane::Data::ArgumentOutOfRangeException);
  EXPECT_EQ(shared_->SelectedInstrument().DeviceType(), Device::MS);
  EXPECT_DOUBLE_EQ(ms->RetentionTimeFromScanNumber(1), MsTime(1));

  // Disposing of an accessor gives nothing back: the shared reader stays open.
  ms->Dispose();
  EXPECT_TRUE(shared_->IsOpen());
  // The disposed accessor itself goes on reading as well, since Dispose leaves both its selection
  // and the shared reader in place.
  EXPECT_DOUBLE_EQ(ms->RetentionTimeFromScanNumber(1), MsTime(1));
}

// Two threads share one reader for 50 rounds, one on each device, reading the same scan numbers.
// If selecting a device and reading from it were not one step under the lock, the other thread
// could switch the device in between and a start time would come back from the wrong one.
TEST_F(ThreadSafeRawFileAccessTest, TwoThreadsOnTwoDevicesEachReadTheirOwnDevicesData) {
  // One slot for each thread. The vector is not resized while they run and each thread writes only
  // its own element, so the strings need no lock.
  std::vector<std::string> failures(2);
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs. The rest
    // is captured by reference and outlives the threads, which are joined before the test ends.
    threads.emplace_back([&, t] {
      const Device device = t == 0 ? Device::MS : Device::UV;
      // An exception that leaves a thread's function ends the whole process through
      // std::terminate, so it is turned into text here and checked on the main thread.
      try {
        const auto reader = parent_->CreateThreadAccessor();
        reader->SelectInstrument(device, 1);
        for (int round = 0; round < 50; ++round) {
          for (std::int32_t scan = 1; scan <= ExampleRawFile::kUvScans; ++scan) {
            if (reader->GetScanStatsForScanNumber(scan)->StartTime() != TimeOn(device, scan)) {
              failures[t] = "scan " + std::to_string(scan) + " read another device";
              return;
            }
          }
        }
      } catch (const std::exception& e) {
        failures[t] = e.what();
      }
    });
  }
  // The joins must come before the checks: they make the strings written by the threads visible
  // here and end the threads' use of the fixture.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures[0], "");
  EXPECT_EQ(failures[1], "");
}

TEST_F(ThreadSafeRawFileAccessTest, APlainSharedReaderCannotServeTheExtendedReads) {
  // The same reader object as in the fixture, but passed as a pointer to IRawDataPlus. The type it
  // is passed as decides, not what the object could do, so the cast must stay as it is for the
  // extended members to be refused.
  const auto plain = std::make_shared<ThreadSafeRawFileAccess>(std::shared_ptr<DI::IRawDataPlus>(shared_));
  const auto accessor = plain->CreateThreadAccessor();
  accessor->SelectInstrument(Device::MS, 1);
  // A device is selected beforehand, so these failures come from the missing extended interface
  // and not from a missing selection.
  EXPECT_THROW(accessor->GetAdditionalScanData(1), Corvane::Data::NotSupportedException);
  EXPECT_THROW(accessor->GetExtendedScanData(1), Corvane::Data::NotSupportedException);
  EXPECT_THROW(accessor->GetSortedStatusLogEntry(0), Corvane::Data::NotSupportedException);
  EXPECT_THROW(accessor->GetDetectorReader(Corvane::Data::Business::InstrumentSelection(1, Device::MS)),
               Corvane::Data::NotSupportedException);
  // The ordinary reads still work through the plain reader and give the 24 scans of the MS device.
  EXPECT_EQ(accessor->RunHeader()->LastSpectrum(), kMsScans);
}

// Every member either puts the shared reader on the caller's device first or leaves the
// shared selection alone; a member in the wrong group reads another thread's device.
TEST_F(ThreadSafeRawFileAccessTest, DeviceReadsSwitchTheSharedReaderToTheCallerAndFileReadsDoNot) {
  using Accessor = ThreadSafeRawFileAccess::RawFileThreadAccessor;
  // The table below calls members on the concrete accessor type, hence the cast. It gives null if
  // the object is of another type, and the assertion below then stops the test before the pointer
  // is used.
  const auto caller = std::dynamic_pointer_cast<Accessor>(parent_->CreateThreadAccessor());
  const auto other = parent_->CreateThreadAccessor();
  ASSERT_TRUE(caller);
  caller->SelectInstrument(Device::MS, 1);
  other->SelectInstrument(Device::UV, 1);
  const std::string exported = TempFile::MissingPath(".meth");
  struct Member {
    const char* name;
    // True when the member must leave the shared reader on the caller's device, false when it must
    // leave the reader where it was.
    bool onDevice;
    std::function<void(Accessor&)> call;
  };
  // The arguments need only be good enough to reach the switch: results are dropped and library
  // exceptions are tolerated. A member added to the accessor is checked here once it has a row,
  // and overloads take a row each because each one makes its own switch.
  const std::vector<Member> members = {
      {"RunHeader", true, [](Accessor& a) { a.RunHeader(); }},
      {"GetInstrumentData", true, [](Accessor& a) { a.GetInstrumentData(); }},
      {"ScanNumberFromRetentionTime", true, [](Accessor& a) { a.ScanNumberFromRetentionTime(0.1); }},
      {"GetScanStatsForScanNumber", true, [](Accessor& a) { a.GetScanStatsForScanNumber(1); }},
      {"GetSegmentedScanFromScanNumber", true, [](Accessor& a) { a.GetSegmentedScanFromScanNumber(1, nullptr); }},
      {"IsCentroidScanFromScanNumber", true, [](Accessor& a) { a.IsCentroidScanFromScanNumber(1); }},
      {"GetAutoFilters", true, [](Accessor& a) { a.GetAutoFilters(); }},
      {"GetScanType", true, [](Accessor& a) { a.GetScanType(1); }},
      {"RetentionTimeFromScanNumber", true, [](Accessor& a) { a.RetentionTimeFromScanNumber(1); }},
      {"GetCentroidStream", true, [](Accessor& a) { a.GetCentroidStream(1, false); }},
      {"GetStatusLogForRetentionTime", true, [](Accessor& a) { a.GetStatusLogForRetentionTime(0.1); }},
      {"GetStatusLogEntriesCount", true, [](Accessor& a) { a.GetStatusLogEntriesCount(); }},
      {"GetStatusLogHeaderInformation", true, [](Accessor& a) { a.GetStatusLogHeaderInformation(); }},
      {"GetStatusLogValues", true, [](Accessor& a) { a.GetStatusLogValues(0, false); }},
      {"GetTuneData", true, [](Accessor& a) { a.GetTuneData(0); }},
      {"GetTuneDataCount", true, [](Accessor& a) { a.GetTuneDataCount(); }},
      {"GetTuneDataHeaderInformation", true, [](Accessor& a) { a.GetTuneDataHeaderInformation(); }},
      {"GetTuneDataValues(index, formatted)", true, [](Accessor& a) { a.GetTuneDataValues(0, false); }},
      {"GetChromatogramData", true, [](Accessor& a) { a.GetChromatogramData({}, 1, 2); }},
      {"GetChromatogramData(tolerance)", true, [](Accessor& a) { a.GetChromatogramData({}, 1, 2, nullptr); }},
      {"GetTrailerExtraHeaderInformation", true, [](Accessor& a) { a.GetTrailerExtraHeaderInformation(); }},
      {"GetTrailerExtraValues(scan, formatted)", true, [](Accessor& a) { a.GetTrailerExtraValues(1, false); }},
      {"GetTrailerExtraInformation", true, [](Accessor& a) { a.GetTrailerExtraInformation(1); }},
      {"GetSegmentEventTable", true, [](Accessor& a) { a.GetSegmentEventTable(); }},
      {"ConfiguredDetector", true, [](Accessor& a) { a.ConfiguredDetector(); }},
      {"RunHeaderEx", true, [](Accessor& a) { a.RunHeaderEx(); }},
      {"GetFilters", true, [](Accessor& a) { a.GetFilters(); }},
      {"GetFiltersForScanRange", true, [](Accessor& a) { a.GetFiltersForScanRange(1, 2); }},
      {"GetFilterForScanNumber", true, [](Accessor& a) { a.GetFilterForScanNumber(1); }},
      {"GetFilterFromString", true, [](Accessor& a) { a.GetFilterFromString("ms"); }},
      {"GetFilterFromString(precision)", true, [](Accessor& a) { a.GetFilterFromString("ms", 2); }},
      {"CreateFilterFromScanEvent", true, [](Accessor& a) { a.CreateFilterFromScanEvent(nullptr); }},
      {"GetFilteredScanIterator", true, [](Accessor& a) { a.GetFilteredScanIterator(nullptr); }},
      {"ScanEvents", true, [](Accessor& a) { a.ScanEvents(); }},
      {"GetScanEventForScanNumber", true, [](Accessor& a) { a.GetScanEventForScanNumber(1); }},
      {"GetScanEventStringForScanNumber", true, [](Accessor& a) { a.GetScanEventStringForScanNumber(1); }},
      {"GetErrorLogItem", true, [](Accessor& a) { a.GetErrorLogItem(0); }},
      {"StatusLogPlottableData", true, [](Accessor& a) { a.StatusLogPlottableData(); }},
      {"GetStatusLogAtPosition", true, [](Accessor& a) { a.GetStatusLogAtPosition(0); }},
      {"GetScanDependents", true, [](Accessor& a) { a.GetScanDependents(1, 2); }},
      {"GetCompoundNames", true, [](Accessor& a) { a.GetCompoundNames(); }},
      {"GetCompoundNames(filter)", true, [](Accessor& a) { a.GetCompoundNames("ms"); }},
      {"GetCompoundNamesForScanRange", true, [](Accessor& a) { a.GetCompoundNamesForScanRange(1, 2); }},
      {"GetScanFiltersFromCompoundName", true, [](Accessor& a) { a.GetScanFiltersFromCompoundName("c"); }},
      {"GetScanFiltersFromCompoundNames", true, [](Accessor& a) { a.GetScanFiltersFromCompoundNames({"c"}); }},
      {"GetChromatogramDataEx", true, [](Accessor& a) { a.GetChromatogramDataEx({}, 1, 2); }},
      {"GetChromatogramDataEx(tolerance)", true, [](Accessor& a) { a.GetChromatogramDataEx({}, 1, 2, nullptr); }},
      {"GetChromatogramDataEx(accurate)", true,
       [](Accessor& a) { a.GetChromatogramDataEx({}, 1, 2, nullptr, true); }},
      {"TestScan", true, [](Accessor& a) { a.TestScan(1, "ms"); }},
      {"GetTrailerExtraValue", true, [](Accessor& a) { a.GetTrailerExtraValue(1, 0); }},
      {"GetTrailerExtraValues(scan)", true, [](Accessor& a) { a.GetTrailerExtraValues(1); }},
      {"GetTuneDataValues(index)", true, [](Accessor& a) { a.GetTuneDataValues(0); }},
      {"GetStatusLogEntry(index)", true, [](Accessor& a) { a.GetStatusLogEntry(0); }},
      {"GetStatusLogEntry(time)", true, [](Accessor& a) { a.GetStatusLogEntry(0.1); }},
      {"GetAdvancedPacketData", true, [](Accessor& a) { a.GetAdvancedPacketData(1); }},
      {"GetMsScanIndex", true, [](Accessor& a) { a.GetMsScanIndex(1); }},
      {"ReadEventAndIndex", true, [](Accessor& a) { a.ReadEventAndIndex(1); }},
      {"GetAccurateFiltersForScanRange", true, [](Accessor& a) { a.GetAccurateFiltersForScanRange(1, 2); }},
      {"GetSimplifiedScan", true, [](Accessor& a) { a.GetSimplifiedScan(1); }},
      {"GetSimplifiedCentroids", true, [](Accessor& a) { a.GetSimplifiedCentroids(1); }},
      {"GetScanEvents", true, [](Accessor& a) { a.GetScanEvents(1, 2); }},
      {"GetAdditionalScanData", true, [](Accessor& a) { a.GetAdditionalScanData(1); }},
      {"GetExtendedScanData", true, [](Accessor& a) { a.GetExtendedScanData(1); }},
      {"GetSortedStatusLogEntry", true, [](Accessor& a) { a.GetSortedStatusLogEntry(0); }},
      {"InstrumentMethodsCount", false, [](Accessor& a) { a.InstrumentMethodsCount(); }},
      {"GetInstrumentMethod", false, [](Accessor& a) { a.GetInstrumentMethod(0); }},
      {"InstrumentCount", false, [](Accessor& a) { a.InstrumentCount(); }},
      {"GetInstrumentCountOfType", false, [](Accessor& a) { a.GetInstrumentCountOfType(Device::UV); }},
      {"GetInstrumentType", false, [](Accessor& a) { a.GetInstrumentType(0); }},
      {"GetAllInstrumentNamesFromInstrumentMethod", false,
       [](Accessor& a) { a.GetAllInstrumentNamesFromInstrumentMethod(); }},
      {"RefreshViewOfFile", false, [](Accessor& a) { a.RefreshViewOfFile(); }},
      {"FileHeader", false, [](Accessor& a) { a.FileHeader(); }},
      {"FileError", false, [](Accessor& a) { a.FileError(); }},
      {"AutoSamplerInformation", false, [](Accessor& a) { a.AutoSamplerInformation(); }},
      {"HasInstrumentMethod", false, [](Accessor& a) { a.HasInstrumentMethod(); }},
      {"HasMsData", false, [](Accessor& a) { a.HasMsData(); }},
      {"GetAllInstrumentFriendlyNamesFromInstrumentMethod", false,
       [](Accessor& a) { a.GetAllInstrumentFriendlyNamesFromInstrumentMethod(); }},
      {"ExportInstrumentMethod", false, [&](Accessor& a) { a.ExportInstrumentMethod(exported, false); }},
      {"ComputerName", false, [](Accessor& a) { a.ComputerName(); }},
      {"Path", false, [](Accessor& a) { a.Path(); }},
      {"FileName", false, [](Accessor& a) { a.FileName(); }},
      {"CreationDate", false, [](Accessor& a) { a.CreationDate(); }},
      {"CreatorId", false, [](Accessor& a) { a.CreatorId(); }},
      {"SampleInformation", false, [](Accessor& a) { a.SampleInformation(); }},
      {"IsError", false, [](Accessor& a) { a.IsError(); }},
      {"InAcquisition", false, [](Accessor& a) { a.InAcquisition(); }},
      {"IsOpen", false, [](Accessor& a) { a.IsOpen(); }},
      {"UserLabel", false, [](Accessor& a) { a.UserLabel(); }},
      {"SetCaching", false, [](Accessor& a) { a.SetCaching(DI::RawCacheItem{}, 1, false); }},
      {"ClearCache", false, [](Accessor& a) { a.ClearCache(DI::RawCacheItem{}); }},
      {"Cached", false, [](Accessor& a) { a.Cached(DI::RawCacheItem{}); }},
      {"GetDetectorReader", false,
       [](Accessor& a) { a.GetDetectorReader(Corvane::Data::Business::InstrumentSelection(1, Device::MS)); }},
  };
  for (const auto& member : members) {
    // Puts the shared reader back on UV before each row. Otherwise a row that had switched it to
    // MS would let the next device read pass without switching anything.
    other->RetentionTimeFromScanNumber(1);
    ASSERT_EQ(shared_->SelectedInstrument().DeviceType(), Device::UV);
    try {
      member.call(*caller);
    } catch (const Corvane::Data::Exception&) {
      // What the shared reader cannot do yet or for this device fails after the switch.
    }
    // The caller is on MS and the other accessor on UV, so the device found afterwards tells the
    // two groups apart: RunHeader must end on MS, InstrumentCount must still find UV.
    EXPECT_EQ(shared_->SelectedInstrument().DeviceType(), member.onDevice ? Device::MS : Device::UV) << member.name;
  }
}

// Filtered walks need a shared reader with a filtered-scan iterator: the in-memory one.
class ThreadSafeFilteredWalkTest : public ::testing::Test {
 protected:
  // Builds three devices: an MS with scans 1 to 5 at 0.5 to 2.5, a UV detector with scans 1 to 8
  // at 0.25 to 2.0, and an MS without scans. Each device is filled before the next is added,
  // because growing the container could invalidate the reference to an earlier one.
  void SetUp() override {
    auto file = std::make_shared<InMemoryFile>();
    auto& ms = file->Devices.emplace_back();
    const std::vector<double> times = {0.5, 1.0, 1.5, 2.0, 2.5};
    for (std::size_t i = 0; i < times.size(); ++i) {
      ms.AddScan(static_cast<std::int32_t>(i + 1), times[i], {100.0}, {1.0});
    }
    auto& uv = file->Devices.emplace_back();
    // Only this device sets its type. The other two keep the default, and the tests select them as
    // MS 1 and MS 2.
    uv.Type = Device::UV;
    for (std::int32_t scan = 1; scan <= 8; ++scan) uv.AddScan(scan, 0.25 * scan, {1.0}, {1.0});
    file->Devices.emplace_back();  // a second mass spectrometer without scans
    shared_ = InMemoryRawData::Open(std::move(file));
    parent_ = std::make_shared<ThreadSafeRawFileAccess>(std::shared_ptr<DI::IRawDataExtended>(shared_));
  }

  // Takes a new iterator with begin() and draws the sequence to its end, so calling it twice on
  // one sequence also tests that the sequence can be walked again.
  static std::vector<std::int32_t> Walk(const Corvane::Data::LazySequence<std::int32_t>& sequence) {
    return {sequence.begin(), sequence.end()};
  }

  std::shared_ptr<InMemoryRawData> shared_;
  std::shared_ptr<ThreadSafeRawFileAccess> parent_;
};

TEST_F(ThreadSafeFilteredWalkTest, AWalkOverTimeStartsAtTheFirstScanNotBeforeTheStartAndEndsAtTheEndTime) {
  struct Window {
    std::int32_t msIndex;
    double start, end;
    std::vector<std::int32_t> scans;
  };
  // With scans 0.5 apart, a start of 1.2 lies nearest to scan 2 at 1.0, which is too early, so the
  // walk opens with scan 3 at 1.5 and stops before scan 4 at 2.0, past the end of 1.9. A start of
  // 1.3 lies nearest to scan 3 already. From 3.0 the nearest is scan 5 at 2.5, with nothing after
  // it, and an end of 0.4 comes before the first scan.
  const std::vector<Window> windows = {
      {1, 1.0, 2.0, {2, 3, 4}},  // a scan exactly at each end: both yielded
      {1, 1.2, 1.9, {3}},        // nearest scan before the start is left out
      {1, 1.3, 2.6, {3, 4, 5}},  // nearest scan after the start comes first
      {1, 0.0, 0.7, {1}},
      {1, 3.0, 4.0, {}},
      {1, 0.0, 0.4, {}},
      {2, 0.0, 9.0, {}},  // a device without scans
  };
  const auto reader = parent_->CreateThreadAccessor();
  for (const auto& w : windows) {
    reader->SelectInstrument(Device::MS, w.msIndex);
    // A null filter lets each scan through, so the time window alone decides what is yielded.
    EXPECT_EQ(Walk(reader->GetFilteredScanEnumeratorOverTime(nullptr, w.start, w.end)), w.scans)
        << w.start << " to " << w.end;
  }
}

TEST_F(ThreadSafeFilteredWalkTest, WalksOfTwoAccessorsInterleaveStepByStepEachOnItsOwnDevice) {
  const auto ms = parent_->CreateThreadAccessor();
  const auto uv = parent_->CreateThreadAccessor();
  ms->SelectInstrument(Device::MS, 1);
  uv->SelectInstrument(Device::UV, 1);
  const auto msWalk = ms->GetFilteredScanEnumerator(nullptr);
  // UV scan n is at 0.25 * n, so the window takes in scan 2 at 0.5 through scan 6 at 1.5, both
  // ends included.
  const auto uvWalk = uv->GetFilteredScanEnumeratorOverTime(nullptr, 0.5, 1.5);
  std::vector<std::int32_t> msScans, uvScans;
  auto m = msWalk.begin();
  auto u = uvWalk.begin();
  // Takes one step of each walk in turn. Both walks yield five scans, so the shared reader has to
  // change sides between steps right to the end, and a walk that selected its device only at the
  // start would go on with the other's scans.
  while (m != msWalk.end() || u != uvWalk.end()) {
    // The comma makes the push and the increment one statement under the if. Split by a semicolon,
    // the increment would run even at the end of the walk.
    if (m != msWalk.end()) msScans.push_back(*m), ++m;
    if (u != uvWalk.end()) uvScans.push_back(*u), ++u;
  }
  EXPECT_EQ(msScans, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(uvScans, (std::vector<std::int32_t>{2, 3, 4, 5, 6}));
  // A second walk starts again from the beginning.
  EXPECT_EQ(Walk(msWalk), msScans);

  // The iterator itself re-selects its accessor's device at every step.
  const auto iterator = ms->GetFilteredScanIterator(nullptr);
  // Sets the iterator's position to scan 2, so that there is a scan on either side of it for the
  // calls below.
  iterator->SetSpectrumPosition(2);
  // This read is made only to move the shared reader to UV behind the iterator's back.
  uv->RetentionTimeFromScanNumber(1);
  ASSERT_EQ(shared_->SelectedInstrument().DeviceType(), Device::UV);
  EXPECT_EQ(iterator->NextScan(), 3);
  EXPECT_EQ(shared_->SelectedInstrument().DeviceType(), Device::MS);
  // The answer is 1 and not 2 because NextScan only looked ahead: the position is still scan 2,
  // whose neighbours are 3 and 1.
  EXPECT_EQ(iterator->PreviousScan(), 1);
  EXPECT_TRUE(iterator->MayHaveNext());
}

}  // namespace
}  // namespace VelmorPexton::Testing
