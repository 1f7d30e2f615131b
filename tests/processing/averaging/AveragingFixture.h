/*
 * Builds small raw files in memory and wraps them in readers whose segment reads can be checked
 * afterwards. A test makes a file with ScaledScansFile, may alter a scan with SplitScan, and then
 * reads it through OpenLogged or through accessors handed out by LoggingThreadManager. Readers
 * given the same ReadLog write into it together, so reads made on several threads end in one list.
 * RawDataOnlyReader stands apart from the log: it wraps an in-memory reader to narrow the
 * interfaces that the averaging code can find on it.
 */
#pragma once
// In-memory files for the averaging tests, and readers that log every scan they read, so a
// test sees which scans an average read, in which order, and through how many accessors.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "data/core/SharedArray.h"
#include "data/spectra/SegmentedScan.h"
#include "tests/data/reader/ReaderExtensionsFixture.h"
#include "tests/support/InMemoryRawData.h"

namespace VelmorPexton::Testing {

// The reads of every reader over one file, from any thread.
struct ReadLog {
  // Guards the two vectors below, but not the accessor count, which is atomic. Code that touches
  // the vectors directly while readers are still running has to take it first.
  std::mutex mutex;
  // Scan numbers in the order in which the readers got the lock. A scan read twice appears twice,
  // and with several threads the order between them can differ from run to run.
  std::vector<std::int32_t> segmentReads;
  // Entry i belongs to segmentReads[i], because both are appended under one lock.
  std::vector<bool> referenceFlags;  // the reader's flag at each segment read
  // Raised by LoggingThreadManager for each accessor it hands out; a reader from OpenLogged is not
  // counted.
  std::atomic<int> accessors{0};

  // Returns a copy taken under the lock, so the caller can compare it while other threads go on
  // appending.
  std::vector<std::int32_t> Reads() {
    std::lock_guard lock(mutex);
    return segmentReads;
  }
  // Empties both vectors under one lock, so their entries stay paired. The accessor count is kept,
  // so a test that clears between two averages sees the sum of both there.
  void Clear() {
    std::lock_guard lock(mutex);
    segmentReads.clear();
    referenceFlags.clear();
  }
};

class LoggingReader : public InMemoryRawData {
 public:
  // The log must not be null, since a segment read uses it without a check.
  LoggingReader(std::shared_ptr<InMemoryFile> file, std::shared_ptr<ReadLog> log)
      : InMemoryRawData(std::move(file)), log_(std::move(log)) {}
  using InMemoryRawData::GetSegmentedScanFromScanNumber;
  // As a device reader answers: the reader is its own configured detector, so scans are read
  // through the detector interface.
  std::shared_ptr<Corvane::Data::Interfaces::IConfiguredDetector> ConfiguredDetector() override {
    // shared_from_this needs an owning shared_ptr, so a reader has to be made with make_shared, as
    // OpenLogged and CreateThreadAccessor do; one on the stack would fail here.
    return std::dynamic_pointer_cast<Corvane::Data::Interfaces::IConfiguredDetector>(shared_from_this());
  }
  // The read is logged before it is carried out, so one that then throws or finds nothing is in
  // the log as well.
  std::shared_ptr<Corvane::Data::Business::SegmentedScan> GetSegmentedScanFromScanNumber(
      std::int32_t scanNumber, const std::shared_ptr<Corvane::Data::Business::ScanStatistics>& stats) override {
    {
      // The inner block releases the lock before the base class reads the scan. Held longer, it
      // would make the readers of different threads wait for each other.
      std::lock_guard lock(log_->mutex);
      log_->segmentReads.push_back(scanNumber);
      log_->referenceFlags.push_back(IncludeReferenceAndExceptionData());
    }
    // The qualified name calls the base version directly; an unqualified call with these arguments
    // would come back to this override without end.
    return InMemoryRawData::GetSegmentedScanFromScanNumber(scanNumber, stats);
  }

