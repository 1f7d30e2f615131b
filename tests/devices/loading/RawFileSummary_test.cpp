// A generated file read through the data layer's ways in: the bound factories open it, the
// summary record filled from the reader interfaces holds what the builder wrote, and the filtered
// scan lists over the real reader are the builder's scans. The factories are bound through the
// library's one registration call (capi/RegisterLibrary.h), as every C++ caller binds them; it
// stands above this layer.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/files/FileHeaderReaderFactory.h"
#include "data/files/InstrumentMethodReaderFactory.h"
#include "data/files/MirevoFactory.h"
#include "data/files/RawFileFactory.h"
#include "data/reader/Device.h"
#include "data/reader/Extensions.h"
#include "data/reader/FilteredScans.h"
#include "data/reader/IRawDataExtended.h"
#include "data/records/RawFile.h"
#include "capi/RegisterLibrary.h"
#include "methods/instrument/IInstrumentMethodFileAccess.h"
#include "platform/LocalDateTime.h"
#include "tests/support/CompoundFileBuilder.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

namespace DB = Corvane::Data::Business;
namespace DI = Corvane::Data::Interfaces;
using DB::Device;

// The summary as a caller fills it from any reader.
DB::RawFile Summarise(DI::IRawDataPlus& reader) {
  // The loop below moves the reader's instrument selection, so a caller gets its reader back set
  // to the last instrument in the file and must select again before reading device data.
  DB::RawFile summary;
  const auto header = reader.FileHeader();
  summary.SetCreationDate(header->CreationDate());
  summary.SetFileName(reader.FileName());
  summary.SetCreatorId(header->WhoCreatedLogon());
  summary.SetAllInstrumentNamesFromInstrumentMethod(reader.GetAllInstrumentNamesFromInstrumentMethod());
  summary.SetSampleInformation(reader.SampleInformation());
  std::vector<std::shared_ptr<DB::MSInstrument>> ms;
  std::vector<std::shared_ptr<DB::UVInstrument>> uv;
  std::vector<DB::InstrumentTypeMap> order;
  // Counts the instruments met so far of each type. A type not met before starts at zero, because
  // the map's subscript value-initialises a new entry.
  std::map<Device, std::int32_t> seen;
  for (std::int32_t i = 0; i < reader.InstrumentCount(); ++i) {
    const Device type = reader.GetInstrumentType(i);
    DB::InstrumentTypeMap entry;
    entry.SetInstrumentType(type);
    // The post-increment stores the old count, which gives a zero-based index within the type and
    // not within the file. Types MS, UV, MS would get the indexes 0, 0 and 1.
    entry.SetIndex(seen[type]++);
    order.push_back(entry);
    // Selection is by type and a one-based number within that type, hence the added 1. It has to
    // come before GetInstrumentData and RunHeader below: both are given no instrument and work on
    // whatever the reader has selected.
    reader.SelectInstrument(type, entry.Index() + 1);
    std::shared_ptr<DB::Instrument> instrument;
    // The new record is owned jointly by the typed list and by the base pointer, so the setters
    // below fill the element already in the list.
    if (type == Device::MS) instrument = ms.emplace_back(std::make_shared<DB::MSInstrument>());
    if (type == Device::UV) instrument = uv.emplace_back(std::make_shared<DB::UVInstrument>());
    // An instrument of another type keeps its place in the order list but gets no record of its
    // own.
    if (!instrument) continue;
    const auto data = reader.GetInstrumentData();
    instrument->SetDeviceType(type);
    instrument->SetName(data->Name());
    instrument->SetModel(data->Model());
    instrument->SetSerialNumber(data->SerialNumber());
    instrument->SetSoftwareVersion(data->SoftwareVersion());
    instrument->SetHardwareVersion(data->HardwareVersion());
    instrument->SetUnits(data->Units());
    instrument->SetChannelLabels(data->ChannelLabels());
    instrument->SetRunHeader(Corvane::Data::Extensions::RunHeader(reader));
  }
  summary.SetMSInstruments(ms);
  summary.SetUVInstruments(uv);
  summary.SetInstrumentTypes(order);
  std::vector<std::string> methods;
  for (std::int32_t i = 0; i < reader.InstrumentMethodsCount(); ++i) methods.push_back(reader.GetInstrumentMethod(i));
  summary.SetInstrumentMethods(methods);
  return summary;
}

