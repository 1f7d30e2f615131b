/*
 * Declares the table of UV scan-index entries, which turns a stored table into one decoded entry
 * per request. Construction fixes the entry count, Load binds the table to a reader, and Dispose,
 * also run by the destructor, lets the view go.
 */
#pragma once
// The scan index of a UV, photodiode-array or analog device; like ScanIndices.
#include <cstdint>
#include <memory>

#include "container/io/IMemoryReader.h"
#include "container/io/IViewCollectionManager.h"
#include "container/records/IRecordRangeProvider.h"
#include "container/support/IRawObjectBase.h"
#include "data/core/IDisposable.h"
#include "scans/index/IndexTableView.h"
#include "scans/index/StoredUvScanIndex.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

class UvScanIndices : public Facade::Interfaces::IRawObjectBase,
                      public Facade::Interfaces::IRecordRangeProvider,
                      public Data::IDisposable {
 public:
  // With 72-byte records, 29127 entries take 2097144 bytes and stay within it; one more exceeds
  // it.
  static constexpr std::int64_t SubViewLimit = 2097152;

  UvScanIndices(std::shared_ptr<Readers::IViewCollectionManager> manager, std::int32_t numSpectra);
  ~UvScanIndices() override;

  // Returns the table's size in bytes: 100 entries at revision 64 give 7200.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                    std::int32_t fileRevision) override;
  // Each call decodes a new entry, so changing the result does not affect the table or later
  // calls.
  std::shared_ptr<UvScanIndex> Item(std::int32_t index) const;
  std::shared_ptr<UvScanIndex> operator[](std::int32_t index) const { return Item(index); }
  std::int32_t Count() const { return numSpectra_; }
  const std::shared_ptr<Readers::IViewCollectionManager>& Manager() const { return manager_; }
  std::int32_t SizeOfUvScanIndexStruct() const { return sizeOfUvScanIndexStruct_; }
  std::shared_ptr<const Facade::Interfaces::IMemoryReader> CreateSubRangeReader(std::int32_t first,
                                                                                std::int32_t last) const override;
  void Dispose() override;

 private:
  const Facade::Interfaces::IMemoryReader& Viewer() const;

  std::shared_ptr<Readers::IViewCollectionManager> manager_;
  std::int32_t numSpectra_ = 0;
  IndexTableView indexViewer_;
  // Zero until Load sets it together with decoder_; the two must change together.
  std::int32_t sizeOfUvScanIndexStruct_ = 0;
  FileIoStructs::ScanIndex::UvScanIndexDecoder decoder_ = nullptr;
  bool disposed_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
