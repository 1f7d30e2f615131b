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

 private:
  std::string path_;
};

}  // namespace VelmorPexton::Testing
