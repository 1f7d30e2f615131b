/*
 * Places equally sized records back to back over one view of bytes and decodes them through a
 * header. Loading goes from the header to the record size, then to a view, a decoder and, for
 * small tables with large enough records, a block of kept handles. Finished files come in through
 * Load or LoadGenericDataEntries, while files in acquisition are polled through RefreshViewOfFile;
 * both paths end in UseRecords for records that have bytes. A record is addressed by index times
 * record size, so the view, the size and the header must be replaced together.
 */
#include "container/records/GenericDataCollection.h"

#include <fmt/format.h>

#include <limits>

#include "container/io/IViewCollectionManager.h"
#include "container/io/MemoryMappedFileHelper.h"
#include "container/io/MemoryArrayReader.h"
#include "container/io/StreamHelper.h"
#include "container/io/IReadWriteAccessor.h"
#include "base/Exceptions.h"
#include "container/records/RecordBufferManager.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using Facade::Interfaces::IMemoryReader;

namespace {

// The concrete reader type decides two things: whether positions need the reader's initial offset
// added, and whether records are windowed directly instead of going through the view source.
bool IsInMemory(const IMemoryReader& reader) {
  return dynamic_cast<const Readers::MemoryArrayReader*>(&reader) != nullptr;
}

}  // namespace

GenericDataCollection::ViewSource GenericDataCollection::ManagerViews(
    std::shared_ptr<Readers::IViewCollectionManager> manager, Platform::Guid loaderId, std::string dataName) {
  // Checked here so that a missing manager fails when the table is set up, not at the first load.
  // The returned function then shares ownership of the manager.
  if (!manager) throw Data::ArgumentNullException("manager");
  return [manager = std::move(manager), loaderId, dataName = std::move(dataName)](
             const IMemoryReader&, std::int64_t start, std::int64_t size) -> std::shared_ptr<const IMemoryReader> {
    auto view = manager->GetRandomAccessViewer(loaderId, dataName, start, size, false);
    // A refused view carries no reason itself, so the manager's errors for this loader and stream
    // become the exception text, which LoadGenericDataEntries quotes in its own message.
    if (!view) throw Data::IOException(manager->GetErrors(Readers::StreamHelper::MappingKey(loaderId, dataName)));
    return view;
  };
}

GenericDataCollection::GenericDataCollection(ViewSource viewSource) : viewSource_(std::move(viewSource)) {}

GenericDataCollection::GenericDataCollection(ViewSource viewSource,
                                             std::shared_ptr<const DataModel::DataDescriptors> header)
    : viewSource_(std::move(viewSource)), dataDescriptors_(std::move(header)) {
  if (!dataDescriptors_) throw Data::ArgumentNullException("dataDescriptors");
  dataDescriptorsLoaded_ = true;
  numberOfElements_ = dataDescriptors_->Count();
}

GenericDataCollection::GenericDataCollection(ViewSource viewSource, std::int32_t recordCount,
                                             std::int64_t recordPosition)
    : viewSource_(std::move(viewSource)), numberOfElements_(recordCount), newMmfOffset_(recordPosition) {}

GenericDataCollection::GenericDataCollection(std::shared_ptr<Readers::IViewCollectionManager> manager,
                                             const Platform::Guid& loaderId, std::string headerFileMapName,
                                             std::string dataFileMapName, std::function<std::int32_t()> numElements,
                                             std::int32_t fileRevision)
    : fileRevision_(fileRevision),
      manager_(std::move(manager)),
      loaderId_(loaderId),
      headerFileMapName_(std::move(headerFileMapName)),
      dataFileMapName_(std::move(dataFileMapName)),
      numElementsFunc_(std::move(numElements)) {}

GenericDataCollection::~GenericDataCollection() { CloseAcquisitionViews(); }

