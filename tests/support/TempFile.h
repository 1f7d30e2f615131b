#pragma once
// A file written for one test and removed afterwards, in the test run's scratch folder
// (VELMOR_TEST_TMP, else the system's temporary folder).
#include <cstdint>
#include <string>
#include <vector>

namespace VelmorPexton::Testing {

class TempFile {
 public:
  explicit TempFile(const std::vector<std::uint8_t>& bytes, const std::string& suffix = ".raw");
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();

  const std::string& Path() const noexcept { return path_; }
  // Replaces the file's content.
  void Rewrite(const std::vector<std::uint8_t>& bytes) const;
  // Cuts the file to its first `size` bytes in place (truncation series without rewriting).
  void Truncate(std::uint64_t size) const;
  // A path in the scratch folder that does not exist.
  static std::string MissingPath(const std::string& suffix = ".raw");
  // The whole content of a file (empty when it cannot be read).
  static std::vector<std::uint8_t> ReadAll(const std::string& path);

 private:
  std::string path_;
};

// A folder of its own in the scratch folder, removed with what it holds afterwards (its
// permissions restored first, for tests that take them away).
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::string& Path() const noexcept { return path_; }
  // The path of `name` inside the folder.
  std::string operator/(const std::string& name) const;
  // How many entries the folder holds.
  std::size_t Count() const;

 private:
  std::string path_;
};

}  // namespace VelmorPexton::Testing
