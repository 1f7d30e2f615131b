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
  std::int32_t Header() const override { return _header; }
  Data::SharedArray<std::uint8_t> Bytes() const override { return _bytes->Value(); }

 private:
  std::int32_t _header;
  std::unique_ptr<Data::LazyValue<Data::SharedArray<std::uint8_t>>> _bytes;
};

class Transient : public Data::Interfaces::ITransientSegment {
 public:
  Transient(std::shared_ptr<const Facade::Interfaces::IMemoryReader> viewer, std::int32_t header,
            std::int64_t position, std::int32_t count);
  std::int32_t Header() const override { return _header; }
  Data::SharedArray<std::int32_t> Data() const override { return _data->Value(); }

 private:
  std::int32_t _header;
  std::unique_ptr<Data::LazyValue<Data::SharedArray<std::int32_t>>> _data;
};

class ExtendedScanDataClass : public Data::Interfaces::IExtendedScanData {
 public:
  // Walks the block of `words` words at `offset`; a walk that does not end exactly at the
  // block's end is an argument error "Invalid debug data format".
  ExtendedScanDataClass(std::shared_ptr<const Facade::Interfaces::IMemoryReader> viewer, std::int64_t offset,
                        std::uint32_t words);
  std::int64_t Header() const override { return 0; }
  std::vector<std::shared_ptr<Data::Interfaces::ITransientSegment>> Transients() const override { return _transients; }
  std::vector<std::shared_ptr<Data::Interfaces::IDataSegment>> DataSegments() const override { return _dataSegments; }

 private:
  std::vector<std::shared_ptr<Data::Interfaces::ITransientSegment>> _transients;
  std::vector<std::shared_ptr<Data::Interfaces::IDataSegment>> _dataSegments;
};

class EmptyExtendedScanData : public Data::Interfaces::IExtendedScanData {
 public:
  std::int64_t Header() const override { return 0; }
  std::vector<std::shared_ptr<Data::Interfaces::ITransientSegment>> Transients() const override { return {}; }
  std::vector<std::shared_ptr<Data::Interfaces::IDataSegment>> DataSegments() const override { return {}; }
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
