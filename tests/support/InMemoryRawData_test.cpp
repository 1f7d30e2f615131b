/*
 * Exercises an in-memory raw-data reader against a small file that is built in code. The tests
 * share one builder, which gives a first device with three scans and a UV device without scans;
 * logs, centroids or sample data are added to the file object where a test needs them. A new
 * reader has no device selected, so a test picks one by type and 1-based index before it reads
 * headers, scans or logs. Several expected errors are compared by their exact message, so a change
 * of wording breaks these tests.
 */
#include "tests/support/InMemoryRawData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/core/BusinessExceptions.h"
#include "base/Exceptions.h"
#include "data/records/HeaderItem.h"
#include "data/reader/InstrumentSelection.h"
#include "data/records/SampleInformation.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Data;
using Business::Device;

// The first device keeps its default Type, which the tests select as MS. Later assertions depend
// on the figures here: three scans at times 0.5, 1.0 and 1.5, of which the first and third share
// the text "ms".
std::shared_ptr<InMemoryFile> TwoDeviceFile() {
  auto file = std::make_shared<InMemoryFile>();
  auto& ms = file->Devices.emplace_back();
  ms.AddScan(1, 0.5, {100.0}, {1.0}, "ms");
  ms.AddScan(2, 1.0, {100.0}, {2.0}, "ms2");
  ms.AddScan(3, 1.5, {100.0}, {3.0}, "ms");
  // Appending can move the elements of a growing container and leave the reference ms dangling, so
  // the scans are added before this step.
  file->Devices.emplace_back().Type = Device::UV;
  return file;
}

// Before a selection the index is -1 and the type is None, and reading the run header throws with
// the method's own name as its message. A rejected selection must leave the earlier one in force.
TEST(InMemoryRawDataTest, SelectionFollowsTheReaderContract) {
  auto reader = InMemoryRawData::Open(TwoDeviceFile());
  EXPECT_EQ(reader->SelectedInstrument().InstrumentIndex(), -1);
  EXPECT_EQ(reader->SelectedInstrument().DeviceType(), Device::None);
  try {
    reader->RunHeaderEx();
    // ADD_FAILURE records the failure and lets the test run on, whereas FAIL would return from it.
    ADD_FAILURE() << "expected the no-device error";
  } catch (const Business::NoSelectedDeviceException& e) {
    EXPECT_STREQ(e.what(), "RunHeaderEx");
  }

  reader->SelectInstrument(Device::MS, 1);
  struct Case {
    Device type;
    std::int32_t index;
    const char* message;
  };
  // Two rules are told apart by their messages: 0 and -3 break the lower bound of 1, while MS 2
  // and Pda 1 are well-formed requests for devices that the file does not hold.
  for (const Case& c : {Case{Device::MS, 0, "Instrument index must be >= 1"},
                        Case{Device::MS, -3, "Instrument index must be >= 1"},
                        Case{Device::MS, 2, "Instrument index not available for requested device"},
                        Case{Device::Pda, 1, "Instrument index not available for requested device"}}) {
    try {
      reader->SelectInstrument(c.type, c.index);
      ADD_FAILURE() << c.message;
    } catch (const ArgumentOutOfRangeException& e) {
      EXPECT_STREQ(e.what(), c.message);
      EXPECT_EQ(e.ParamName(), "instrumentIndex");
    }
    EXPECT_EQ(reader->SelectedInstrument().DeviceType(), Device::MS);  // kept
  }
  EXPECT_EQ(reader->RunHeaderEx()->SpectraCount(), 3);
  reader->SelectInstrument(Device::UV, 1);
  EXPECT_EQ(reader->RunHeaderEx()->SpectraCount(), 0);
  // With no scans to search, the time look-up answers -1 instead of throwing.
  EXPECT_EQ(reader->ScanNumberFromRetentionTime(1.0), -1);
}