// GoogleTest constructs a new fixture object for each test, so every test opens a file of its own
// and no reader state passes from one test to the next.
class RawFileSummaryTest : public ::testing::Test {
 protected:
  static ExampleRawFile Example() {
    // The tests depend on this count: the last spectrum is expected to be 24, and the scan range 1
    // to 24 has to cover the whole run.
    ExampleRawFile example(24);
    MethodRecordFixture method;
    method.originalStorageName = "C:\\Methods\\digest.meth";
    // The summary test expects the names LC and MS back. They are the second string of each pair
    // here and also the device names in the payload below.
    method.descriptions = {{"Pump", "LC"}, {"Mass spectrometer", "MS"}};
    MethodFileFixture file;
    file.Device("LC", u"Flow 0.3 mL/min").Device("MS", u"Full scan 350-1800");
    // The payload is a complete method file of its own, embedded in the raw file. It has to be
    // built before the record is handed to the example.
    method.payload = file.Build();
    example.SetInstrumentMethod(method);
    return example;
  }
  // Every field of the sample row carries a value of its own, and the detector a unit.
  static RawFileFixture Fixture(const ExampleRawFile& example) {
    // The edits go into this local value, through the reference to its row, so the example passed
    // in stays as it was.
    RawFileFixture f = example.Fixture();
    auto& row = f.preamble.row;
    row.sampleType = 2;
    row.comment = "second injection";
    row.barcode = "BC-2231";
    row.barcodeStatus = 1;
    row.calLevel = "L3";
    // 0.25, 1.5 and 0.125 are exact binary fractions, so comparing them for equality after the
    // round trip involves no rounding.
    row.sampleWeight = 0.25;
    row.sampleVolume = 1.5;
    row.istdAmount = 0.125;
    row.inst = "C:\\Methods\\digest.meth";
    row.method = "C:\\Methods\\quant.pmd";
    row.rawFileName = "digest_07.raw";
    row.path = "C:\\Data";
    row.calibFile = "C:\\Data\\cal.pmd";
    // The two prefixes keep the groups apart: the test expects all the user texts first and the
    // extra columns after them, so a swapped or shifted column shows up in the comparison.
    for (std::size_t i = 0; i < row.userTexts.size(); ++i) row.userTexts[i] = "user " + std::to_string(i);
    for (std::size_t i = 0; i < row.extraUserColumns.size(); ++i)
      row.extraUserColumns[i] = "extra " + std::to_string(i);
    // Device 1 is the UV detector, whose units the summary test expects as MilliAbsorbanceUnits.
    // Device 0 is left alone and is expected to report None.
    f.devices[1].identity.absorbanceUnit = 2;
    return f;
  }
  // This runs before every test body, ahead of the first use of a factory. With several tests in
  // one process the registration is repeated, so it has to tolerate being called again.
  void SetUp() override { VelmorPexton::Corvane::Mirevo::RegisterLibrary(); }

  // The declaration order of these three members matters, since members are initialised in that
  // order: the fixture is made from the example, and the file from the fixture's bytes.
  ExampleRawFile example_ = Example();
  RawFileFixture fixture_ = Fixture(example_);
  TempFile file_{fixture_.Build()};
};

