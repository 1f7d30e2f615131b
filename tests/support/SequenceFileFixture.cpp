/*
 * Writes a sequence file front to back, with the header's revision deciding which fields exist and
 * how the rows are laid out.
 */
#include "tests/support/SequenceFileFixture.h"

#include "tests/support/ByteBuilder.h"

namespace VelmorPexton::Testing {

std::vector<std::uint8_t> SequenceFileFixture::Build() const {
  const int revision = header.fileRev;
  ByteBuilder b;
  b.Bytes(header.Build());
  b.I32(numRows).I32(bracketType).I32(colConfig);
  const std::size_t widths = revision >= 25 ? 21 : 20;
  // Missing entries become 0 and surplus ones are dropped, so the record's size depends on the
  // revision alone.
  for (std::size_t i = 0; i < widths; ++i) b.I16(i < columnWidth.size() ? columnWidth[i] : 0);
  if (revision >= 25) {
    for (std::size_t i = 0; i < 21; ++i) b.I16(i < typeToColumnPosition.size() ? typeToColumnPosition[i] : 0);
  }
  if (revision >= 42) b.I32(processingMode);
  for (const auto& label : userLabels) b.StoredString(label);
  if (revision >= 25) b.StoredString(trayConfiguration);
  if (revision >= 58) {
    for (const auto& label : userPrivateLabels) b.StoredString(label);
  }
  // A forced count changes only this number; all rows are still written.
  b.I32(rowCount.value_or(static_cast<std::int32_t>(rows.size())));
  // Copies each row, so that setting its revision leaves the fixture unchanged.
  for (auto row : rows) {
    row.revision = revision;
    b.Bytes(row.Build());
  }
  return b.Take();
}

}  // namespace VelmorPexton::Testing
