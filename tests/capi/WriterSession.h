#pragma once
// The writing session that the round-trip tests, the kill test's child and the Python test of a
// written file share: a mass spectrometer prepared with an identity, three headers and one
// segment of method scan events, and three scans of different packet types.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/events/ScanEventsBuilder.h"
#include "data/records/InstrumentData.h"
#include "data/records/MassSpecGenericHeaders.h"
#include "data/records/MassSpecRunHeaderInfo.h"
#include "data/records/MsInstrumentData.h"
#include "writer/devices/MassSpecDeviceWriter.h"

namespace VelmorPexton::Testing {

struct WrittenScan {
  std::int32_t packetType;
  double time;
  std::vector<std::pair<double, double>> points;  // profile or centroid points
  bool withLabels;
};

// A low-resolution profile, FT centroids, and an FT profile with centroids.
extern const std::vector<WrittenScan> kSessionScans;

// The scan at `index` of kSessionScans as a device writer takes it: packets, centroids, statistics
// (cycle index + 1) and its trailer scan event.
std::shared_ptr<Corvane::Data::Business::MsInstrumentData> ScanData(const WrittenScan& s, std::int32_t index);

// What a mass-spectrometer device is prepared with: identity, the three headers, run-header
// information and one segment of method scan events.
struct MsPreparation {
  Corvane::Data::Business::InstrumentData identity;
  Corvane::Data::Business::MassSpecGenericHeaders headers;
  Corvane::Data::Business::MassSpecRunHeaderInfo runInfo;
  Corvane::Data::Business::ScanEventsBuilder events;
  MsPreparation();
};

// Prepares the device and writes the three scans, each with its trailer-extra record (2 + the
// scan's index). Answers the first failure's message, or empty when every call succeeded.
std::string PrepareAndWriteScans(Corvane::Mirevo::Writers::MassSpecDeviceWriter& ms);

// The whole save of one file: records, a device with its scans and 40 status-log entries, the
// full save. Answers the first failure's message, or empty.
std::string WriteWholeFile(const std::string& path);

}  // namespace VelmorPexton::Testing
