#include "devices/access/FilteredScanIteratorWrapper.h"

#include <mutex>
#include <utility>

namespace VelmorPexton::Corvane::Mirevo::Readers {

using Wrapper = ThreadSafeRawFileAccess::RawFileThreadAccessor::FilteredScanIteratorWrapper;

Wrapper::FilteredScanIteratorWrapper(std::shared_ptr<RawFileThreadAccessor> owner,
                                     std::shared_ptr<Data::Interfaces::IFilteredScanIterator> iterator)
    : _owner(std::move(owner)), _iterator(std::move(iterator)) {}

template <class F>
decltype(auto) Wrapper::OnOwnersDevice(F&& call) {
  std::lock_guard lock(_owner->_parent->_monitor);
  _owner->SetDevice();
  return call();
}

std::string Wrapper::Filter() {
  return OnOwnersDevice([&] { return _iterator->Filter(); });
}
std::int32_t Wrapper::PreviousScan() {
  return OnOwnersDevice([&] { return _iterator->PreviousScan(); });
}
std::int32_t Wrapper::NextScan() {
  return OnOwnersDevice([&] { return _iterator->NextScan(); });
}
void Wrapper::SetSpectrumPosition(std::int32_t value) {
  OnOwnersDevice([&] { _iterator->SetSpectrumPosition(value); });
}
bool Wrapper::MayHavePrevious() {
  return OnOwnersDevice([&] { return _iterator->MayHavePrevious(); });
}
bool Wrapper::MayHaveNext() {
  return OnOwnersDevice([&] { return _iterator->MayHaveNext(); });
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
