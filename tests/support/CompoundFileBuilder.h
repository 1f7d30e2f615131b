#pragma once
// Writes compound (structured-storage) files through libgsf, independently of the library's
// reader, and builds instrument-method files on top with a checksum computed here (zlib's
// Adler-32 continued from 0, entries ordered by the directory rule written out again).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/RawFileFixtures.h"

namespace VelmorPexton::Testing {

class CompoundFileBuilder {
 public:
  // Entries are created in the order they are added; a path names nested storages with "/"
  // ("LC/Pump/Data"), and the storages on the way are created when first named.
  CompoundFileBuilder& Storage(const std::string& path);
  CompoundFileBuilder& Stream(const std::string& path, std::vector<std::uint8_t> bytes);

  std::vector<std::uint8_t> Build() const;

 private:
  struct Node {
    std::string name;
    bool isStorage = false;
    std::vector<std::uint8_t> bytes;
    std::vector<Node> children;
  };
  Node& StorageAt(const std::vector<std::string>& parts, std::size_t count);
  Node root_{"", true, {}, {}};
};

// UTF-16LE bytes of a text (BMP characters given as UTF-8), with `trailingNuls` NUL units.
std::vector<std::uint8_t> Utf16LeBytes(const std::u16string& text, std::size_t trailingNuls = 0);

struct MethodDeviceFixture {
  std::string storageName;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> streams;  // name, bytes
};

// A stand-alone instrument-method compound file: "Varq Header", "AuditData" and one storage
// per device.
struct MethodFileFixture {
  FileHeaderFixture header = [] {
    FileHeaderFixture h;
    h.fileType = 256;
    return h;
  }();
  std::vector<MethodDeviceFixture> devices;
  std::vector<std::uint8_t> auditData = {0, 0, 0, 0};
  bool storeChecksum = true;  // store ExpectedMethodChecksum in the header

  // A device with a "Text" stream and, optionally, opaque streams.
  MethodFileFixture& Device(const std::string& storageName, const std::u16string& text,
                            std::vector<std::pair<std::string, std::vector<std::uint8_t>>> streams = {});
  std::vector<std::uint8_t> Build() const;
};

// The checksum of an instrument-method file as the header stores it, computed from the
// fixture's own content.
std::uint32_t ExpectedMethodChecksum(const std::vector<std::uint8_t>& headerBytes,
                                     const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& rootStreams,
                                     const std::vector<MethodDeviceFixture>& devices);

// The directory order of entry names (ASCII names: shorter first, then upper-cased).
bool DirectoryOrderOracle(const std::string& a, const std::string& b);

}  // namespace VelmorPexton::Testing
