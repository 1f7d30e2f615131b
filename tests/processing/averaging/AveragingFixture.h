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
  std::mutex mutex;
  std::vector<std::int32_t> segmentReads;
  std::vector<bool> referenceFlags;  // the reader's flag at each segment read
  std::atomic<int> accessors{0};

  std::vector<std::int32_t> Reads() {
    std::lock_guard lock(mutex);
    return segmentReads;
  }
  void Clear() {
    std::lock_guard lock(mutex);
    segmentReads.clear();
    referenceFlags.clear();
  }
};

class LoggingReader : public InMemoryRawData {
 public:
  LoggingReader(std::shared_ptr<InMemoryFile> file, std::shared_ptr<ReadLog> log)
      : InMemoryRawData(std::move(file)), log_(std::move(log)) {}
  using InMemoryRawData::GetSegmentedScanFromScanNumber;
  // As a device reader answers: the reader is its own configured detector, so scans are read
  // through the detector interface.
  std::shared_ptr<Corvane::Data::Interfaces::IConfiguredDetector> ConfiguredDetector() override {
    return std::dynamic_pointer_cast<Corvane::Data::Interfaces::IConfiguredDetector>(shared_from_this());
  }
  std::shared_ptr<Corvane::Data::Business::SegmentedScan> GetSegmentedScanFromScanNumber(
      std::int32_t scanNumber, const std::shared_ptr<Corvane::Data::Business::ScanStatistics>& stats) override {
    {
      std::lock_guard lock(log_->mutex);
      log_->segmentReads.push_back(scanNumber);
      log_->referenceFlags.push_back(IncludeReferenceAndExceptionData());
    }
    return InMemoryRawData::GetSegmentedScanFromScanNumber(scanNumber, stats);
  }

 private:
  std::shared_ptr<ReadLog> log_;
};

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
    if (!file_) return nullptr;
    ++log_->accessors;
    return std::make_shared<LoggingReader>(file_, log_);
  }
  void Dispose() override { file_.reset(); }

 private:
  std::shared_ptr<InMemoryFile> file_;
  std::shared_ptr<ReadLog> log_;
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
    const auto n = static_cast<std::int32_t>(i + 1);
    const double a = scales[i];
    auto& scan = ms.AddScan(n, 0.1 * n, {100.0, 200.0, 300.0}, {a, 2 * a, 3 * a}, filterText);
    scan.Statistics.SetPacketType(packetType);
    auto event = std::make_shared<Corvane::Data::Business::ScanEventBuilder>();
    event->SetMSOrder(filterText == "ms2" ? MSOrderType::Ms2 : MSOrderType::Ms);
    scan.Event = event;
  }
  return file;
}

// Gives scan `number` a second segment (300..400), so that it cannot merge with one-segment
// centroid scans.
inline void SplitScan(InMemoryFile& file, std::int32_t number) {
  using namespace Corvane::Data;
  for (auto& scan : file.Devices[0].Scans) {
    if (scan.Statistics.ScanNumber() != number) continue;
    auto segments = std::make_shared<Business::SegmentedScan>();
    segments->SetPositions(MakeSharedArray<double>({100.0, 200.0, 300.0, 400.0}));
    segments->SetIntensities(MakeSharedArray<double>({1.0, 1.0, 1.0, 1.0}));
    segments->SetFlags(MakeSharedArray<PeakOptions>(std::vector<PeakOptions>(4, PeakOptions::None)));
    segments->SetSegmentSizes(MakeSharedArray<std::int32_t>({3, 1}));
    segments->SetRanges(MakeSharedArray<Business::Range>({Business::Range(100.0, 300.0), Business::Range(300.0, 400.0)}));
    segments->SetScanNumber(number);
    scan.Segments = segments;
  }
}

}  // namespace VelmorPexton::Testing
