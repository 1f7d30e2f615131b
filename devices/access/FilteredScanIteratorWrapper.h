#pragma once
// The shared reader's filtered-scan iterator seen from one accessor: every step takes the
// parent's monitor and puts the shared reader back on the accessor's device, so iterations of
// several accessors interleave step by step, each on its own device and position.
#include <cstdint>
#include <memory>
#include <string>

#include "data/reader/IFilteredScanIterator.h"
#include "devices/access/threads/RawFileThreadAccessor.h"
#include "devices/access/threads/ThreadSafeRawFileAccess.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class ThreadSafeRawFileAccess::RawFileThreadAccessor::FilteredScanIteratorWrapper final
    : public Data::Interfaces::IFilteredScanIterator {
 public:
  FilteredScanIteratorWrapper(std::shared_ptr<RawFileThreadAccessor> owner,
                              std::shared_ptr<Data::Interfaces::IFilteredScanIterator> iterator);

  std::string Filter() override;
  std::int32_t PreviousScan() override;
  std::int32_t NextScan() override;
  void SetSpectrumPosition(std::int32_t value) override;
  bool MayHavePrevious() override;
  bool MayHaveNext() override;

 private:
  template <class F>
  decltype(auto) OnOwnersDevice(F&& call);

  std::shared_ptr<RawFileThreadAccessor> owner_;
  std::shared_ptr<Data::Interfaces::IFilteredScanIterator> iterator_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
