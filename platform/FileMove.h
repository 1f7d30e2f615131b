#pragma once
// Moving a file to a new name without ever replacing a file that already has that name.
#include <string>

namespace VelmorPexton::Platform {

// Moves `from` to `to`; throws IOException ("The file exists." when `to` is taken) and leaves
// both names as they were on any failure.
void MoveFileWithoutOverwrite(const std::string& from, const std::string& to);

}  // namespace VelmorPexton::Platform
