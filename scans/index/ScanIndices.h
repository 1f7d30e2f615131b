#pragma once
// The scan index of a mass-spectrometer device: one fixed-size record per scan, decoded on
// demand and never cached. Reads keep no state and may run on many threads at once.
#include <cstdint>
#include <memory>

#include "container/io/IMemoryReader.h"
#include "container/io/IViewCollectionManager.h"
#include "container/records/IRecordRangeProvider.h"
#include "container/support/IRawObjectBase.h"
#include "data/core/IDisposable.h"
#include "scans/index/IndexTableView.h"
#include "scans/index/ScanIndex.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

class ScanIndices : public Facade::Interfaces::IRawObjectBase,
                    public Facade::Interfaces::IRecordRangeProvider,
                    public Data::IDisposable {
 public:
  // The position of StartTime within every layout of the record.
  static constexpr std::int32_t StartTimeOffset = 24;
  // Tables up to this size read through a sub-view of the device's reader.
  static constexpr std::int64_t SubViewLimit = 4194304;

  ScanIndices(std::shared_ptr<Readers::IViewCollectionManager> manager, std::int32_t numSpectra);
  ~ScanIndices() override;

  // Returns the bytes the table occupies (numSpectra × record size). A count whose records do
  // not fit in the stream is refused here, before any record is read.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                    std::int32_t fileRevision) override;

  // Record `index` (0-based); a position outside the table fails with the reader's range error.
  std::shared_ptr<ScanIndex> Item(std::int32_t index) const;
  // The same record as a value, for a caller that keeps none.
  ScanIndex ItemValue(std::int32_t index) const;
  std::shared_ptr<ScanIndex> operator[](std::int32_t index) const { return Item(index); }
  double GetRetentionTime(std::int32_t index) const;

  std::int32_t Count() const { return numSpectra_; }
  const std::shared_ptr<Readers::IViewCollectionManager>& Manager() const { return manager_; }
  // No record buffer is kept: the readers of the library all read small records directly.
  bool HasRecordBuffer() const { return false; }
  std::int32_t RecordsPerBatch() const { return 0; }
  std::int32_t SizeOfScanIndexStruct() const { return sizeOfScanIndexStruct_; }

  // A reader over the bytes of records first … last inclusive, answering their table positions.
  std::shared_ptr<const Facade::Interfaces::IMemoryReader> CreateSubRangeReader(std::int32_t first,
                                                                                std::int32_t last) const override;
  void ClearCaches() {}
  void Dispose() override;

 private:
  const Facade::Interfaces::IMemoryReader& Viewer() const;

  std::shared_ptr<Readers::IViewCollectionManager> manager_;
  std::int32_t numSpectra_ = 0;
  IndexTableView indexViewer_;
  std::int32_t sizeOfScanIndexStruct_ = 0;
  FileIoStructs::ScanIndex::ScanIndexDecoder decoder_ = nullptr;
  bool disposed_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
