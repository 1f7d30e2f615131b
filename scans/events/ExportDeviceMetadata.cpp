/*
 * Writes the side file of trailer scan-event tables and reads it back. The overloads that take a
 * viewer or a reader work out the file name, gather the tables where needed, and hand over to the
 * overload that takes a side file name, which handles the bytes. Writing and reading share one
 * lock, so threads of one process do not meet a half-written file. Unusable input comes back as
 * false, and an import fills its outputs only after the whole file has been checked.
 */
#include "scans/events/ExportDeviceMetadata.h"

#include <any>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "base/LittleEndian.h"
#include "data/reader/IDetectorReaderPlus.h"
#include "scans/events/TrailerScanEvents.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

namespace {
// One mutex for all side files, created on first use. It is not recursive, so only the overloads
// that take a side file name lock it; locking in their callers too would deadlock.
std::mutex& LockObj() {
  static std::mutex lock;
  return lock;
}

template <typename V>
void Put(std::vector<std::uint8_t>& out, V value) {
  std::uint8_t bytes[sizeof(V)];
  FileIoStructs::LittleEndian::Store<V>(bytes, value);
  out.insert(out.end(), bytes, bytes + sizeof(V));
}
}  // namespace

// Only the last extension is dropped: "data/run.1.raw" gives "data/run.1_tse.mb". Export and
// import must both derive the name here to find the same file.
std::string ExportDeviceMetadata::GetTrailScanEventIndicesInfoFileName(const std::string& rawFileName) {
  const std::filesystem::path raw(rawFileName);
  return (raw.parent_path() / (raw.stem().string() + FilePostfixNameTrailScanEventIndicesInfo)).string();
}

// The first "__" splits the id, so later ones stay in the name: "map__a__b.raw" gives "a__b.raw".
// An id that ends in the separator also gives an empty string.
std::string ExportDeviceMetadata::RawFileNameOf(const Facade::Interfaces::IMemoryReader& viewer) {
  const std::string id = viewer.StreamId();
  const auto at = id.find("__");
  return at == std::string::npos ? std::string() : id.substr(at + 2);
}

