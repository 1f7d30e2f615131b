#pragma once
// The scan reader of chromatogram generation over a mass-spectrometer device: for each scan
// header its event (wrapped for filter tests) and its masses and intensities. The
// chromatogram generator takes `Reader` as its scan reader and `ParallelReader` as its bulk
// reader.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "container/io/IBufferPool.h"
#include "container/io/IMemoryReader.h"
#include "data/events/ScanFilterHelper.h"
#include "data/spectra/ISimpleScanHeader.h"
#include "data/spectra/SimpleScanWithHeader.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {
class MassSpecDevice;
}

namespace VelmorPexton::Corvane::Mirevo::Readers {

class FastScanFromMsData {
 public:
  using HeaderPtr = std::shared_ptr<Data::Interfaces::ISimpleScanHeader>;
  using ReaderPtr = std::shared_ptr<const Facade::Interfaces::IMemoryReader>;

  // `helper` is the prepared common filter of every trace, or none (every scan is read);
  // `pool` lends the batch buffers when the device asks for buffering (may be none).
  FastScanFromMsData(std::shared_ptr<DataModel::MassSpecDevice> msData,
                     std::shared_ptr<const Data::Business::ScanFilterHelper> helper,
                     bool includeReferenceAndExceptionData, std::shared_ptr<Facade::Interfaces::IBufferPool> pool);
  virtual ~FastScanFromMsData() = default;

  // Charge and resolution wanted beside the centroids (false initially).
  bool ExtendedData() const noexcept { return extendedData_; }
  void SetExtendedData(bool value) noexcept { extendedData_ = value; }

  // One result per header, in the headers' order, read in parallel ranges of RangeSize(n)
  // headers. With buffering, the packets of the first to the last header are read in one
  // piece into a pooled buffer first, and every scan decodes from it.
  std::vector<Data::Business::SimpleScanWithHeader> ParallelReader(const std::vector<HeaderPtr>& scanIndex) const;
  // The scan of `simpleScanHeader`, read from `subRangeReader` when given, else from the
  // device's view. A scan that fails to read is delivered with empty data (and a default
  // event when its own could not be found); a scan that fails the common filter with only its
  // header.
  Data::Business::SimpleScanWithHeader Reader(const HeaderPtr& simpleScanHeader) const {
    return Reader(simpleScanHeader, nullptr);
  }
  Data::Business::SimpleScanWithHeader Reader(const HeaderPtr& simpleScanHeader, const ReaderPtr& subRangeReader) const;

  // Headers per parallel range: max(3, n / 20).
  static std::int32_t RangeSize(std::int32_t headerCount) noexcept;
  // The ranges [begin, end) that n headers are cut into, in order.
  static std::vector<std::pair<std::int32_t, std::int32_t>> Ranges(std::int32_t headerCount);

 protected:
  // Whether a batch is read in one piece first: the device's choice.
  virtual bool ShouldBuffer() const;

 private:
  ReaderPtr RentSubRangeReader(const std::vector<HeaderPtr>& scanIndex) const;

  std::shared_ptr<DataModel::MassSpecDevice> msDevice_;
  std::shared_ptr<const Data::Business::ScanFilterHelper> helper_;
  bool includeReferenceAndExceptionData_;
  std::shared_ptr<Facade::Interfaces::IBufferPool> pool_;
  bool extendedData_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