// The detector reader is created while its parent has UV selected, yet it counts the 3 MS scans
// and leaves the parent on UV. Disposing it must not close the parent.
TEST(InMemoryRawDataTest, DetectorReaderHasItsOwnSelectionAndUse) {
  auto reader = InMemoryRawData::Open(TwoDeviceFile());
  reader->SelectInstrument(Device::UV, 1);
  auto detector = reader->GetDetectorReader(Business::InstrumentSelection(1, Device::MS), true);
  EXPECT_EQ(detector->RunHeaderEx()->SpectraCount(), 3);
  EXPECT_EQ(reader->SelectedInstrument().DeviceType(), Device::UV);
  detector->Dispose();
  EXPECT_TRUE(reader->IsOpen());
  reader->Dispose();
  // The repeated call checks that Dispose is idempotent.
  reader->Dispose();
  EXPECT_FALSE(reader->IsOpen());
  try {
    reader->InstrumentCount();
    FAIL() << "expected the closed-file error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "No open raw file.");
  }
}

// The row is set after Open and is still found, so the reader consults the file at the time of the
// call. Editing the returned copy must reach neither the file nor a later read.
TEST(InMemoryRawDataTest, SampleRowIsAFreshCopyPerRead) {
  auto file = TwoDeviceFile();
  auto reader = InMemoryRawData::Open(file);
  EXPECT_EQ(reader->SampleInformation(), nullptr);  // the file holds none
  file->SampleInformation = std::make_shared<Business::SampleInformation>();
  file->SampleInformation->SetSampleName("blank 1");
  auto first = reader->SampleInformation();
  ASSERT_NE(first, nullptr);
  first->SetSampleName("edited");
  EXPECT_EQ(reader->SampleInformation()->SampleName(), "blank 1");
  EXPECT_EQ(file->SampleInformation->SampleName(), "blank 1");
}

TEST(InMemoryRawDataTest, ThreadManagerGivesEveryCallItsOwnReaderUntilDisposed) {
  InMemoryThreadManager manager(TwoDeviceFile());
  auto uv = manager.CreateThreadAccessor();
  auto ms = manager.CreateThreadAccessor();
  ASSERT_NE(uv, nullptr);
  ASSERT_NE(ms, nullptr);
  // The accessors are compared as pointers, so two calls must give two distinct objects. Their
  // selections are then interleaved: with a shared selection, uv would count 3 scans instead of 0.
  EXPECT_NE(uv, ms);
  uv->SelectInstrument(Device::UV, 1);
  ms->SelectInstrument(Device::MS, 1);
  EXPECT_EQ(uv->RunHeaderEx()->SpectraCount(), 0);
  EXPECT_EQ(ms->RunHeaderEx()->SpectraCount(), 3);

  manager.Dispose();
  manager.Dispose();
  EXPECT_EQ(manager.CreateThreadAccessor(), nullptr);
  EXPECT_EQ(ms->RunHeaderEx()->SpectraCount(), 3);  // a reader handed out keeps its file
}