TEST_F(RawFileSummaryTest, TheSummaryOfAGeneratedFileHoldsWhatTheBuilderWrote) {
  DB::RawFileFactory factory;
  const auto reader = factory.OpenFile(file_.Path());
  ASSERT_TRUE(reader);
  ASSERT_FALSE(reader->IsError()) << reader->FileError()->ErrorMessage();
  const DB::RawFile summary = Summarise(*reader);

  // The expected values come from the fixture given to the builder, not from a second read of the
  // file, so reading and writing are checked against an independent source.
  const auto& written = fixture_.preamble;
  EXPECT_EQ(summary.CreationDate(),
            Platform::FromFileTime(static_cast<std::int64_t>(written.header.created.timeStamp)));
  EXPECT_EQ(summary.FileName(), file_.Path());
  EXPECT_EQ(summary.CreatorId(), written.header.created.windowsLogin);
  EXPECT_EQ(summary.AllInstrumentNamesFromInstrumentMethod(), (std::vector<std::string>{"LC", "MS"}));
  EXPECT_EQ(summary.InstrumentMethods(), (std::vector<std::string>{"Flow 0.3 mL/min", "Full scan 350-1800"}));

  ASSERT_TRUE(summary.SampleInformation());
  const auto& sample = *summary.SampleInformation();
  const auto& row = written.row;
  EXPECT_EQ(sample.SampleName(), row.sampleName);
  EXPECT_EQ(sample.SampleId(), row.sampleId);
  EXPECT_EQ(sample.RowNumber(), row.rowNumber);
  EXPECT_EQ(sample.Vial(), row.vial);
  EXPECT_EQ(sample.InjectionVolume(), row.injectionVolume);
  EXPECT_EQ(sample.DilutionFactor(), row.dilutionFactor);
  EXPECT_EQ(sample.SampleType(), static_cast<DB::SampleType>(row.sampleType));
  EXPECT_EQ(sample.Comment(), row.comment);
  EXPECT_EQ(sample.Barcode(), row.barcode);
  EXPECT_EQ(sample.BarcodeStatus(), static_cast<DB::BarcodeStatusType>(row.barcodeStatus));
  EXPECT_EQ(sample.CalibrationLevel(), row.calLevel);
  EXPECT_EQ(sample.SampleWeight(), row.sampleWeight);
  EXPECT_EQ(sample.SampleVolume(), row.sampleVolume);
  EXPECT_EQ(sample.IstdAmount(), row.istdAmount);
  EXPECT_EQ(sample.InstrumentMethodFile(), row.inst);
  EXPECT_EQ(sample.ProcessingMethodFile(), row.method);
  EXPECT_EQ(sample.RawFileName(), row.rawFileName);
  EXPECT_EQ(sample.Path(), row.path);
  EXPECT_EQ(sample.CalibrationFile(), row.calibFile);
  // Both groups are joined into one list in the order the reader is expected to use. Vector
  // equality also compares lengths, so a missing or surplus column fails as well.
  std::vector<std::string> userText(row.userTexts.begin(), row.userTexts.end());
  userText.insert(userText.end(), row.extraUserColumns.begin(), row.extraUserColumns.end());
  EXPECT_EQ(sample.UserText(), userText);

  EXPECT_EQ(summary.InstrumentCount(), 2);
  EXPECT_EQ(summary.GetInstrumentCountOfType(Device::MS), 1);
  EXPECT_EQ(summary.GetInstrumentCountOfType(Device::UV), 1);
  EXPECT_TRUE(summary.PDAInstruments().empty());
  EXPECT_TRUE(summary.MSAnalogInstruments().empty());
  EXPECT_TRUE(summary.AnalogInstruments().empty());
  // This has to be an assertion that stops the test, because the lines below index both elements
  // directly.
  ASSERT_EQ(summary.InstrumentTypes().size(), 2u);
  EXPECT_EQ(summary.InstrumentTypes()[0].InstrumentType(), Device::MS);
  EXPECT_EQ(summary.InstrumentTypes()[0].Index(), 0);
  EXPECT_EQ(summary.InstrumentTypes()[1].InstrumentType(), Device::UV);
  // The UV detector is second in the file but the first of its type, so its index is 0 and not 1.
  EXPECT_EQ(summary.InstrumentTypes()[1].Index(), 0);

  // Pairs an instrument as read with the device it was written from. The pointers own nothing and
  // rely on the summary and the fixture outliving the loop.
  struct Written {
    const DB::Instrument* instrument;
    const DeviceFixture* device;
    Device type;
    DB::DataUnits units;
  };
  const Written devices[] = {
      {summary.MSInstruments().at(0).get(), &fixture_.devices[0], Device::MS, DB::DataUnits::None},
      {summary.UVInstruments().at(0).get(), &fixture_.devices[1], Device::UV, DB::DataUnits::MilliAbsorbanceUnits}};
  for (const auto& [instrument, device, type, units] : devices) {
    const auto& id = device->identity;
    // The device name is added to the message because the same checks run for both devices, and a
    // bare mismatch would not tell which one failed.
    EXPECT_EQ(instrument->DeviceType(), type) << id.name;
    EXPECT_EQ(instrument->Units(), units) << id.name;
    EXPECT_EQ(instrument->Name(), id.name);
    EXPECT_EQ(instrument->Model(), id.model);
    EXPECT_EQ(instrument->SerialNumber(), id.serialNumber);
    EXPECT_EQ(instrument->SoftwareVersion(), id.softwareVersion);
    EXPECT_EQ(instrument->HardwareVersion(), id.hardwareVersion);
    EXPECT_EQ(instrument->ChannelLabels(), id.channelLabels);
    const auto& run = device->runHeader;
    EXPECT_EQ(instrument->RunHeader().FirstSpectrum(), run.firstSpectrum) << id.name;
    EXPECT_EQ(instrument->RunHeader().LastSpectrum(), run.lastSpectrum) << id.name;
    EXPECT_EQ(instrument->RunHeader().StartTime(), run.startTime) << id.name;
    EXPECT_EQ(instrument->RunHeader().EndTime(), run.endTime) << id.name;
    EXPECT_EQ(instrument->RunHeader().LowMass(), run.lowMass) << id.name;
    EXPECT_EQ(instrument->RunHeader().HighMass(), run.highMass) << id.name;
    EXPECT_EQ(instrument->RunHeader().MassResolution(), run.massResolution) << id.name;
    EXPECT_EQ(instrument->RunHeader().ExpectedRuntime(), run.expectedRunTime) << id.name;
    EXPECT_EQ(instrument->RunHeader().MaxIntensity(), run.maxIntensity) << id.name;
    EXPECT_EQ(instrument->RunHeader().MaxIntegratedIntensity(), run.maxIntegIntensity) << id.name;
    EXPECT_EQ(static_cast<std::int32_t>(instrument->RunHeader().ToleranceUnit()), run.toleranceUnit) << id.name;
  }
  // The loop compares the run header with the fixture alone. This line ties it to the literal scan
  // count chosen in Example().
  EXPECT_EQ(summary.MSInstruments()[0]->RunHeader().LastSpectrum(), 24);
}

