#pragma once
// Builds the stored bytes of one scan event for a file revision: the fixed record (written at
// the layout size of the revision, from a 136-byte block patched by field offset), then the
// reactions, mass ranges, calibrators, source-fragmentation values and ranges, and the name
// for revisions above 64. Counts can be forced to build hostile events.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ByteBuilder.h"

namespace VelmorPexton::Testing {

class StoredScanEventBuilder {
 public:
  explicit StoredScanEventBuilder(int revision);

  // Bytes of the fixed record at current-layout offsets (packed-record offsets below 30).
  StoredScanEventBuilder& Fill(std::uint8_t value);
  StoredScanEventBuilder& Byte(std::size_t offset, std::uint8_t value);
  StoredScanEventBuilder& Int(std::size_t offset, std::int32_t value);
  StoredScanEventBuilder& Double(std::size_t offset, double value);

  StoredScanEventBuilder& Reaction(double mass, double width, double energy, std::uint32_t word,
                                   std::int32_t rangeValid = 0, double first = 0, double last = 0,
                                   double isolationOffset = 0);
  StoredScanEventBuilder& MassRange(double low, double high);
  StoredScanEventBuilder& Calibrator(double value);
  StoredScanEventBuilder& SourceFragmentation(double value);
  StoredScanEventBuilder& SourceFragmentationMassRange(double low, double high);
  StoredScanEventBuilder& Name(const std::string& utf8);

  StoredScanEventBuilder& ReactionCount(std::int32_t count) { reactionCount_ = count; return *this; }
  StoredScanEventBuilder& MassRangeCount(std::int32_t count) { rangeCount_ = count; return *this; }
  StoredScanEventBuilder& CalibratorCount(std::int32_t count) { calibratorCount_ = count; return *this; }

  ByteBuilder Build() const;

  // A valid current-revision event whose every state is "any": the base that device and
  // reader tests patch into the scans they need.
  static StoredScanEventBuilder AnyStates();

  static std::size_t FixedSize(int revision);
  static std::size_t ReactionSize(int revision);

 private:
  int revision_;
  std::vector<std::uint8_t> fixed_;
  ByteBuilder reactions_;
  int reactionN_ = 0;
  std::vector<double> ranges_;
  std::vector<double> calibrators_;
  std::vector<double> sourceFragmentations_;
  std::vector<double> sfRanges_;
  std::string name_;
  std::optional<std::int32_t> reactionCount_;
  std::optional<std::int32_t> rangeCount_;
  std::optional<std::int32_t> calibratorCount_;
};

}  // namespace VelmorPexton::Testing