std::int64_t GenericDataCollection::Load(const IMemoryReader& reader, std::int64_t offset, std::int32_t fileRevision) {
  // Built aside, so a header that throws while loading leaves the current header and records in
  // place.
  auto header = std::make_shared<DataModel::DataDescriptors>();
  const std::int64_t h = header->Load(reader, offset, fileRevision);
  DropRecords();
  dataDescriptors_ = std::move(header);
  dataDescriptorsLoaded_ = true;
  fileRevision_ = fileRevision;
  if (dataDescriptors_->empty()) {
    // Records of no bytes: nothing is read, but the table still counts them.
    LoadGenericDataEntries(reader, 0, numberOfElements_);
    return h;
  }
  // Positions of a byte-array reader are stream positions already; a view's are relative to
  // its first byte.
  std::int64_t start = newMmfOffset_;
  // With a header of 50 bytes at offset 200, a view that starts at stream position 1000 gives 1000
  // + 200 + 50 = 1250, while a byte array gives 250.
  if (start < 0) start = IsInMemory(reader) ? offset + h : reader.InitialOffset() + offset + h;
  LoadGenericDataEntries(reader, start, numberOfElements_);
  return h;
}

std::int64_t GenericDataCollection::LoadGenericDataEntries(const IMemoryReader& reader, std::int64_t start,
                                                           std::int32_t count) {
  if (!dataDescriptors_) throw Data::InvalidOperationException("The header of the records is not loaded.");
  if (count < 0) {
    throw Data::FormatException(
        fmt::format("The record count {} of the table at position {} is negative.", count, start));
  }
  // The old handles and decoder belong to the previous view and record size, so they go before
  // either changes.
  DropRecords();
  validateReads_ = false;
  // Counted only once the records can be read, so that a failed load leaves no records.
  numberOfEntries_ = 0;
  logEntrySize_ = dataDescriptors_->TotalDataSize();
  // Widened before multiplying: 3,000,000 records of 1,000 bytes are 3,000,000,000 bytes, more
  // than 32 bits hold signed.
  totalSize_ = static_cast<std::int64_t>(count) * logEntrySize_;
  // The limit itself is excluded. With the default of 10,485,760 bytes, 163,839 records of 64
  // bytes are below it, and 163,840 reach it exactly and are not cached.
  supportCachedLogs_ = totalSize_ < cachedTableLimit_;
  if (count == 0) return 0;
  if (logEntrySize_ == 0) {
    // Every record is empty (a header of labels only, or none): nothing to map or cache.
    decoder_ = std::make_shared<LogDecoder>(std::make_shared<Readers::MemoryArrayReader>(std::vector<std::uint8_t>{}),
                                            dataDescriptors_);
    numberOfEntries_ = count;
    return 0;
  }

  std::shared_ptr<const IMemoryReader> view;
  if (IsInMemory(reader)) {
    // A window over the same bytes, so that record 0 sits at position 0 as in a mapped view.
    view = reader.CreateSubView(start, totalSize_);
  } else {
    try {
      // Thrown inside the try on purpose: this failure, a null view and an exception of the source
      // all leave with the same stream, offset and size, and with the original exception attached.
      if (!viewSource_) throw Data::NotSupportedException("No view of the raw file can be made for this reader.");
      view = viewSource_(reader, start, totalSize_);
      if (!view) throw Data::InvalidOperationException("No view was returned.");
    } catch (const std::exception& e) {
      throw Data::InvalidOperationException(
          fmt::format("Cannot not get MMF view stream for '{}'. Offset = {} Size={}. {}", reader.StreamId(), start,
                      totalSize_, e.what()),
          std::current_exception());
    }
  }
  // A view may hold fewer bytes than were asked for. Testing the length here keeps a corrupt count
  // from allocating handles for records that do not exist.
  const std::int64_t available = view->BytesAvailable(0);
  if (available < totalSize_) {
    throw Data::FormatException(fmt::format(
        "The {} records of {} bytes at position {} need {} bytes, but only {} are there.", count, logEntrySize_, start,
        totalSize_, available < 0 ? 0 : available));
  }
  UseRecords(std::move(view), count);
  return totalSize_;
}

