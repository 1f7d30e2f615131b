#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace VelmorPexton::Corvane::Data::Business {

// How the standards of a sequence bracket its unknowns.
enum class BracketType : std::int32_t { Unspecified = 0, Overlapped = 1, None = 2, NonOverlapped = 3, Open = 4 };

}  // namespace VelmorPexton::Corvane::Data::Business

namespace VelmorPexton::Corvane::Data::Interfaces {

// The column settings of a sequence file.
class ISequenceInfo {
 public:
  virtual ~ISequenceInfo() = default;
  // Display width per column; a negative width marks a hidden column.
  virtual std::vector<std::int16_t> ColumnWidth() const = 0;
  // Display position of each column type.
  virtual std::vector<std::int16_t> TypeToColumnPosition() const = 0;
  virtual Business::BracketType Bracket() const = 0;
  // The labels of the fifteen extra user columns.
  virtual std::vector<std::string> UserPrivateLabel() const = 0;
  virtual std::string TrayConfiguration() const = 0;
  // The labels of the five user columns.
  virtual std::vector<std::string> UserLabel() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
