#pragma once
// Decoder of self-describing records. Offsets are absolute positions of its reader; in
// buffered mode, of the record table whose record k starts at k × record size.
#include <cstdint>
#include <memory>

#include "container/records/DataDescriptors.h"
#include "container/records/ILogDecoder.h"
#include "container/io/IMemoryReader.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class RecordBufferManager;

class LogDecoder : public Facade::Interfaces::ILogDecoder {
 public:
  // Direct mode: every item is read from `reader`.
  LogDecoder(std::shared_ptr<const Facade::Interfaces::IMemoryReader> reader,
             std::shared_ptr<const DataDescriptors> descriptors);
  // Buffered mode: the reader of each record comes from the buffer manager.
  LogDecoder(std::shared_ptr<const RecordBufferManager> bufferManager, std::int32_t recordSize,
             std::shared_ptr<const DataDescriptors> descriptors);

  const std::shared_ptr<const DataDescriptors>& Descriptors() const override { return descriptors_; }
  std::int64_t Available() const override { return available_; }
  // The end of the records a reader whose position 0 is the first record can reach: what
  // Available is for a decoder over it.
  static std::int64_t Reach(const Facade::Interfaces::IMemoryReader& reader);
  Data::DynamicValue GetValue(std::int64_t& offset, const DataDescriptor& descriptor) const override;
  Data::DynamicValue DecipherValue(std::int64_t& offset, const DataDescriptor& descriptor) const override;
  const std::uint8_t* RecordBytes(std::int64_t offset, std::int64_t size) const override;
  // GetValue of every header item of the record at `offset`, in header order, as
  // LabelValueBlob::GetAllValues gives them (in place where RecordBytes holds the record). A
  // missing header or one without items fails with "The descriptors for the blob cannot be
  // null or empty!".
  std::vector<Data::DynamicValue> GetAllValues(std::int64_t offset) const;

  const std::shared_ptr<const Facade::Interfaces::IMemoryReader>& Reader() const noexcept { return reader_; }

 private:
  const Facade::Interfaces::IMemoryReader& ReaderFor(std::int64_t offset) const;
  static std::string DecodeCharString(const Facade::Interfaces::IMemoryReader& reader, std::int64_t& offset,
                                      const DataDescriptor& descriptor);
  static std::string DecodeWideCharString(const Facade::Interfaces::IMemoryReader& reader, std::int64_t& offset,
                                          const DataDescriptor& descriptor);

  std::shared_ptr<const Facade::Interfaces::IMemoryReader> reader_;
  bool useBufferManager_ = false;
  std::shared_ptr<const RecordBufferManager> bufferManager_;
  std::int32_t logEntrySize_ = 0;
  std::int64_t available_ = 0;
  std::shared_ptr<const DataDescriptors> descriptors_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
