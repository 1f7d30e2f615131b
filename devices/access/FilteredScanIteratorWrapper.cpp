/*
 * Forwards each iterator call to the wrapped iterator through OnOwnersDevice, which takes the
 * lock, selects the device and then runs the call.
 */
#include "devices/access/FilteredScanIteratorWrapper.h"

#include <mutex>
#include <utility>

namespace VelmorPexton::Corvane::Mirevo::Readers {

using Wrapper = ThreadSafeRawFileAccess::RawFileThreadAccessor::FilteredScanIteratorWrapper;

// Sharing ownership of the accessor keeps it alive while a caller holds only the iterator.
Wrapper::FilteredScanIteratorWrapper(std::shared_ptr<RawFileThreadAccessor> owner,
                                     std::shared_ptr<Data::Interfaces::IFilteredScanIterator> iterator)
    : owner_(std::move(owner)), iterator_(std::move(iterator)) {}

template <class F>
decltype(auto) Wrapper::OnOwnersDevice(F&& call) {
  // Held until the call has returned: if it were let go after SetDevice, another accessor could
  // select its own device before this iterator reads.
  std::lock_guard lock(owner_->parent_->monitor_);
  owner_->SetDevice();
  return call();
}

std::string Wrapper::Filter() {
  return OnOwnersDevice([&] { return iterator_->Filter(); });
}
std::int32_t Wrapper::PreviousScan() {
  return OnOwnersDevice([&] { return iterator_->PreviousScan(); });
}
std::int32_t Wrapper::NextScan() {
  return OnOwnersDevice([&] { return iterator_->NextScan(); });
}
void Wrapper::SetSpectrumPosition(std::int32_t value) {
  OnOwnersDevice([&] { iterator_->SetSpectrumPosition(value); });
}
bool Wrapper::MayHavePrevious() {
  return OnOwnersDevice([&] { return iterator_->MayHavePrevious(); });
}
bool Wrapper::MayHaveNext() {
  return OnOwnersDevice([&] { return iterator_->MayHaveNext(); });
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
