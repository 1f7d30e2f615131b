/*
 * Assembles a method file in memory for tests, in the layout that a chosen revision stores. Build
 * writes the sections in file order into one buffer and never goes back to patch it, so an added,
 * dropped or moved write shifts the bytes after it. The revision steers both the size of the fixed
 * parts, through threshold tables, and the presence of whole sections. Lists start with a 32-bit
 * count, except the search list, whose count lies inside a fixed part.
 */
#include "tests/support/ProcessingMethodFileBuilder.h"

#include "tests/support/RawFileFixtures.h"
#include "tests/support/StoredScanEventBuilder.h"

namespace VelmorPexton::Testing {

namespace {

// Offsets refer to the current layout whatever the revision, because the cut comes last. With
// current 104 and stored 88, a patch at offset 80 survives and one at 96 is dropped without an
// error.
template <typename Patches, typename DPatches>
std::vector<std::uint8_t> Fixed(std::size_t current, std::size_t stored, const Patches& ints, const DPatches& doubles) {
  ByteBuilder b;
  b.Zeros(current);
  for (const auto& [offset, value] : ints) b.PatchI32(offset, value);
  for (const auto& [offset, value] : doubles) b.PatchF64(offset, value);
  return b.Prefix(stored);
}

void Ranges(ByteBuilder& b, const std::vector<std::pair<double, double>>& ranges) {
  b.I32(static_cast<std::int32_t>(ranges.size()));
  for (const auto& [low, high] : ranges) b.F64(low).F64(high);
}

void Events(ByteBuilder& b, const std::vector<PmdComponentFixture::Event>& events) {
  b.I32(static_cast<std::int32_t>(events.size()));
  for (const auto& e : events) b.I32(e.opcode).I32(e.kind).F64(e.time).F64(e.v1).F64(e.v2);
}

// The first row whose threshold the revision reaches wins, so rows must run from the highest
// threshold down. DetectionSize(40) passes over 53, 51 and 43 and stops at 35, giving 280. The
// closing row at 0 catches the oldest revisions; a negative one gets 0.
std::size_t Pick(int revision, std::initializer_list<std::pair<int, std::size_t>> rows) {
  for (const auto& [threshold, size] : rows) if (revision >= threshold) return size;
  return 0;
}

// A stored filter record with no masses or ranges: its fixed part at the revision's size, then
// empty lists.
void EmptyFilter(ByteBuilder& b, int revision) {
  b.Zeros(
      Pick(revision, {{65, 224}, {63, 192}, {62, 176}, {54, 136}, {48, 72}, {31, 64}, {25, 56}, {14, 32}, {0, 28}}));
  // Each zero is the count of an empty list, and newer revisions add more lists. Revision 66
  // writes ten counts after its 224 bytes; revision 25 writes four after its 56.
  b.I32(0).I32(0);
  if (revision > 24) b.I32(0).I32(0);
  if (revision > 30) b.I32(0).I32(0).I32(0);
  if (revision > 64) b.I32(0).I32(0).I32(0);
}

void Level(ByteBuilder& b, const PmdLevelFixture& level) {
  b.F64(level.baseAmount).F64(level.testPercent).StoredString(level.name);
  b.I32(static_cast<std::int32_t>(level.replicates.size()));
  for (const auto& r : level.replicates) {
    // Three doubles, the flag and four zero bytes make 32 bytes, which keeps the record a multiple
    // of eight before the file name.
    b.F64(r.amount).F64(r.heightRatio).F64(r.areaRatio).Bool32(r.exclude).Zeros(4).StoredString(r.file);
  }
}

}  // namespace

// Reads the type back from the patches, so that Build's choice of sections agrees with the stored
// bytes. Offset 48 lies within even the shortest component size, 168. Without such a patch the
// bytes stay zero, hence type 0.
std::int32_t PmdComponentFixture::Type() const {
  for (const auto& [offset, value] : ints) if (offset == 48) return value;
  return 0;
}

std::size_t ProcessingMethodFileBuilder::OptionsSize(int r) { return Pick(r, {{25, 104}, {12, 88}, {0, 80}}); }
std::size_t ProcessingMethodFileBuilder::DetectionSize(int r) {
  return Pick(r, {{53, 352}, {51, 336}, {43, 304}, {35, 280}, {25, 224}, {12, 176}, {0, 160}});
}
std::size_t ProcessingMethodFileBuilder::ComponentSize(int r) {
  return Pick(r, {{55, 600}, {43, 568}, {38, 544}, {35, 504}, {25, 448}, {0, 168}});
}
ByteBuilder ProcessingMethodFileBuilder::StoredEvent(int revision) {
  StoredScanEventBuilder event(revision);
  event.MassRange(100.0, 200.0);
  return event.Build();
}

std::vector<std::uint8_t> ProcessingMethodFileBuilder::Build() const {
  const int r = revision;
  FileHeaderFixture header;
  header.fileRev = static_cast<std::uint16_t>(r);
  ByteBuilder b;
  b.Bytes(header.Build());
  // Options.
  b.Bytes(Fixed(104, OptionsSize(r), optionInts, optionDoubles));
  if (r >= 25) {
    b.I32(static_cast<std::int32_t>(dilutionLevels.size()));
    for (const auto& [amount, percent, name] : dilutionLevels) b.F64(amount).F64(percent).StoredString(name).I32(-7);
    b.I32(static_cast<std::int32_t>(dilutionFactors.size()));
    for (const auto& [amount, name] : dilutionFactors) b.F64(amount).StoredString(name);
  }
  // Standard report.
  b.Bytes(Fixed(120, r <= 10 ? 108 : 120, reportInts, std::vector<std::pair<std::size_t, double>>{}));
  // Revisions 2 to 10 cut the report at 108 bytes, so a patch at 108 or beyond cannot reach the
  // file; this separate word follows instead. Revisions 0 and 1 have neither.
  if (r >= 2 && r <= 10) b.I32(reportChroAnalysisWord);
  // Peak detection.
  b.Bytes(Fixed(352, DetectionSize(r), detectionInts, detectionDoubles));
  b.Append(StoredEvent(r));
  b.StoredString(detectionName);
  Ranges(b, detectionRanges);
  if (r >= 25) Ranges(b, detectionRanges2);
  if (r >= 40) Events(b, detectionEvents);
  // The older real-time chromatogram view.
  b.Zeros(8);
  for (int axis = 0; axis < 2; ++axis) b.Zeros(16).StoredString(axis == 0 ? "Time" : "Intensity");
  b.Zeros(24).Zeros(r < 15 ? 48 : 64).Zeros(32).Zeros(32);
  // The count is written as given. Zero or a negative number is stored unchanged and no trace
  // follows it.
  b.I32(chroTraces);
  for (std::int32_t t = 0; t < chroTraces; ++t) {
    b.Zeros(40);
    Ranges(b, {{100.0, 200.0}});
    EmptyFilter(b, r);
    if (r >= 25) Ranges(b, {});
  }
  if (r >= 25) {
    ByteBuilder enhancement;
    // The last patch fills bytes 88 to 95, the end of the 96-byte record.
    enhancement.Zeros(96).PatchI32(0, 1).PatchF64(8, 7.5).PatchI32(16, 4).PatchF64(88, 0.125);
    b.Append(enhancement);
    auto libInts = libraryInts;
    // Added to a copy, since Build is const, and placed last so that it overrides a caller's patch
    // at 40. Offset 40 also survives the cut to 56 bytes below revision 46.
    libInts.emplace_back(40, static_cast<std::int32_t>(searchList.size()));
    b.Bytes(Fixed(88, r >= 46 ? 88 : 56, libInts, libraryDoubles));
    b.StoredString(userLibrary);
    // No count is written here; a reader needs the one at offset 40 to know how many strings
    // follow.
    for (const auto& item : searchList) b.StoredString(item);
    b.Bytes(Fixed(72, 72, constraintInts, std::vector<std::pair<std::size_t, double>>{}));
    b.StoredString(nameFragment).StoredString(element);
    b.I32(static_cast<std::int32_t>(individualConstraints.size()));
    for (const auto& [units, condition, value] : individualConstraints) {
      std::u16string three = units;
      // The text takes exactly three units, padded with NULs or cut: "m" becomes m, NUL, NUL. With
      // two zero bytes that is 8 bytes, and the two integers bring the record to 16.
      three.resize(3, u'\0');
      for (char16_t u : three) b.U16(static_cast<std::uint16_t>(u));
      b.Zeros(2).I32(condition).I32(value);
    }
    b.I32(static_cast<std::int32_t>(ionConstraints.size()));
    for (const auto& c : ionConstraints) b.I32(c[0]).I32(c[1]).I32(c[2]).I32(c[3]);
    b.I32(static_cast<std::int32_t>(sampleReports.size()));
    for (const auto& name : sampleReports)
      b.Bool32(true).Bool32(false).Bool32(true).Bool32(false).Bool32(true).I32(3).StoredString(name);
    b.I32(static_cast<std::int32_t>(programs.size()));
    for (const auto& name : programs) {
      b.Bool32(true).Bool32(true).Bool32(false).Bool32(false).Bool32(true).Bool32(true).I32(2).I32(1);
      // The second string is derived from the first so that a test can tell them apart: "tool" is
      // followed by "--tool".
      b.StoredString(name).StoredString("--" + name);
    }
    b.I32(static_cast<std::int32_t>(summaryReports.size()));
    for (const auto& name : summaryReports) b.Bool32(true).I32(4).StoredString(name);
  }
  // The four zero bytes bring the double to an eight-byte boundary within this block.
  if (r >= 7) b.U32(displayFlags).Zeros(4).F64(excessWidth);
  if (r >= 38) b.Bool32(true).I32(purityScanThreshold).F64(purityCoverage).Bool32(true).Zeros(4).F64(200.0).F64(700.0);
  b.I32(customReports);
  for (std::int32_t i = 0; i < customReports; ++i) b.I32(1).I32(2).I32(3).I32(1);
  b.I32(static_cast<std::int32_t>(components.size()));
  for (const auto& c : components) {
    b.Bytes(Fixed(600, ComponentSize(r), c.ints, c.doubles));
    b.Append(StoredEvent(r));
    b.StoredString(c.name).StoredString(c.adjustUsing).StoredString(c.istdUnits);
    Ranges(b, c.massRanges);
    const std::int32_t type = c.Type();
    // Only these types carry the calibration strings and levels, and type 1 gains them at revision
    // 47. A type 1 component at revision 46 goes straight from its mass ranges to the
    // mass-intensity list.
    if (type == 0 || type == 4 || (type == 1 && r >= 47)) {
      b.StoredString(c.calibrationUnits).StoredString(c.dropped).StoredString(c.istdReference);
      b.I32(static_cast<std::int32_t>(c.calibrationLevels.size()));
      for (const auto& level : c.calibrationLevels) Level(b, level);
      b.I32(static_cast<std::int32_t>(c.qcLevels.size()));
      for (const auto& level : c.qcLevels) Level(b, level);
    }
    Ranges(b, c.massIntensity);
    if (r >= 25) {
      b.StoredString(c.keys);
      b.I32(static_cast<std::int32_t>(c.ionRatioTests.size()));
      for (const auto& [mass, target, window] : c.ionRatioTests) {
        // From revision 56 a test takes 32 bytes and keeps target and window as doubles. Earlier
        // ones take 16 and hold them as integers, so a target of 45.7 is stored as 45.
        if (r >= 56) b.F64(mass).I32(0).I32(0).F64(target).F64(window);
        else b.F64(mass).I32(static_cast<std::int32_t>(target)).I32(static_cast<std::int32_t>(window));
      }
      b.I32(static_cast<std::int32_t>(c.ionRatios.size()));
      // Each older ion-ratio record is as long as the text at its start, and at least 40 bytes.
      for (const auto& text : c.ionRatios) b.StoredString(text);
      Ranges(b, c.massRanges2);
    }
    if (r >= 40) Events(b, c.events);
  }
  b.StoredString(rawFileName).I32(viewType);
  return b.Take();
}

}  // namespace VelmorPexton::Testing
