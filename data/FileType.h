#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Interfaces {

// Kind of file a file header belongs to. Values are flags as stored in every file header;
// every layout kind carries the bit 0x1000 (LayoutFile).
enum class FileType : std::int32_t {
  NotSupported = 0,
  ExperimentMethod = 1,
  SampleList = 2,
  ProcessingMethod = 4,
  RawFile = 8,
  TuneMethod = 16,
  ResultsFile = 32,
  QuanFile = 64,
  CalibrationFile = 128,
  MethodFile = 256,
  ZkvFile = 512,
  LayoutFile = 4096,
  MethodEditorLayout = 4160,
  SampleListEditorLayout = 4224,
  ProcessingMethodEditLayout = 4352,
  QuarnelLayout = 4608,
  TuneLayout = 5120,
  ResultsLayout = 6144,
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
