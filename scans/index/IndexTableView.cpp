/*
 * Gives an index table a view over its own bytes and takes that view down again. Open uses the
 * byte size it is given without testing it against the reader, which is the job of
 * CheckedTableSize. It settles on an empty reader, a sub-view or a view mapped by the manager. The
 * stream id is kept only for a mapped view, and Release goes by it when deciding whether the
 * manager has a stream to close.
 */
#include "scans/index/IndexTableView.h"

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "container/io/IReadWriteAccessor.h"
#include "container/io/MemoryArrayReader.h"
#include "platform/Guid.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

std::int64_t IndexTableView::CheckedTableSize(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                                              std::int32_t count, std::int32_t recordSize, const char* what) {
  if (count < 0) {
    throw Data::ArgumentOutOfRangeException("numSpectra",
                                            fmt::format("The {} cannot hold {} records.", what, count));
  }
  // Multiplied in 64 bits, so a large count cannot wrap around and pass the comparison with the
  // bytes available.
  const std::int64_t size = static_cast<std::int64_t>(count) * recordSize;
  const std::int64_t available = reader.BytesAvailable(offset);
  if (size > available) {
    throw Data::ArgumentOutOfRangeException(
        "numSpectra", fmt::format("The {} of {} records needs {} bytes at position {}, but only {} are there.", what,
                                  count, size, offset, available));
  }
  return size;
}

void IndexTableView::Open(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset, std::int64_t size,
                          std::int64_t subViewLimit, Readers::IViewCollectionManager* manager, const char* what) {
  accessor_.reset();
  viewer_.reset();
  mappedStreamId_.clear();
  const bool inMemory = dynamic_cast<const Readers::MemoryArrayReader*>(&reader) != nullptr;
  if (size == 0) {
    // An empty table has nothing to map; an empty in-memory reader answers every read with a
    // range error, as a mapped view of no bytes would.
    viewer_ = std::make_shared<Readers::MemoryArrayReader>(std::vector<std::uint8_t>{}, 0);
    return;
  }
  if (inMemory || (size <= subViewLimit && reader.SupportsSubViews())) {
    accessor_ = reader.CreateSubView(offset, size);
  } else if (manager != nullptr) {
    // The offset counts from the reader's own start, so the reader's initial offset is added to
    // get the position in the stream.
    accessor_ = manager->GetRandomAccessViewer(Platform::Guid::Empty(), reader.StreamId(),
                                               reader.InitialOffset() + offset, size, false,
                                               Readers::DataFileAccessMode::OpenCreateRead,
                                               Readers::PersistenceMode::Persisted);
    if (accessor_) {
      mappedStreamId_ = accessor_->StreamId();
      // Release takes an empty id to mean that nothing was mapped, so a mapped view must end up
      // with one.
      if (mappedStreamId_.empty()) mappedStreamId_ = reader.StreamId();
    }
  }
  // Also reached when the table does not qualify for a sub-view and no manager was given.
  if (!accessor_) {
    throw Data::InvalidOperationException(fmt::format("The {} could not be mapped.", what));
  }
  viewer_ = accessor_;
}

void IndexTableView::Release(Readers::IViewCollectionManager* manager) {
  if (!viewer_) return;
  // The id is saved first because the manager is asked to close the stream only after the accessor
  // has been disposed and dropped.
  const std::string streamId = std::move(mappedStreamId_);
  mappedStreamId_.clear();
  if (accessor_) accessor_->Dispose();
  accessor_.reset();
  viewer_.reset();
  // Only a view the manager mapped for this table is closed there: a sub-view shares the
  // device's own stream, which the device closes.
  if (manager != nullptr && !streamId.empty()) manager->Close(streamId, false);
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
