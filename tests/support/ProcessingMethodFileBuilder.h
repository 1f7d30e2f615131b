#pragma once
// Writes processing-method files byte by byte from their stored layouts, for any revision:
// header, options, standard report, peak detection, an older chromatogram view, the library
// and report sections, display and purity settings, custom reports and components. Each
// fixed part is written at its current size with values patched by offset and then cut to
// the size the revision stores.
#include <cstdint>
#include <string>
#include <vector>

#include <array>
#include <tuple>
#include <utility>

#include "tests/support/ByteBuilder.h"

namespace VelmorPexton::Testing {

struct PmdLevelFixture {
  double baseAmount = 0, testPercent = 0;
  std::string name;
  struct Rep {
    double amount = 0, heightRatio = 0, areaRatio = 0;
    bool exclude = false;
    std::string file;
  };
  std::vector<Rep> replicates;
};

struct PmdComponentFixture {
  // Patches of the 600-byte fixed part: (offset, value).
  std::vector<std::pair<std::size_t, std::int32_t>> ints;
  std::vector<std::pair<std::size_t, double>> doubles;
  std::string name = "caffeine", adjustUsing, istdUnits = "ng";
  std::vector<std::pair<double, double>> massRanges;
  std::string calibrationUnits = "ng/mL", dropped = "x", istdReference = "istd";
  std::vector<PmdLevelFixture> calibrationLevels, qcLevels;
  std::vector<std::pair<double, double>> massIntensity;
  std::string keys = "k";
  // (mass, target, window) per test, written in the layout of the revision.
  std::vector<std::tuple<double, double, double>> ionRatioTests;
  std::vector<std::string> ionRatios;  // the older records, each a stored text
  std::vector<std::pair<double, double>> massRanges2;
  struct Event { std::int32_t opcode, kind; double time, v1, v2; };
  std::vector<Event> events;
  std::int32_t Type() const;
};

struct ProcessingMethodFileBuilder {
  int revision = 66;
  // Patches of fixed parts at current-layout offsets.
  std::vector<std::pair<std::size_t, std::int32_t>> optionInts, reportInts, detectionInts;
  std::vector<std::pair<std::size_t, double>> optionDoubles, detectionDoubles, libraryDoubles;
  std::vector<std::pair<std::size_t, std::int32_t>> libraryInts, constraintInts;
  std::vector<std::tuple<double, double, std::string>> dilutionLevels;
  std::vector<std::pair<double, std::string>> dilutionFactors;
  std::int32_t reportChroAnalysisWord = 0;  // the word after the 108 bytes of revisions 2 to 10
  std::string detectionName = "method";
  std::vector<std::pair<double, double>> detectionRanges, detectionRanges2;
  std::vector<PmdComponentFixture::Event> detectionEvents;
  std::int32_t chroTraces = 1;
  std::string userLibrary = "mine";
  std::vector<std::string> searchList;  // its count is written into the fixed part
  std::string nameFragment = "frag", element = "Cl";
  std::vector<std::tuple<std::u16string, std::int32_t, std::int32_t>> individualConstraints;  // units, condition, value
  std::vector<std::array<std::int32_t, 4>> ionConstraints;
  std::vector<std::string> sampleReports, programs, summaryReports;  // names
  std::uint32_t displayFlags = 0x80000001u;
  double excessWidth = 0.25;
  std::int32_t purityScanThreshold = 7;
  double purityCoverage = 81.5;
  std::int32_t customReports = 2;
  std::vector<PmdComponentFixture> components;
  std::string rawFileName = "sample.raw";
  std::int32_t viewType = 3;

  std::vector<std::uint8_t> Build() const;

  static std::size_t OptionsSize(int revision);
  static std::size_t DetectionSize(int revision);
  static std::size_t ComponentSize(int revision);
  static ByteBuilder StoredEvent(int revision);
};

}  // namespace VelmorPexton::Testing