TEST(InMemoryRawDataTest, FilteredScansAreAscendingAndCanBeWalkedAgain) {
  auto reader = InMemoryRawData::Open(TwoDeviceFile());
  reader->SelectInstrument(Device::MS, 1);
  auto all = reader->GetFilteredScanEnumerator(nullptr);
  // The second pass over the same sequence object shows that walking it does not use it up.
  for (int walk = 0; walk < 2; ++walk) {
    std::vector<std::int32_t> scans(all.begin(), all.end());
    EXPECT_EQ(scans, (std::vector<std::int32_t>{1, 2, 3}));
  }
  // The window from 0.9 to 2.0 drops scan 1 at 0.5 and keeps scans 2 and 3 at 1.0 and 1.5.
  auto late = reader->GetFilteredScanEnumeratorOverTime(nullptr, 0.9, 2.0);
  EXPECT_EQ(std::vector<std::int32_t>(late.begin(), late.end()), (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(reader->GetAutoFilters(), (std::vector<std::string>{"ms", "ms2"}));
  LazySequence<std::int32_t> none;
  EXPECT_TRUE(none.begin() == none.end());
}

TEST(InMemoryRawDataTest, LogsAreTextedThroughTheirHeaderItems) {
  auto file = TwoDeviceFile();
  auto& ms = file->Devices[0];
  ms.StatusLogHeader = {std::make_shared<Business::HeaderItem>("Temp", GenericDataTypes::DOUBLE, 2),
                        std::make_shared<Business::HeaderItem>("Mode", GenericDataTypes::CHAR_STRING, 8)};
  // Values follow the order of the header items, so position 0 is Temp and position 1 is Mode in
  // both records.
  ms.StatusLog = {{0.5f, {40.0, std::string("run")}}, {1.5f, {41.25, std::string("idle")}}};
  ms.TrailerExtraHeader = {std::make_shared<Business::HeaderItem>("Charge", GenericDataTypes::LONG, 0)};
  ms.Scans[1].TrailerExtra = {std::int32_t{2}};
  auto reader = InMemoryRawData::Open(file);
  reader->SelectInstrument(Device::MS, 1);

  auto nearest = reader->GetStatusLogForRetentionTime(1.0);  // halfway: the earlier record
  ASSERT_EQ(nearest->Length(), 2);
  EXPECT_EQ(*nearest->Labels(), (std::vector<std::string>{"Temp", "Mode"}));
  EXPECT_EQ(*nearest->Values(), (std::vector<std::string>{"40.00", "run"}));
  // Record indexes start at 0: 1 is the second record, and 2 is the first index out of range.
  EXPECT_EQ(reader->GetStatusLogValues(1, true)->Values(), (std::vector<std::string>{"41.25", "idle"}));
  EXPECT_THROW(reader->GetStatusLogValues(2, true), ArgumentOutOfRangeException);
  // The text field is left out of the plottable list; the number beside "Temp" is its position in
  // the header.
  EXPECT_EQ(reader->StatusLogPlottableData(), (std::vector<std::pair<std::string, std::int32_t>>{{"Temp", 0}}));
  EXPECT_EQ(reader->GetStatusLogAtPosition(0)->Values(), (std::vector<std::string>{"40.00", "41.25"}));

  auto trailer = reader->GetTrailerExtraInformation(2);
  EXPECT_EQ(*trailer->Labels(), (std::vector<std::string>{"Charge"}));
  EXPECT_EQ(*trailer->Values(), (std::vector<std::string>{"2"}));
  EXPECT_EQ(std::get<std::int32_t>(reader->GetTrailerExtraValue(2, 0)), 2);
  // Scan 1 was given no trailer values, so its length is 0 although the header defines a field.
  EXPECT_EQ(reader->GetTrailerExtraInformation(1)->Length(), 0);
}

TEST(InMemoryRawDataTest, CentroidsLeaveOutReferencePeaksUnlessAsked) {
  auto file = TwoDeviceFile();
  auto centroids = std::make_shared<Business::CentroidStream>();
  centroids->SetMasses(MakeSharedArray<double>({100.0, 200.0, 300.0}));
  centroids->SetIntensities(MakeSharedArray<double>({1.0, 2.0, 3.0}));
  centroids->SetFlags(MakeSharedArray<PeakOptions>({PeakOptions::None, PeakOptions::Reference, PeakOptions::Merged}));
  centroids->SetLength(3);
  file->Devices[0].Scans[0].Centroids = centroids;
  auto reader = InMemoryRawData::Open(file);
  reader->SelectInstrument(Device::MS, 1);
  EXPECT_EQ(reader->GetCentroidStream(1, true)->Length(), 3);
  // The peak at 200.0 carries the Reference flag and drops out; the Merged one at 300.0 stays.
  auto plain = reader->GetCentroidStream(1, false);
  ASSERT_EQ(plain->Length(), 2);
  EXPECT_EQ(*plain->Masses(), (std::vector<double>{100.0, 300.0}));
  EXPECT_EQ(centroids->Length(), 3);  // the file's own stream is untouched
}

}  // namespace
}  // namespace VelmorPexton::Testing
