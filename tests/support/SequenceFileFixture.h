#pragma once
// A sequence file built byte by byte in the layout of its header's revision: the header, the
// information record (52, 96 or 100 bytes), the labels, the tray configuration and the rows.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/RawFileFixtures.h"

namespace VelmorPexton::Testing {

struct SequenceFileFixture {
  FileHeaderFixture header = [] {
    FileHeaderFixture h;
    h.fileType = 2;
    return h;
  }();
  std::int32_t numRows = 0, bracketType = 4, colConfig = 0, processingMode = 0;
  // 20 widths are stored below revision 25, 21 from there on; positions from revision 25.
  std::vector<std::int16_t> columnWidth = std::vector<std::int16_t>(21, 80);
  std::vector<std::int16_t> typeToColumnPosition = std::vector<std::int16_t>(21, 0);
  std::array<std::string, 5> userLabels;
  std::string trayConfiguration;
  std::array<std::string, 15> userPrivateLabels;
  std::vector<SequenceRowFixture> rows;  // each built in the header's revision
  std::optional<std::int32_t> rowCount;  // forces the stored count (damage knob)

  std::vector<std::uint8_t> Build() const;
};

}  // namespace VelmorPexton::Testing