// Expects logEntrySize_, totalSize_ and supportCachedLogs_ to be set for this view already. The
// decoder is made before the handles, because each handle is placed with a pointer to it.
void GenericDataCollection::UseRecords(std::shared_ptr<const IMemoryReader> view, std::int32_t count) {
  genDataViewer_ = view;
  // Views that prefer large reads get a buffer manager between them and the decoder. It receives
  // the table itself as range provider, and CreateSubRangeReader reads from genDataViewer_, which
  // is therefore set first.
  if (view->PreferLargeReads()) {
    usesRecordBuffer_ = true;
    bufferManager_ = std::make_shared<RecordBufferManager>(view, totalSize_, 0, count - 1, *this, true, false);
    decoder_ = std::make_shared<LogDecoder>(bufferManager_, logEntrySize_, dataDescriptors_);
  } else {
    decoder_ = std::make_shared<LogDecoder>(view, dataDescriptors_);
  }
  if (supportCachedLogs_ && logEntrySize_ >= kMinCachedRecordSize) {
    auto kept = std::make_shared<KeptHandles>();
    // The handles hold only a raw decoder pointer, so the block owns the decoder and keeps it
    // alive as long as the handles.
    kept->Decoder = decoder_;
    kept->Handles = std::make_unique<TableLabelValueBlob[]>(static_cast<std::size_t>(count));
    kept->Count = static_cast<std::size_t>(count);
    for (std::int32_t k = 0; k < count; ++k) {
      // Records of 64 bytes land at positions 0, 64, 128 and so on, relative to the start of the
      // view and not to the stream.
      kept->Handles[static_cast<std::size_t>(k)].Place(static_cast<std::int64_t>(k) * logEntrySize_, decoder_.get());
    }
    blobs_ = std::move(kept);
  }
  numberOfEntries_ = count;
}

std::int32_t GenericDataCollection::Count() const noexcept { return numberOfEntries_; }

std::shared_ptr<const LabelValueBlob> GenericDataCollection::Item(std::int32_t index) const {
  if (supportCachedLogs_) {
    // A small table answers only for its own records, even when it keeps no handles for them
    // (none loaded, or records too small to be worth one).
    if (index < 0 || index >= numberOfEntries_) throw Data::IndexOutOfRangeException();
    // The returned pointer shares ownership of the whole block but points at one handle, so no
    // handle is allocated and a later reload cannot free it under its holder.
    if (blobs_) return {blobs_, &blobs_->Handles[static_cast<std::size_t>(index)]};
  }
  // A large table does not test the index here; an index outside it just yields a position outside
  // the records.
  return std::make_shared<LabelValueBlob>(static_cast<std::int64_t>(index) * logEntrySize_);
}

void GenericDataCollection::AppendValueTexts(std::int32_t index, bool validate, std::string& out) const {
  if (supportCachedLogs_) {
    if (index < 0 || index >= numberOfEntries_) throw Data::IndexOutOfRangeException();
    // The local copy holds the block while the texts are written.
    if (const auto kept = blobs_) {
      kept->Handles[static_cast<std::size_t>(index)].AppendValueTexts(decoder_.get(), validate, out);
      return;
    }
  }
  LabelValueBlob(static_cast<std::int64_t>(index) * logEntrySize_).AppendValueTexts(decoder_.get(), validate, out);
}

std::shared_ptr<const IMemoryReader> GenericDataCollection::CreateSubRangeReader(std::int32_t first,
                                                                                std::int32_t last) const {
  // Also the answer for a table whose records have no bytes, as such a table never gets a view.
  if (!genDataViewer_) throw Data::InvalidOperationException("The records are not loaded.");
  if (first < 0 || last < first || last >= numberOfEntries_) throw Data::ArgumentOutOfRangeException("first");
  const std::int64_t begin = static_cast<std::int64_t>(first) * logEntrySize_;
  const std::int64_t bytes = (static_cast<std::int64_t>(last) - first + 1) * logEntrySize_;
  // The read takes a 32-bit size, so a range past 2,147,483,647 bytes is refused before the cast
  // could change it.
  if (bytes > std::numeric_limits<std::int32_t>::max()) {
    throw Data::ArgumentOutOfRangeException("last", "The record range is too large for one buffer.");
  }
  // Records 10 to 12 of 100 bytes are 300 bytes read from position 1000. Passing 1000 along lets
  // the copy answer the same positions as the full table.
  return std::make_shared<Readers::MemoryArrayReader>(
      genDataViewer_->ReadLargeData(begin, static_cast<std::int32_t>(bytes)), begin);
}

