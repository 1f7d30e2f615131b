/*
 * Builds small in-memory files and opens them as readers with an MS device already selected.
 * AlternatingFile creates the scans and installs the filter parser on the file; OpenMs or
 * OpenCheckedMs then wraps that file in a reader and selects the device the scan calls work on.
 * The file is shared with the reader, not copied by these helpers.
 */
#pragma once
// An in-memory MS file for the reader extensions: scans alternate MS and MS2 (odd numbers
// MS), carry compound names, and filter texts "ms", "ms2" and "" (every scan) parse.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/events/MSOrderType.h"
#include "data/events/ScanEventBuilder.h"
#include "tests/support/InMemoryRawData.h"
#include "tests/support/InMemoryScanFilter.h"

namespace VelmorPexton::Testing {

// Nothing here parses the text: order and text are set side by side, so the caller must pass a
// pair that fits.
inline std::shared_ptr<InMemoryScanFilter> OrderFilter(const std::string& text,
                                                       Corvane::Data::FilterEnums::MSOrderType order) {
  auto filter = std::make_shared<InMemoryScanFilter>();
  filter->Event().SetMSOrder(order);
  filter->SetText(text);
  return filter;
}

inline void InstallOrderParser(InMemoryFile& file) {
  using Corvane::Data::FilterEnums::MSOrderType;
  file.FilterParser = [](const std::string& text,
                         std::int32_t) -> std::shared_ptr<Corvane::Data::Interfaces::IScanFilter> {
    if (text == "ms") return OrderFilter(text, MSOrderType::Ms);
    if (text == "ms2") return OrderFilter(text, MSOrderType::Ms2);
    if (text.empty()) return OrderFilter(text, MSOrderType::Any);
    // Null reports a text that does not parse, so "ms3" gives null and no exception.
    return nullptr;
  };
}

// Scans 1..count at times 0.1 * n minutes; compound names from `names` by scan number.
inline std::shared_ptr<InMemoryFile> AlternatingFile(std::int32_t count,
                                                     const std::map<std::int32_t, std::string>& names = {}) {
  using Corvane::Data::FilterEnums::MSOrderType;
  auto file = std::make_shared<InMemoryFile>();
  InstallOrderParser(*file);
  // No type is set on the device, yet OpenMs selects it as MS, so a new device counts as MS unless
  // told otherwise.
  auto& ms = file->Devices.emplace_back();
  for (std::int32_t n = 1; n <= count; ++n) {
    // Scans 1, 3 and 5 become MS, 2 and 4 MS2. The scan's text and its event's order both come
    // from this flag; if they disagreed, filtering by text and by event would give different
    // scans.
    const bool parent = n % 2 == 1;
    auto& scan = ms.AddScan(n, 0.1 * n, {100.0, 200.0}, {1.0, 2.0}, parent ? "ms" : "ms2");
    auto event = std::make_shared<Corvane::Data::Business::ScanEventBuilder>();
    event->SetMSOrder(parent ? MSOrderType::Ms : MSOrderType::Ms2);
    // A scan without an entry keeps the event's initial name, and entries for numbers above count
    // have no effect.
    if (auto it = names.find(n); it != names.end()) event->SetName(it->second);
    scan.Event = event;
  }
  return file;
}

inline std::shared_ptr<InMemoryRawData> OpenMs(std::shared_ptr<InMemoryFile> file) {
  auto reader = InMemoryRawData::Open(std::move(file));
  reader->SelectInstrument(Corvane::Data::Business::Device::MS, 1);
  return reader;
}

// Rejects scan numbers outside the selected device, as a device reader does; the plain
// in-memory reader answers them with nothing.
class DeviceCheckedReader : public InMemoryRawData {
 public:
  using InMemoryRawData::InMemoryRawData;
  std::shared_ptr<Corvane::Data::Business::ScanStatistics> GetScanStatsForScanNumber(std::int32_t scanNumber) override {
    Check(scanNumber);
    return InMemoryRawData::GetScanStatsForScanNumber(scanNumber);
  }
  std::shared_ptr<Corvane::Data::Interfaces::IScanEvent> GetScanEventForScanNumber(std::int32_t scan) override {
    Check(scan);
    return InMemoryRawData::GetScanEventForScanNumber(scan);
  }

 private:
  void Check(std::int32_t scan) {
    // The limits come from the run header on each call, so an instrument has to be selected first.
    // Both ends are valid: with limits 1 and 5, scans 1 and 5 pass while 0 and 6 throw before the
    // base reader is asked.
    auto header = RunHeaderEx();
    if (scan < header->FirstSpectrum() || scan > header->LastSpectrum()) {
      throw Corvane::Data::ArgumentOutOfRangeException("scanNumber");
    }
  }
};

inline std::shared_ptr<DeviceCheckedReader> OpenCheckedMs(std::shared_ptr<InMemoryFile> file) {
  auto reader = std::make_shared<DeviceCheckedReader>(std::move(file));
  reader->SelectInstrument(Corvane::Data::Business::Device::MS, 1);
  return reader;
}

}  // namespace VelmorPexton::Testing