TEST_F(RawFileSummaryTest, TheBoundFactoriesOpenRawMethodAndHeaderFilesAndReportWhatTheyCannot) {
  const auto reader = DB::MirevoFactory::ReadFile(file_.Path());
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->InstrumentCount(), 2);
  // A newly opened reader has no instrument selected, which is why the scan list test below
  // selects one before it filters.
  EXPECT_EQ(reader->SelectedInstrument().DeviceType(), Device::None);
  // Handed back as the reader interface; the object behind it is the extended reader.
  EXPECT_TRUE(std::dynamic_pointer_cast<DI::IRawDataExtended>(reader));
  EXPECT_EQ(DB::FileHeaderReaderFactory::ReadFile(file_.Path())->FileDescription(), ExampleRawFile::kDescription);

  MethodFileFixture method;
  method.Device("Pump", u"Flow 0.3 mL/min");
  // Declared before the reader that opens it, so the reader is destroyed first and the temporary
  // file after it.
  const TempFile methodFile(method.Build(), ".meth");
  const auto opened = DB::InstrumentMethodReaderFactory::ReadFile(methodFile.Path());
  ASSERT_TRUE(opened);
  ASSERT_FALSE(opened->IsError()) << opened->FileError().ErrorMessage();
  ASSERT_EQ(opened->Devices().size(), 1u);
  EXPECT_EQ(opened->Devices()[0].first, "Pump");
  EXPECT_EQ(opened->Devices()[0].second->MethodText(), "Flow 0.3 mL/min");

  // A blank name fails inside the reader; the raw-file factory reports it as its own error.
  DB::RawFileFactory factory;
  // The exception is caught by hand because its message and its inner exception are both examined.
  // Reaching ADD_FAILURE means that nothing was thrown.
  try {
    factory.OpenFile("");
    ADD_FAILURE();
  } catch (const Corvane::Data::ApplicationException& e) {
    EXPECT_STREQ(e.what(), "Unable to open any files");
    // The cause is held as an exception pointer, whose type can be tested only by throwing it
    // again.
    EXPECT_THROW(std::rethrow_exception(e.InnerException()), Corvane::Data::ArgumentException);
  }
  // The thread manager is bound beside the reader.
  const auto threads = DB::MirevoFactory::CreateThreadManager(file_.Path());
  ASSERT_TRUE(threads);
  EXPECT_EQ(threads->CreateThreadAccessor()->InstrumentCount(), 2);
  threads->Dispose();
}

