#pragma once
// A small writer of a raw file in acquisition, for the reader's tests: it publishes what an
// acquiring instrument publishes while a run goes on, written byte by byte from the stored
// layouts (it shares nothing with the reader's own records).
//
//  - the raw file on disk: its preamble, marked in acquisition;
//  - shared memory: the raw-file information block with the controller table, one run header
//    per device and the 48-byte control block of every stream;
//  - temporary stream files (".tmp") in a folder: identity, scan events, scan index, packets,
//    and the headers and records of the status log, error log, trailer extra, tune data and
//    trailer scan events the fixture gives.
// The file has two devices: the mass spectrometer of the fixture and a UV detector.
//
// Every scan is published in the order a reader relies on: packet, then index record, then
// the counts (control blocks and the run header's last scan), each count stored atomically.
// So is every record: the record, then its count in the run header.
// Finish writes the completed raw file and clears the acquisition flags.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/NamedMutex.h"
#include "tests/support/MsRawFileFixture.h"

namespace VelmorPexton::Testing {

class AcquisitionWriter {
 public:
  // The scans of `fixture` are the ones AddScan publishes, in order; its segments are the scan
  // events, published at start. `streamFolder` holds the temporary streams.
  AcquisitionWriter(std::string rawPath, std::string streamFolder, MsRawFileFixture fixture);
  ~AcquisitionWriter();
  AcquisitionWriter(const AcquisitionWriter&) = delete;
  AcquisitionWriter& operator=(const AcquisitionWriter&) = delete;

  // Writes the preamble and publishes the device with no scans yet.
  void Start();
  // Publishes the next scan of the fixture; false when all are published.
  bool AddScan();
  // Publishes the next scan of the UV detector (the second device): scan n at 0.05 (n - 1)
  // minutes with TIC 100 + n.
  void AddUvScan();
  // Announces one scan more than the index holds (a writer that died between its count and
  // its record, or a damaged stream).
  void AnnounceUnwrittenScan();
  // The same for the UV detector.
  void AnnounceUnwrittenUvScan();

  // The fixture's records of the MS device beside its scans, published one at a time in the
  // fixture's order (their headers are published at start).
  enum class Records { StatusLog, ErrorLog, TrailerExtra, TuneData, TrailerScanEvents };
  // Publishes the next record of `kind`; false when all are published.
  bool Add(Records kind);
  // Counts one record of `kind` more than its stream holds.
  void AnnounceUnwritten(Records kind);
  // Removes the last `bytes` bytes of the stream of `kind`; a negative count removes the
  // stream itself.
  void CutStream(Records kind, std::int64_t bytes);
  std::int32_t PublishedOf(Records kind) const;
  // Takes the raw file's named mutex, as a writer does while it writes the file, and keeps it.
  void HoldFileMutex();
  // Writes the whole finished file and clears the acquisition flags.
  void Finish();
  // Removes the shared memory this writer made (the names only; mappings stay).
  void RemoveSharedMemory();

  std::int32_t Published() const noexcept { return published_; }
  std::int32_t PublishedUv() const noexcept { return publishedUv_; }
  const std::string& RawPath() const noexcept { return rawPath_; }
  // The shared-map name of the device's run header.
  std::string RunHeaderMapName() const;

 private:
  struct Map {
    std::string name;
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
    int fd = -1;  // held open while mapped: it makes this process a holder of the block
  };
  Map& CreateMap(const std::string& name, const std::vector<std::uint8_t>& bytes);
  void StoreInt(Map& map, std::size_t offset, std::int32_t value);
  void AddInt(Map& map, std::size_t offset, std::int32_t delta);
  Map* Find(const std::string& name);
  void Append(const std::string& path, const std::vector<std::uint8_t>& bytes);

  std::string rawPath_;
  std::string folder_;
  MsRawFileFixture fixture_;
  std::string base_;       // lower-cased path without separators
  std::string deviceMap_;  // base_ + "_MS_0_"
  std::string uvMap_;      // base_ + "_UV_1_"
  std::int32_t publishedUv_ = 0;
  std::vector<Map> maps_;
  std::shared_ptr<Platform::NamedMutex> fileMutex_;
  std::int32_t published_ = 0;
  std::int64_t packetBytes_ = 0;
  std::int32_t publishedRecords_[5] = {0, 0, 0, 0, 0};
  std::int32_t announcedRecords_[5] = {0, 0, 0, 0, 0};
};

}  // namespace VelmorPexton::Testing
