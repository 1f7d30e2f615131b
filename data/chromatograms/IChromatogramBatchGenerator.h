#pragma once
// Builds many chromatograms in one forward pass over the scans of a file.
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "data/chromatograms/IChromatogramDelivery.h"
#include "data/events/IScanEvents.h"
#include "data/spectra/ISimpleScanHeader.h"
#include "data/spectra/SimpleScanWithHeader.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

class IChromatogramBatchGenerator {
 public:
  using HeaderPtr = std::shared_ptr<ISimpleScanHeader>;
  using ScanReaderFunction = std::function<Business::SimpleScanWithHeader(const HeaderPtr&)>;
  using ParallelScanReaderFunction =
      std::function<std::vector<Business::SimpleScanWithHeader>(const std::vector<HeaderPtr>&)>;
  // A finished consumer task: get() returns, or rethrows the failure that ended it.
  using Task = std::shared_future<void>;

  virtual ~IChromatogramBatchGenerator() = default;
  // The consumer tasks of the call. Every task has finished when the call returns, so no
  // thread of the generation outlives it; a failure of a task is rethrown by its get().
  virtual std::vector<Task> GenerateChromatograms(
      const std::vector<std::shared_ptr<IChromatogramDelivery>>& chromatogramDeliveries) = 0;

  virtual bool StrictTimeRange() const = 0;
  virtual void SetStrictTimeRange(bool value) = 0;
  virtual std::int32_t ConsumerThreads() const = 0;
  virtual void SetConsumerThreads(std::int32_t value) = 0;
  virtual std::int32_t MaxWorkBacklog() const = 0;
  virtual void SetMaxWorkBacklog(std::int32_t value) = 0;
  virtual const ScanReaderFunction& ScanReader() const = 0;
  virtual void SetScanReader(ScanReaderFunction value) = 0;
  virtual const ParallelScanReaderFunction& ParallelScanReader() const = 0;
  virtual void SetParallelScanReader(ParallelScanReaderFunction value) = 0;
  // Ascending in retention time; a scan's position here is its scan index.
  virtual const std::shared_ptr<const std::vector<HeaderPtr>>& AvailableScans() const = 0;
  virtual void SetAvailableScans(std::shared_ptr<const std::vector<HeaderPtr>> value) = 0;
  virtual bool AccuratePrecursors() const = 0;
  virtual void SetAccuratePrecursors(bool value) = 0;
  virtual std::int32_t FilterMassPrecision() const = 0;
  virtual void SetFilterMassPrecision(std::int32_t value) = 0;
  virtual const std::shared_ptr<IScanEvents>& AllEvents() const = 0;
  virtual void SetAllEvents(std::shared_ptr<IScanEvents> value) = 0;
  virtual std::int32_t ScansInChromatogramBatch() const = 0;
  virtual void SetScansInChromatogramBatch(std::int32_t value) = 0;
  virtual bool ReadAhead() const = 0;
  virtual void SetReadAhead(bool value) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
