#pragma once
// The extended scan data of an advanced packet's debug block: transients and other data
// segments, each read from the packet on first use.
#include <cstdint>
#include <memory>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "data/core/LazyValue.h"
#include "data/spectra/IExtendedScanData.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

class DataSegment : public Data::Interfaces::IDataSegment {
 public:
  DataSegment(std::shared_ptr<const Facade::Interfaces::IMemoryReader> viewer, std::int32_t header,
              std::int64_t position, std::int32_t count);
  std::int32_t Header() const override { return header_; }
  Data::SharedArray<std::uint8_t> Bytes() const override { return bytes_->Value(); }

 private:
  std::int32_t header_;
  std::unique_ptr<Data::LazyValue<Data::SharedArray<std::uint8_t>>> bytes_;
};

class Transient : public Data::Interfaces::ITransientSegment {
 public:
  Transient(std::shared_ptr<const Facade::Interfaces::IMemoryReader> viewer, std::int32_t header,
            std::int64_t position, std::int32_t count);
  std::int32_t Header() const override { return header_; }
  Data::SharedArray<std::int32_t> Data() const override { return data_->Value(); }

 private:
  std::int32_t header_;
  std::unique_ptr<Data::LazyValue<Data::SharedArray<std::int32_t>>> data_;
};

class ExtendedScanDataClass : public Data::Interfaces::IExtendedScanData {
 public:
  // Walks the block of `words` words at `offset`; a walk that does not end exactly at the
  // block's end is an argument error "Invalid debug data format".
  ExtendedScanDataClass(std::shared_ptr<const Facade::Interfaces::IMemoryReader> viewer, std::int64_t offset,
                        std::uint32_t words);
  std::int64_t Header() const override { return 0; }
  std::vector<std::shared_ptr<Data::Interfaces::ITransientSegment>> Transients() const override { return transients_; }
  std::vector<std::shared_ptr<Data::Interfaces::IDataSegment>> DataSegments() const override { return dataSegments_; }

 private:
  std::vector<std::shared_ptr<Data::Interfaces::ITransientSegment>> transients_;
  std::vector<std::shared_ptr<Data::Interfaces::IDataSegment>> dataSegments_;
};

class EmptyExtendedScanData : public Data::Interfaces::IExtendedScanData {
 public:
  std::int64_t Header() const override { return 0; }
  std::vector<std::shared_ptr<Data::Interfaces::ITransientSegment>> Transients() const override { return {}; }
  std::vector<std::shared_ptr<Data::Interfaces::IDataSegment>> DataSegments() const override { return {}; }
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
