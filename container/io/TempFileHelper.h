#pragma once
// The temporary stream files of a file in acquisition. They are made only inside the library's
// own folders (the stream folder registered for a raw file, or the library's fallback folder)
// under names the library chooses, and only files of those names in those folders are ever
// deleted.
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace VelmorPexton::Corvane::Mirevo::Writers {

class TempFileHelper {
 public:
  TempFileHelper() = delete;

  static void SetStreamDataFolder(const std::string& rawFileName, const std::string& folder);
  static void RemoveStreamDataFolder(const std::string& rawFileName);
  static std::optional<std::string> StreamDataFolder(const std::string& rawFileName);

  // Creates a new file (an existing one is an error), write-only, for `streamName` (the
  // device prefix and the stream, letters, digits and "_" only): in the raw file's stream
  // folder as streamName + ".tmp", else in the fallback folder as "VARQ" + eight random
  // letters and digits + ".tmp". With `writeInitialCount` an int32 0 is written and
  // flushed, and with `resetPosition` the position goes back to 0. Failures throw.
  static bool CreateTempFile(const std::string& rawFileName, std::unique_ptr<std::ofstream>& writer,
                             std::string& path, std::string_view streamName, bool writeInitialCount,
                             bool resetPosition);
  // The fallback folder: the home folder + "/Velmor_Scientific/Temp", made private to this
  // user when missing.
  static std::string TempFileFolder();
  // A path of 260 characters or more is an argument-out-of-range error.
  static void ValidatePathLength(std::string_view path);
  static void CreateDirectoryIfDoesNotExist(const std::string& path);
  // Deletes `fileName` when it is a temporary file of the library (its folder and name)
  // whose extension is `extension` (any case); nothing otherwise, nor for a blank or missing
  // name. Tried twice, 100 ms apart; the second failure passes on.
  static void DeleteTempFile(const std::string& fileName, std::string_view extension);
  // Whether the library made a file of this name in this folder.
  static bool IsLibraryTempFile(const std::string& fileName);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
