#pragma once
#include <cstdint>
#include <string>

namespace VelmorPexton::Corvane::Data::Business {

// Layout of the vials on an autosampler tray.
enum class TrayShape : std::int32_t {
  Rectangular = 0,
  Circular = 1,
  StaggeredOdd = 2,
  StaggeredEven = 3,
  Unknown = 4,
  Invalid = 5,
};

// The member name of the shape (for example "Rectangular"); the decimal number for a value
// that names no member.
std::string TrayShapeName(TrayShape shape);

}  // namespace VelmorPexton::Corvane::Data::Business
