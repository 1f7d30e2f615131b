/*
 * Collects storages and streams in a tree of nodes, then walks the tree and writes it through
 * libgsf into memory. Method files are built on top: the header is serialized, a running Adler-32
 * is taken over header, entry names and stream contents, and the result is put into the header
 * bytes before they become a stream. The checksum visits entries in directory order, while the
 * tree keeps the order in which they were added, so the two orders are independent.
 */
#include "tests/support/CompoundFileBuilder.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <zlib.h>

namespace VelmorPexton::Testing {
namespace {

// The result has at least one part, even for an empty path, which lets Stream take the last one
// unchecked. At the last part `slash` is npos, and substr cuts the oversized count to the end of
// the string.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const auto slash = path.find('/', start);
    parts.push_back(path.substr(start, slash - start));
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

// A template because the builder's Node type is private and can't be named here; it is deduced
// from the argument instead.
template <typename Node>
void WriteChildren(GsfOutfile* parent, const Node& node) {
  for (const auto& child : node.children) {
    GsfOutput* out = gsf_outfile_new_child(parent, child.name.c_str(), child.isStorage);
    if (out == nullptr) throw std::runtime_error("libgsf refused the entry " + child.name);
    if (child.isStorage) {
      // The whole subtree is written before its storage is closed.
      WriteChildren(GSF_OUTFILE(out), child);
    } else if (!child.bytes.empty() && !gsf_output_write(out, child.bytes.size(), child.bytes.data())) {
      throw std::runtime_error("libgsf did not write " + child.name);
    }
    gsf_output_close(out);
    g_object_unref(out);
  }
}

// Continues a running sum from `seed`. Starting at 0 instead of zlib's usual 1, the bytes 1, 2
// give low half 3 and high half 1 + 3 = 4, so 0x00040003.
std::uint32_t Adler(std::uint32_t seed, const std::vector<std::uint8_t>& bytes) {
  // zlib answers 1 for a null buffer, which an empty vector may hand over.
  if (bytes.empty()) return seed;
  return static_cast<std::uint32_t>(adler32(seed, bytes.data(), static_cast<uInt>(bytes.size())));
}

// Widens each char to one little-endian unit with no count or NUL, so names must be ASCII.
std::vector<std::uint8_t> AsciiUtf16(const std::string& name) {
  std::vector<std::uint8_t> bytes;
  for (const char c : name) {
    bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.push_back(0);
  }
  return bytes;
}

}  // namespace

// Walks the first `count` parts down from the root; 0 gives the root itself. The reference points
// into a vector of children, so use it before adding siblings, which may move it.
CompoundFileBuilder::Node& CompoundFileBuilder::StorageAt(const std::vector<std::string>& parts, std::size_t count) {
  Node* node = &root_;
  for (std::size_t i = 0; i < count; ++i) {
    auto it = std::find_if(node->children.begin(), node->children.end(),
                           [&](const Node& n) { return n.isStorage && n.name == parts[i]; });
    if (it == node->children.end()) {
      node->children.push_back({parts[i], true, {}, {}});
      // The push_back may have invalidated `it`, so it is taken again.
      it = node->children.end() - 1;
    }
    node = &*it;
  }
  return *node;
}

CompoundFileBuilder& CompoundFileBuilder::Storage(const std::string& path) {
  const auto parts = Split(path);
  StorageAt(parts, parts.size());
  return *this;
}

CompoundFileBuilder& CompoundFileBuilder::Stream(const std::string& path, std::vector<std::uint8_t> bytes) {
  const auto parts = Split(path);
  // The last part names the stream and the parts before it its storages. Streams aren't looked up
  // first, so adding a path twice makes two entries.
  StorageAt(parts, parts.size() - 1).children.push_back({parts.back(), false, std::move(bytes), {}});
  return *this;
}

std::vector<std::uint8_t> CompoundFileBuilder::Build() const {
  GsfOutput* sink = gsf_output_memory_new();
  GsfOutfile* file = gsf_outfile_msole_new(sink);
  WriteChildren(file, root_);
  // The root is closed after all its children, and the bytes are read only once this has completed
  // the file.
  gsf_output_close(GSF_OUTPUT(file));
  g_object_unref(file);
  const auto* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
  // Closing the file closed the sink too; its bytes stay until it is released.
  std::vector<std::uint8_t> bytes(data, data + gsf_output_size(sink));
  g_object_unref(sink);
  return bytes;
}

std::vector<std::uint8_t> Utf16LeBytes(const std::u16string& text, std::size_t trailingNuls) {
  std::vector<std::uint8_t> bytes;
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  bytes.insert(bytes.end(), 2 * trailingNuls, 0);
  return bytes;
}

MethodFileFixture& MethodFileFixture::Device(const std::string& storageName, const std::u16string& text,
                                             std::vector<std::pair<std::string, std::vector<std::uint8_t>>> streams) {
  MethodDeviceFixture device{storageName, {{"Text", Utf16LeBytes(text)}}};
  for (auto& stream : streams) device.streams.push_back(std::move(stream));
  devices.push_back(std::move(device));
  return *this;
}

// A strict less-than with length before letters: "Text" (4) comes before "AuditData" (9). Names
// that differ only in case count as equal, so the stable sorts keep their given order.
bool DirectoryOrderOracle(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int x = std::toupper(static_cast<unsigned char>(a[i]));
    const int y = std::toupper(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  return false;
}

std::uint32_t ExpectedMethodChecksum(const std::vector<std::uint8_t>& headerBytes,
                                     const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& rootStreams,
                                     const std::vector<MethodDeviceFixture>& devices) {
  std::uint32_t sum = 0;
  if (headerBytes.size() >= 152) {
    auto zeroed = headerBytes;
    // Bytes 148 to 151 hold the checksum itself and count as zeros, so storing the result there
    // later doesn't change it. A shorter header adds nothing and the sum stays 0.
    std::fill(zeroed.begin() + 148, zeroed.begin() + 152, 0);
    sum = Adler(0, zeroed);
  }
  // The pointers refer to the caller's arguments. A root stream sets `data`, a device sets
  // `device`, and the header entry sets neither.
  struct Entry {
    std::string name;
    const std::vector<std::uint8_t>* data;
    const MethodDeviceFixture* device;
  };
  std::vector<Entry> entries;
  // The header's name is summed at its sorted place, but its contents were already counted at the
  // start.
  entries.push_back({"Varq Header", nullptr, nullptr});
  for (const auto& [name, data] : rootStreams) entries.push_back({name, &data, nullptr});
  for (const auto& device : devices) entries.push_back({device.storageName, nullptr, &device});
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return DirectoryOrderOracle(a.name, b.name); });
  for (const auto& entry : entries) {
    sum = Adler(sum, AsciiUtf16(entry.name));
    if (entry.device != nullptr) {
      // A copy is sorted, so the fixture keeps its own stream order.
      auto streams = entry.device->streams;
      std::stable_sort(streams.begin(), streams.end(),
                       [](const auto& a, const auto& b) { return DirectoryOrderOracle(a.first, b.first); });
      for (const auto& [name, data] : streams) sum = Adler(Adler(sum, AsciiUtf16(name)), data);
    } else if (entry.data != nullptr) {
      sum = Adler(sum, *entry.data);
    }
  }
  return sum;
}

std::vector<std::uint8_t> MethodFileFixture::Build() const {
  auto headerBytes = header.Build();
  if (storeChecksum) {
    // The root streams listed here must match those added to the builder below, apart from the
    // header, or the stored sum won't fit the file.
    const std::uint32_t sum = ExpectedMethodChecksum(headerBytes, {{"AuditData", auditData}}, devices);
    for (int i = 0; i < 4; ++i) headerBytes[148 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
  }
  CompoundFileBuilder builder;
  builder.Stream("Varq Header", headerBytes).Stream("AuditData", auditData);
  for (const auto& device : devices) {
    // Named explicitly so that a device without streams still gets its storage.
    builder.Storage(device.storageName);
    for (const auto& [name, data] : device.streams) builder.Stream(device.storageName + "/" + name, data);
  }
  return builder.Build();
}

}  // namespace VelmorPexton::Testing
