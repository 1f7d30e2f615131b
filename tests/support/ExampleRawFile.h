#pragma once
// The example acquisition (examples/ExamplePlan.h: a mass spectrometer whose cycles are one
// linear-trap profile survey scan and three data-dependent Fourier-transform centroid scans,
// and a UV detector) built byte by byte as a whole raw file: scan events, scan index, trailer
// scan events, trailer extra, tune data, logs and packets. The plan is kept beside the bytes,
// so that a reader's answers can be compared with it value by value; make_example_raw writes
// the same plan through the raw-file writer.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "examples/ExamplePlan.h"
#include "tests/support/RawFileFixtures.h"
#include "tests/support/ScanIndexBuilder.h"

namespace VelmorPexton::Testing {

using ExampleScan = Examples::ExampleScan;
using ExampleStatusRecord = Examples::ExampleStatusRecord;

class ExampleRawFile : public Examples::ExamplePlan {
 public:
  explicit ExampleRawFile(std::int32_t scanCount = kDefaultScans) : ExamplePlan(scanCount) {}

  // An instrument method to embed behind the raw-file information (none by default).
  void SetInstrumentMethod(MethodRecordFixture method) { method_ = std::move(method); }
  // Whether the trailer's copies of the data-dependent events keep the data-dependent mark
  // (they do by default); an instrument may record them without it.
  void SetTrailerMarksDependentScans(bool marked) { trailerMarksDependent_ = marked; }

  // The whole file; `validChecksum` false stores a checksum that does not match.
  RawFileFixture Fixture(bool validChecksum = true) const;
  std::vector<std::uint8_t> Build(bool validChecksum = true) const;

  // The index record of UV scan n.
  static UvIndexRecord UvRecord(std::int32_t n);

 private:
  std::optional<MethodRecordFixture> method_;
  bool trailerMarksDependent_ = true;
};

}  // namespace VelmorPexton::Testing