 private:
  std::shared_ptr<ReadLog> log_;
};

// Unlike the readers of CreateThreadAccessor, this one comes with the MS device already selected.
inline std::shared_ptr<LoggingReader> OpenLogged(std::shared_ptr<InMemoryFile> file, std::shared_ptr<ReadLog> log) {
  auto reader = std::make_shared<LoggingReader>(std::move(file), std::move(log));
  reader->SelectInstrument(Corvane::Data::Business::Device::MS, 1);
  return reader;
}

// Hands out logging readers (no device selected, as a new accessor comes) until disposed.
class LoggingThreadManager : public Corvane::Data::Interfaces::IRawFileThreadManager {
 public:
  LoggingThreadManager(std::shared_ptr<InMemoryFile> file, std::shared_ptr<ReadLog> log)
      : file_(std::move(file)), log_(std::move(log)) {}
  std::shared_ptr<Corvane::Data::Interfaces::IRawDataExtended> CreateThreadAccessor() override {
    // After Dispose the file pointer is empty, so the caller gets null and the count stays as it
    // was.
    if (!file_) return nullptr;
    ++log_->accessors;
    // Passes copies of both pointers, so all accessors share one file and one log, while each has
    // its own reader object.
    return std::make_shared<LoggingReader>(file_, log_);
  }
  void Dispose() override { file_.reset(); }

