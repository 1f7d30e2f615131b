#pragma once
// A table of self-describing records of one header lying back to back: the trailer-extra
// records of a mass-spectrometer device (one per scan) or its tune data.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "container/records/DataDescriptors.h"
#include "container/io/IMemoryReader.h"
#include "container/io/IReadWriteAccessor.h"
#include "container/support/IRawObjectBase.h"
#include "container/support/IRealTimeAccess.h"
#include "container/records/IRecordRangeProvider.h"
#include "container/records/LabelValueBlob.h"
#include "container/records/LogDecoder.h"
#include "platform/Guid.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {
class IViewCollectionManager;
}

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class RecordBufferManager;

class GenericDataCollection : public Facade::Interfaces::IRawObjectBase,
                              public Facade::Interfaces::IRealTimeAccess,
                              public Facade::Interfaces::IRecordRangeProvider {
 public:
  // Gives a reader of `size` bytes of the stream `reader` belongs to, whose position 0 is the
  // stream position `start`. The device layer answers it with a random-access view of the
  // loader's mapped raw file; it may throw, and the table reports the failure with the
  // stream, offset and size.
  using ViewSource = std::function<std::shared_ptr<const Facade::Interfaces::IMemoryReader>(
      const Facade::Interfaces::IMemoryReader& reader, std::int64_t start, std::int64_t size)>;

  // Views of the stream `dataName` (the raw file) opened by the loader `loaderId` through
  // the manager of mapped files. A view the manager refuses fails with the manager's reason.
  static ViewSource ManagerViews(std::shared_ptr<Readers::IViewCollectionManager> manager, Platform::Guid loaderId,
                                 std::string dataName);

  // Tables whose records are cached (each handle made once and kept) stay below this many
  // bytes.
  static constexpr std::int64_t kCachedTableLimit = 10'485'760;
  // A kept record handle takes about 40 bytes; records smaller than this get a new handle on
  // every access instead, so that the handles of a table never outweigh its bytes, however
  // many records a header of tiny items packs into the limit.
  static constexpr std::int32_t kMinCachedRecordSize = 64;

  // An empty table. Without a view source, only readers over bytes in memory can be used.
  explicit GenericDataCollection(ViewSource viewSource = {});
  // A table over a header built elsewhere (the older single-file layout); the records come
  // from LoadGenericDataEntries.
  GenericDataCollection(ViewSource viewSource, std::shared_ptr<const DataModel::DataDescriptors> header);
  // A table of a finished file: `recordCount` records at the stream position
  // `recordPosition`, or, when it is negative, right after the header.
  GenericDataCollection(ViewSource viewSource, std::int32_t recordCount, std::int64_t recordPosition);

  // A table of a file in acquisition: the header lies at the start of the writer's stream
  // `headerFileMapName`, the records from the start of `dataFileMapName`, and `numElements`
  // gives the records announced so far (the run header's current count). Nothing is read
  // until RefreshViewOfFile.
  GenericDataCollection(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId,
                        std::string headerFileMapName, std::string dataFileMapName,
                        std::function<std::int32_t()> numElements, std::int32_t fileRevision);
  ~GenericDataCollection() override;

  // Loads the header and maps the records; returns the bytes of the header only.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                    std::int32_t fileRevision) override;
  // Maps `count` records at the stream position `start`; returns their bytes. Fails before
  // anything is allocated when the records do not fit the data.
  std::int64_t LoadGenericDataEntries(const Facade::Interfaces::IMemoryReader& reader, std::int64_t start,
                                      std::int32_t count);

  // An in-memory copy of records first to last that answers their table positions.
  std::shared_ptr<const Facade::Interfaces::IMemoryReader> CreateSubRangeReader(std::int32_t first,
                                                                                 std::int32_t last) const override;

  // Records in the table. A header without items has records of no bytes: the table then
  // counts the records it was asked for, and decoding one fails as for a missing header.
  std::int32_t Count() const noexcept;
  // The handle of record `index`. In a table below the cache limit an index outside the
  // table is an IndexOutOfRangeException, and records of at least kMinCachedRecordSize bytes
  // answer with their kept handle (which answers as a CachedLabelValueBlob would); otherwise
  // a new handle, checked only when decoded.
  std::shared_ptr<const LabelValueBlob> Item(std::int32_t index) const;
  // What Item(index)->AppendValueTexts(Decoder(), validate, out) appends, without a new
  // handle for a record that has no kept one.
  void AppendValueTexts(std::int32_t index, bool validate, std::string& out) const;

  bool ValidateReads() const noexcept { return validateReads_; }
  const std::shared_ptr<const DataModel::DataDescriptors>& DataDescriptors() const noexcept { return dataDescriptors_; }
  // Bytes of all records (64-bit: tables may pass 2 GiB).
  std::int64_t TotalSize() const noexcept { return totalSize_; }
  std::int32_t FileRevision() const noexcept override { return fileRevision_; }
  const std::string& HeaderFileMapName() const noexcept override { return headerFileMapName_; }
  const std::string& DataFileMapName() const noexcept override { return dataFileMapName_; }
  const std::function<std::int32_t()>& NumElementsFunc() const noexcept { return numElementsFunc_; }
  // A file in acquisition: reads the header once it is published, then every record the
  // count announces, read after the count. A stream shorter than the count announces (or
  // gone) keeps the records read before and answers false; so does a table that is no
  // table of a file in acquisition.
  bool RefreshViewOfFile() override;
  // Null until records are loaded.
  const LogDecoder* Decoder() const noexcept { return decoder_.get(); }
  std::shared_ptr<const LogDecoder> SharedDecoder() const noexcept { return decoder_; }
  bool SupportsCachedLogs() const noexcept { return supportCachedLogs_; }
  // The size below which this table caches its records, kCachedTableLimit unless set before
  // the table is loaded. Readers of files keep the default; a smaller one lets small tables
  // take the path of large ones (the fuzz target's inputs stay small that way).
  void SetCachedTableLimit(std::int64_t limit) noexcept { cachedTableLimit_ = limit; }
  // Record handles the table keeps.
  std::size_t HandlesHeld() const noexcept { return blobs_ ? blobs_->Count : 0; }

  void Dispose();

 private:
  void DropRecords();
  // Takes `count` records at position 0 of `view`, which holds all of them.
  void UseRecords(std::shared_ptr<const Facade::Interfaces::IMemoryReader> view, std::int32_t count);
  // Reads the published header; false when it is not there or not whole yet.
  bool RefreshHeader();
  void CloseAcquisitionViews();

  ViewSource viewSource_;
  std::int32_t numberOfElements_ = 0;
  std::int64_t newMmfOffset_ = -1;
  bool disposed_ = false;
  // The kept handles lie in one block with the decoder they decode through; a handle given
  // out shares the block, so that it stays usable after the table drops or reloads them.
  struct KeptHandles {
    std::shared_ptr<const LogDecoder> Decoder;
    std::unique_ptr<TableLabelValueBlob[]> Handles;
    std::size_t Count = 0;
  };
  std::shared_ptr<KeptHandles> blobs_;
  std::shared_ptr<const Facade::Interfaces::IMemoryReader> genDataViewer_;
  bool dataDescriptorsLoaded_ = false;
  bool usesRecordBuffer_ = false;
  std::shared_ptr<RecordBufferManager> bufferManager_;
  bool validateReads_ = false;
  std::shared_ptr<const DataModel::DataDescriptors> dataDescriptors_;
  std::int64_t totalSize_ = 0;
  std::int32_t fileRevision_ = 0;
  std::shared_ptr<const LogDecoder> decoder_;
  bool supportCachedLogs_ = false;
  std::int64_t cachedTableLimit_ = kCachedTableLimit;
  std::int32_t numberOfEntries_ = 0;
  std::int32_t logEntrySize_ = 0;
  // A file in acquisition.
  std::shared_ptr<Readers::IViewCollectionManager> manager_;
  Platform::Guid loaderId_;
  std::string headerFileMapName_;
  std::string dataFileMapName_;
  std::function<std::int32_t()> numElementsFunc_;
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> acqHeaderViewer_;
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> acqDataViewer_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