TEST_F(RawFileSummaryTest, FilteredScanListsOverTheReaderAreTheBuildersScans) {
  const auto reader = DB::MirevoFactory::ReadFile(file_.Path());
  reader->SelectInstrument(Device::MS, 1);
  const auto& scans = example_.Scans();
  // Surveys are linear-trap profile scans, the data-dependent scans Fourier-transform ones.
  const auto numbers = [&](bool centroid, double from, double to) {
    // Builds the expected list from the builder's own scans, in their order, with both ends of the
    // time range included.
    std::vector<std::int32_t> list;
    for (const auto& s : scans) {
      if (s.centroid == centroid && s.time >= from && s.time <= to) list.push_back(s.number);
    }
    return list;
  };
  const double first = scans.front().time, last = scans.back().time;
  // Both limits are exact scan times, so the result depends on the ends being inclusive. Indexes 5
  // and 17 of the 24 scans leave some outside on either side, so a filter that ignored the range
  // would fail.
  const double from = scans[5].time, to = scans[17].time;
  // Two empty lists would compare equal, so this makes sure that the first comparison below has
  // scans to find.
  ASSERT_FALSE(numbers(false, from, to).empty());

  EXPECT_EQ(Corvane::Data::Extensions::GetFilteredScansListByTimeRange(*reader, "ITMS", from, to),
            numbers(false, from, to));
  EXPECT_EQ(Corvane::Data::Extensions::GetFilteredScansListByTimeRange(*reader, "FTMS", from, to),
            numbers(true, from, to));
  // Scans 1 to 24 are the whole run, so a range given in scan numbers can be checked against a
  // list selected by the first and last times.
  EXPECT_EQ(Corvane::Data::Extensions::GetFilteredScansListByScanRange(*reader, "ITMS", 1, 24),
            numbers(false, first, last));
  // A filter that matches no scan is expected to give an empty list, not an error.
  EXPECT_TRUE(Corvane::Data::Extensions::GetFilteredScansListByTimeRange(*reader, "ms3", first, last).empty());

  // Stepping through the surveys both ways.
  DB::FilteredScans surveys(reader, "ITMS");
  const auto expected = numbers(false, first, last);
  std::vector<std::int32_t> forwards{surveys.MoveFirst()};
  // A result of zero or less ends the walk. Each number found is set as the position, so that the
  // next search starts from it.
  for (std::int32_t n = surveys.NextSpectrumNumber(); n > 0; n = surveys.NextSpectrumNumber()) {
    forwards.push_back(n);
    surveys.SetSpectrumPosition(n);
  }
  EXPECT_EQ(forwards, expected);
  std::vector<std::int32_t> backwards{surveys.MoveLast()};
  for (std::int32_t n = surveys.PreviousSpectrumNumber(); n > 0; n = surveys.PreviousSpectrumNumber()) {
    // Inserting at the front turns the descending walk into ascending order: visiting 9, 5 and 1
    // would leave 1, 5, 9. The same expected list therefore serves both directions.
    backwards.insert(backwards.begin(), n);
    surveys.SetSpectrumPosition(n);
  }
  EXPECT_EQ(backwards, expected);
}

}  // namespace
}  // namespace VelmorPexton::Testing