 private:
  std::shared_ptr<InMemoryFile> file_;
  std::shared_ptr<ReadLog> log_;
};

// A reader of the whole file without the filtering interface (IDetectorReaderPlus): it
// forwards every read to an in-memory reader.
class RawDataOnlyReader : public Corvane::Data::Interfaces::IRawData {
 public:
  // The inner reader must not be null, because the forwarding methods use it unchecked.
  explicit RawDataOnlyReader(std::shared_ptr<InMemoryRawData> inner) : inner_(std::move(inner)) {}
  using IDetectorReaderBase::GetSegmentedScanFromScanNumber;

// Params and Args carry their own parentheses, so that commas inside them do not split the macro's
// arguments. With (std::int32_t scan) and (scan), for example, the body becomes a call of the
// inner method with scan. A Result type with a comma outside parentheses would break this.
// Returning the call also works for void methods.
#define VELMOR_FORWARD(Result, Name, Params, Args) \
  Result Name Params override { return inner_->Name Args; }
  VELMOR_FORWARD(std::shared_ptr<Corvane::Data::Business::InstrumentData>, GetInstrumentData, (), ())
  VELMOR_FORWARD(std::int32_t, ScanNumberFromRetentionTime, (double time), (time))
  VELMOR_FORWARD(std::shared_ptr<Corvane::Data::Business::ScanStatistics>, GetScanStatsForScanNumber,
                 (std::int32_t scan), (scan))
  VELMOR_FORWARD(std::shared_ptr<Corvane::Data::Business::SegmentedScan>, GetSegmentedScanFromScanNumber,
                 (std::int32_t scan, const std::shared_ptr<Corvane::Data::Business::ScanStatistics>& stats),
                 (scan, stats))
  VELMOR_FORWARD(bool, IsCentroidScanFromScanNumber, (std::int32_t scan), (scan))
  VELMOR_FORWARD(std::vector<std::string>, GetAutoFilters, (), ())
  VELMOR_FORWARD(std::string, GetScanType, (std::int32_t scan), (scan))
  VELMOR_FORWARD(double, RetentionTimeFromScanNumber, (std::int32_t scan), (scan))
  VELMOR_FORWARD(std::shared_ptr<Corvane::Data::Business::CentroidStream>, GetCentroidStream,
                 (std::int32_t scan, bool include), (scan, include))
  VELMOR_FORWARD(std::shared_ptr<Corvane::Data::Interfaces::ILogEntryAccess>, GetStatusLogForRetentionTime,
                 (double time), (time))
  VELMOR_FORWARD(std::int32_t, GetStatusLogEntriesCount, (), ())
  VELMOR_FORWARD(std::vector<std::shared_ptr<Corvane::Data::Business::HeaderItem>>, GetStatusLogHeaderInformation,
                 (), ())
  VELMOR_FORWARD(std::shared_ptr<Corvane::Data::Business::StatusLogValues>, GetStatusLogValues,
                 (std::int32_t index, bool formatted), (index, formatted))
  VELMOR_FORWARD(std::shared_ptr<Corvane::Data::Interfaces::ILogEntryAccess>, GetTuneData, (std::int32_t index),
                 (index))
  VELMOR_FORWARD(std::int32_t, GetTuneDataCount, (), ())
  VELMOR_FORWARD(std::vector<std::shared_ptr<Corvane::Data::Business::HeaderItem>>, GetTuneDataHeaderInformation, (),
                 ())
  VELMOR_FORWARD(std::shared_ptr<Corvane::Data::Business::TuneDataValues>, GetTuneDataValues,
                 (std::int32_t index, bool formatted), (index, formatted))
  VELMOR_FORWARD(std::shared_ptr<Corvane::Data::Interfaces::IChromatogramData>, GetChromatogramData,
                 (const std::vector<std::shared_ptr<Corvane::Data::Interfaces::IChromatogramSettings>>& settings,
                  std::int32_t first, std::int32_t last),
                 (settings, first, last))
  VELMOR_FORWARD(std::shared_ptr<Corvane::Data::Interfaces::IChromatogramData>, GetChromatogramData,
                 (const std::vector<std::shared_ptr<Corvane::Data::Interfaces::IChromatogramSettings>>& settings,
                  std::int32_t first, std::int32_t last,
                  const std::shared_ptr<Corvane::Data::Business::MassOptions>& options),
                 (settings, first, last, options))
  VELMOR_FORWARD(std::vector<std::shared_ptr<Corvane::Data::Business::HeaderItem>>, GetTrailerExtraHeaderInformation,
                 (), ())
  VELMOR_FORWARD(std::vector<std::string>, GetTrailerExtraValues, (std::int32_t scan, bool formatted),
                 (scan, formatted))
  VELMOR_FORWARD(std::shared_ptr<Corvane::Data::Interfaces::ILogEntryAccess>, GetTrailerExtraInformation,
                 (std::int32_t scan), (scan))
  VELMOR_FORWARD(std::vector<std::vector<std::string>>, GetSegmentEventTable, (), ())
  VELMOR_FORWARD(std::string, Path, (), ())
  VELMOR_FORWARD(std::string, FileName, (), ())
  VELMOR_FORWARD(Platform::LocalDateTime, CreationDate, (), ())
  VELMOR_FORWARD(std::string, CreatorId, (), ())
  VELMOR_FORWARD(std::shared_ptr<Corvane::Data::Business::SampleInformation>, SampleInformation, (), ())
  VELMOR_FORWARD(bool, IsError, (), ())
  VELMOR_FORWARD(bool, InAcquisition, (), ())
  VELMOR_FORWARD(bool, IsOpen, (), ())
  VELMOR_FORWARD(void, Dispose, (), ())
  VELMOR_FORWARD(std::shared_ptr<Corvane::Data::Interfaces::IRunHeaderAccess>, RunHeader, (), ())
  VELMOR_FORWARD(std::int32_t, InstrumentMethodsCount, (), ())
  VELMOR_FORWARD(std::string, GetInstrumentMethod, (std::int32_t index), (index))
  VELMOR_FORWARD(void, SelectInstrument, (Corvane::Data::Business::Device type, std::int32_t index), (type, index))
  VELMOR_FORWARD(bool, IncludeReferenceAndExceptionData, (), ())
  VELMOR_FORWARD(void, SetIncludeReferenceAndExceptionData, (bool value), (value))
  VELMOR_FORWARD(Corvane::Data::Business::InstrumentSelection, SelectedInstrument, (), ())
  VELMOR_FORWARD(std::int32_t, InstrumentCount, (), ())
  VELMOR_FORWARD(std::int32_t, GetInstrumentCountOfType, (Corvane::Data::Business::Device type), (type))
  VELMOR_FORWARD(Corvane::Data::Business::Device, GetInstrumentType, (std::int32_t index), (index))
  VELMOR_FORWARD(std::vector<std::string>, GetAllInstrumentNamesFromInstrumentMethod, (), ())
  VELMOR_FORWARD(bool, RefreshViewOfFile, (), ())
#undef VELMOR_FORWARD