// Leaves the header, the sizes and numberOfEntries_ as they are; a caller that changes the table
// has to set those itself.
void GenericDataCollection::DropRecords() {
  blobs_.reset();
  decoder_.reset();
  bufferManager_.reset();
  usesRecordBuffer_ = false;
  genDataViewer_.reset();
}

bool GenericDataCollection::RefreshHeader() {
  try {
    auto header = std::make_shared<DataModel::DataDescriptors>();
    if (!Readers::MemoryMappedFileHelper::ReadAcquisitionViewer(loaderId_, headerFileMapName_, acqHeaderViewer_,
                                                                [&](const auto& viewer) {
                                                                  header->Load(*viewer, 0, fileRevision_);
                                                                  return true;
                                                                })) {
      return false;
    }
    DropRecords();
    // Zeroed so that RefreshViewOfFile, which compares the announced count with this one, takes
    // the records as new under the new header.
    numberOfEntries_ = 0;
    dataDescriptors_ = std::move(header);
    dataDescriptorsLoaded_ = true;
    return true;
  } catch (const std::exception&) {
    // Not written yet, or not whole yet.
    return false;
  }
}

bool GenericDataCollection::RefreshViewOfFile() {
  // Only the acquisition constructor sets a count function, so tables of finished files answer
  // false here.
  if (disposed_ || !numElementsFunc_) return false;
  try {
    // The count first: every record it announces was written before it.
    const std::int32_t count = numElementsFunc_();
    if (count < 0) return false;
    // A header not published yet is nothing to read yet, as long as no record needs it.
    if (!dataDescriptorsLoaded_ && !RefreshHeader()) return count == 0;
    // An unchanged count skips the mapping, which keeps repeated polling cheap. A smaller count is
    // refused below, and the records read before stay.
    if (count == numberOfEntries_) return true;
    if (count < numberOfEntries_) return false;
    if (dataDescriptors_->TotalDataSize() == 0) {
      // Records of no bytes: counted, nothing to read.
      const Readers::MemoryArrayReader none(std::vector<std::uint8_t>{});
      LoadGenericDataEntries(none, 0, count);
      return true;
    }
    // Counted from record 0, not from the last one read: going from 500 to 520 records asks for
    // all 520, since UseRecords replaces the whole view.
    const std::int64_t needed = static_cast<std::int64_t>(count) * dataDescriptors_->TotalDataSize();
    // The previous view goes once nothing decodes through it any more (handles given out
    // keep it).
    return Readers::MemoryMappedFileHelper::ReadAcquisitionViewer(
        loaderId_, dataFileMapName_, acqDataViewer_, [&](const auto& viewer) {
          // A stream shorter than announced: what was read before stays.
          if (viewer->BytesAvailable(0) < needed) return false;
          // Comes after the length test, so a stream that is still too short costs nothing already
          // loaded.
          DropRecords();
          validateReads_ = false;
          logEntrySize_ = dataDescriptors_->TotalDataSize();
          totalSize_ = needed;
          supportCachedLogs_ = totalSize_ < cachedTableLimit_;
          UseRecords(viewer, count);
          return true;
        });
  } catch (const std::exception&) {
    // Failures of the count function or of the views end here as false, so a caller can poll again
    // without handling exceptions.
    return false;
  }
}

// Runs from both Dispose and the destructor, so the release has to accept viewers that were
// released before.
void GenericDataCollection::CloseAcquisitionViews() {
  Readers::MemoryMappedFileHelper::ReleaseAcquisitionViewer(acqHeaderViewer_);
  Readers::MemoryMappedFileHelper::ReleaseAcquisitionViewer(acqDataViewer_);
}

void GenericDataCollection::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  // Dropped before the views are released, so the table no longer holds a decoder over a view it
  // is closing.
  DropRecords();
  CloseAcquisitionViews();
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
