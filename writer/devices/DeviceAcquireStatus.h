/*
 * Holds a device writer's progress in one value that starts at New, and answers from it which
 * operations the writer may do. The enums supply fixed numbers; the stream numbers double as
 * positions in the writer's stream array.
 */
#pragma once
// The state of a device writer and the numbering of its streams and required headers.
#include <cstdint>

namespace VelmorPexton::Corvane::Mirevo::Writers {

enum class VirtualDeviceAcquireStatus : std::int32_t {
  DeviceStatusNew = 0,
  DeviceStatusSetup = 1,
  DeviceStatusReady = 2,
  DeviceStatusAcquiring = 3,
};

enum class GenericHeaderWrittenFlag : std::int32_t {
  WrittenStatusLogHeader = 0,
  WrittenTrailerExtraHeader = 1,
  WrittenTuneHeader = 2,
};

// BaseDeviceWriter sizes DataStreamWriters by EndOfType and indexes it by these values, so they
// must stay gapless from 0 and EndOfType must stay last.
enum class DataStreamType : std::int32_t {
  InstrumentIdFile = 0,
  StatusLogHeaderFile = 1,
  StatusLogFile = 2,
  ErrorLogFile = 3,
  DataPacketFile = 4,
  SpectrumFile = 5,
  ScanEventsFile = 6,
  TrailerExtraHeaderFile = 7,
  TrailerExtraDataFile = 8,
  TuneDataHeaderFile = 9,
  TuneDataFile = 10,
  TrailerScanEventsFile = 11,
  EndOfType = 12,
};

class DeviceAcquireStatus {
 public:
  VirtualDeviceAcquireStatus DeviceStatus() const noexcept { return deviceStatus_; }
  // Accepts any state from any other; the order of transitions is left to the caller.
  void SetDeviceStatus(VirtualDeviceAcquireStatus value) noexcept { deviceStatus_ = value; }
  bool IsDeviceSetup() const noexcept { return deviceStatus_ == VirtualDeviceAcquireStatus::DeviceStatusSetup; }
  bool IsDeviceReady() const noexcept { return deviceStatus_ == VirtualDeviceAcquireStatus::DeviceStatusReady; }
  // Ready satisfies both this and CanDeviceAcquireData; New satisfies neither.
  bool CanDeviceBeSetup() const noexcept { return IsDeviceSetup() || IsDeviceReady(); }
  bool CanDeviceAcquireData() const noexcept {
    return IsDeviceReady() || deviceStatus_ == VirtualDeviceAcquireStatus::DeviceStatusAcquiring;
  }

 private:
  VirtualDeviceAcquireStatus deviceStatus_ = VirtualDeviceAcquireStatus::DeviceStatusNew;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