 private:
  // Shared with whoever passed it in: selecting a device, setting the reference flag or disposing
  // through this wrapper acts on that same reader.
  std::shared_ptr<InMemoryRawData> inner_;
};

// Scans 1..n at 0.1 n minutes over the masses 100, 200, 300 with intensities a, 2a, 3a (the
// TIC is 6a), of the given packet type and filter "ms"; filters "ms", "ms2" and "" parse.
inline std::shared_ptr<InMemoryFile> ScaledScansFile(const std::vector<double>& scales, std::int32_t packetType,
                                                     const std::string& filterText = "ms") {
  using Corvane::Data::FilterEnums::MSOrderType;
  auto file = std::make_shared<InMemoryFile>();
  InstallOrderParser(*file);
  auto& ms = file->Devices.emplace_back();
  for (std::size_t i = 0; i < scales.size(); ++i) {
    // Scan numbers start at 1 while the index starts at 0. Scales {1, 2} give scan 2 at 0.2
    // minutes with intensities 2, 4 and 6, a TIC of 12; empty scales give a device without scans.
    const auto n = static_cast<std::int32_t>(i + 1);
    const double a = scales[i];
    auto& scan = ms.AddScan(n, 0.1 * n, {100.0, 200.0, 300.0}, {a, 2 * a, 3 * a}, filterText);
    scan.Statistics.SetPacketType(packetType);
    auto event = std::make_shared<Corvane::Data::Business::ScanEventBuilder>();
    // Only the exact text "ms2" gives an Ms2 event; the empty filter gets Ms like "ms".
    event->SetMSOrder(filterText == "ms2" ? MSOrderType::Ms2 : MSOrderType::Ms);
    scan.Event = event;
  }
  return file;
}

// Gives scan `number` a second segment (300..400), so that it cannot merge with one-segment
// centroid scans.
inline void SplitScan(InMemoryFile& file, std::int32_t number) {
  using namespace Corvane::Data;
  // Looks through the first device only, and a number that is not there leaves the file unchanged.
  for (auto& scan : file.Devices[0].Scans) {
    if (scan.Statistics.ScanNumber() != number) continue;
    auto segments = std::make_shared<Business::SegmentedScan>();
    segments->SetPositions(MakeSharedArray<double>({100.0, 200.0, 300.0, 400.0}));
    segments->SetIntensities(MakeSharedArray<double>({1.0, 1.0, 1.0, 1.0}));
    segments->SetFlags(MakeSharedArray<PeakOptions>(std::vector<PeakOptions>(4, PeakOptions::None)));
    // The sizes cut the flat arrays above in order: the first three positions form segment one and
    // 400 alone forms segment two. They must add up to the four positions, with one range for each
    // size.
    segments->SetSegmentSizes(MakeSharedArray<std::int32_t>({3, 1}));
    segments->SetRanges(
        MakeSharedArray<Business::Range>({Business::Range(100.0, 300.0), Business::Range(300.0, 400.0)}));
    segments->SetScanNumber(number);
    // Replaces the segment data alone; the scan's statistics, with their packet type, and its
    // event stay as they were built.
    scan.Segments = segments;
  }
}

}  // namespace VelmorPexton::Testing
