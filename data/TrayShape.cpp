/*
 * Maps a tray shape to its member name.
 */
#include "data/TrayShape.h"

#include <fmt/format.h>

namespace VelmorPexton::Corvane::Data::Business {

std::string TrayShapeName(TrayShape shape) {
  // Without a default label, a compiler can warn about a member that has no case.
  switch (shape) {
    case TrayShape::Rectangular:
      return "Rectangular";
    case TrayShape::Circular:
      return "Circular";
    case TrayShape::StaggeredOdd:
      return "StaggeredOdd";
    case TrayShape::StaggeredEven:
      return "StaggeredEven";
    case TrayShape::Unknown:
      return "Unknown";
    case TrayShape::Invalid:
      return "Invalid";
  }
  // A value such as 9 matches no case and becomes "9".
  return fmt::format("{}", static_cast<std::int32_t>(shape));
}

}  // namespace VelmorPexton::Corvane::Data::Business
