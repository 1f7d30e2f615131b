#pragma once
// Putting a finished file where a caller asked for it. The bytes go to a temporary file of
// our own beside the target first and are moved into place only when complete, so that a
// failure never leaves a half-written file under the caller's name nor damages the file that
// was there before.
#include <cstdint>
#include <span>
#include <string>

namespace VelmorPexton::Platform {

// Writes `bytes` as the file `path`. With `replaceExisting` an existing file there is
// replaced in one step; without it an existing file is kept and the call fails. Failures
// throw Data::IOException naming the path; the temporary file is removed on every path.
void PlaceFile(const std::string& path, std::span<const std::uint8_t> bytes, bool replaceExisting);

}  // namespace VelmorPexton::Platform
