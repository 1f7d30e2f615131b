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

// A shared advisory lock (flock) on one temporary file, kept for as long as the object lives:
// the proof that the file's writer, or the raw-file writer that will copy it, is alive. The
// kernel drops it when the process dies, so a file nobody holds belongs to a writer that is
// gone and may be removed (RemoveAbandonedTempFiles).
class TempFileHold {
 public:
  TempFileHold() = default;
  TempFileHold(TempFileHold&& other) noexcept;
  TempFileHold& operator=(TempFileHold&& other) noexcept;
  TempFileHold(const TempFileHold&) = delete;
  TempFileHold& operator=(const TempFileHold&) = delete;
  ~TempFileHold();

  // A hold on an existing temporary file of the library; none for any other path.
  static TempFileHold Take(const std::string& path);
  bool Held() const noexcept { return fd_ >= 0; }
  void Release() noexcept;

 private:
  friend class TempFileHelper;
  explicit TempFileHold(int fd) noexcept : fd_(fd) {}
  int fd_ = -1;
};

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
  // The file is held (TempFileHold) from its creation on: into `hold` when given, else the
  // hold ends when the call returns.
  static bool CreateTempFile(const std::string& rawFileName, std::unique_ptr<std::ofstream>& writer,
                             std::string& path, std::string_view streamName, bool writeInitialCount,
                             bool resetPosition, TempFileHold* hold = nullptr);
  // Removes, from `folder`, the temporary files of the library that nobody holds any more:
  // those named as the fallback folder's files ("VARQ" files) with `fallbackNames`, else those
  // named as a stream folder's files, owned by this user, in a folder of this user's (a
  // stream folder that is a link is not swept), never the entry `keepName` (the raw file
  // that lies among its streams). Other entries are never touched.
  // Returns how many were removed; a folder that cannot be read removes nothing.
  static std::size_t RemoveAbandonedTempFiles(const std::string& folder, bool fallbackNames,
                                              std::string_view keepName = {}) noexcept;
  // The fallback folder when it exists, without creating it; empty otherwise.
  static std::string ExistingTempFileFolder() noexcept;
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