bool ExportDeviceMetadata::ExportTrailScanEventIndicesInfo(const std::string& sideFileName,
                                                           const std::vector<Entry>& entries,
                                                           const std::vector<std::int32_t>& indices) {
  std::lock_guard lock(LockObj());
  if (entries.empty() || indices.empty()) return false;
  std::vector<std::uint8_t> bytes;
  // The 8 bytes are the two length words. Two entries and three indices take 4 + 40 + 4 + 12 = 60
  // bytes, with 40 and 12 as the stored lengths.
  bytes.reserve(8 + entries.size() * UniqueEventRecordSize + indices.size() * 4);
  Put<std::int32_t>(bytes, static_cast<std::int32_t>(entries.size() * UniqueEventRecordSize));
  for (const auto& [position, start, end] : entries) {
    Put<std::int32_t>(bytes, position);
    Put<std::int64_t>(bytes, start);
    Put<std::int64_t>(bytes, end);
  }
  Put<std::int32_t>(bytes, static_cast<std::int32_t>(indices.size() * 4));
  for (std::int32_t index : indices) Put<std::int32_t>(bytes, index);
  std::ofstream out(sideFileName, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushing before the state is tested lets a failed write of buffered bytes show in the result.
  out.flush();
  return static_cast<bool>(out);
}

bool ExportDeviceMetadata::ExportTrailScanEventIndicesInfo(const Facade::Interfaces::IMemoryReader& viewer,
                                                           const std::vector<Entry>& entries,
                                                           const std::vector<std::int32_t>& indices) {
  const std::string raw = RawFileNameOf(viewer);
  if (raw.empty()) return false;
  return ExportTrailScanEventIndicesInfo(GetTrailScanEventIndicesInfoFileName(raw), entries, indices);
}

bool ExportDeviceMetadata::ExportTrailScanEventIndicesInfo(Data::Interfaces::IDetectorReaderPlus& reader,
                                                           const std::string& rawFileName) {
  const std::vector<std::any> info = reader.GetTrailerScanEventIndicesInfo();
  if (info.size() < 2) return false;
  // In memory a unique event is (start, end, scan position); the file keeps the position first.
  const auto* unique = std::any_cast<std::vector<TrailerScanEvents::UniqueScanEventIndex>>(&info[0]);
  // The pointer form of any_cast gives null on a type mismatch instead of throwing, so an
  // unexpected table type ends in false.
  const auto* indices = std::any_cast<std::vector<std::int32_t>>(&info[1]);
  if (unique == nullptr || indices == nullptr) return false;
  std::vector<Entry> entries;
  entries.reserve(unique->size());
  for (const auto& [start, end, position] : *unique) entries.emplace_back(position, start, end);
  return ExportTrailScanEventIndicesInfo(GetTrailScanEventIndicesInfoFileName(rawFileName), entries, *indices);
}

bool ExportDeviceMetadata::ImportTrailScanEventIndicesInfo(const std::string& sideFileName,
                                                           std::vector<Entry>& entries,
                                                           std::vector<std::int32_t>& indices) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(sideFileName, error)) return false;
  std::lock_guard lock(LockObj());
  std::ifstream in(sideFileName, std::ios::binary);
  if (!in) return false;
  // The file is outside input: every length must match what it holds and what the caller
  // expects, or the whole file is refused.
  const auto size = std::filesystem::file_size(sideFileName, error);
  // The minimum of 8 also keeps the unsigned size - 8 below from wrapping round.
  if (error || size < 8) return false;
  auto readInt = [&in](std::int32_t& value) {
    std::uint8_t b[4];
    if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
    value = FileIoStructs::LittleEndian::Load<std::int32_t>(b);
    return true;
  };
  std::int32_t u = 0;
  // The sign is tested before the cast to unsigned. For a 60-byte file U may be 20 or 40, as 52
  // bytes remain beside the length words.
  if (!readInt(u) || u <= 0 || u % UniqueEventRecordSize != 0 || static_cast<std::uintmax_t>(u) > size - 8) {
    return false;
  }
  std::vector<std::uint8_t> block(static_cast<std::size_t>(u));
  if (!in.read(reinterpret_cast<char*>(block.data()), u)) return false;
  std::int32_t m = 0;
  // M must use up the rest exactly: with 60 bytes and U = 40 it has to be 12, and the caller must
  // have sized indices to 3.
  if (!readInt(m) || m < 0 || static_cast<std::uintmax_t>(m) != size - 8 - static_cast<std::uintmax_t>(u) ||
      static_cast<std::size_t>(m) != indices.size() * 4) {
    return false;
  }
  std::vector<std::uint8_t> indexBytes(static_cast<std::size_t>(m));
  if (m > 0 && !in.read(reinterpret_cast<char*>(indexBytes.data()), m)) return false;
  // Decoding starts only after the last check that can refuse the file, which keeps both outputs
  // unchanged on false. Fields sit at offsets 0, 4 and 12 of each record.
  for (std::size_t i = 0; i < block.size(); i += UniqueEventRecordSize) {
    entries.emplace_back(FileIoStructs::LittleEndian::Load<std::int32_t>(block.data() + i),
                         FileIoStructs::LittleEndian::Load<std::int64_t>(block.data() + i + 4),
                         FileIoStructs::LittleEndian::Load<std::int64_t>(block.data() + i + 12));
  }
  for (std::size_t i = 0; i < indices.size(); ++i) {
    indices[i] = FileIoStructs::LittleEndian::Load<std::int32_t>(indexBytes.data() + 4 * i);
  }
  return true;
}

bool ExportDeviceMetadata::ImportTrailScanEventIndicesInfo(const Facade::Interfaces::IMemoryReader& viewer,
                                                           std::vector<Entry>& entries,
                                                           std::vector<std::int32_t>& indices) {
  const std::string raw = RawFileNameOf(viewer);
  if (raw.empty()) return false;
  return ImportTrailScanEventIndicesInfo(GetTrailScanEventIndicesInfoFileName(raw), entries, indices);
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
