#pragma once
// The records of a processing method hand their lists out through access interfaces: a list of
// pointers into the records, valid as long as the records are.
#include <vector>

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

template <typename Interface, typename Item>
std::vector<const Interface*> ViewsOf(const std::vector<Item>& items) {
  std::vector<const Interface*> views;
  views.reserve(items.size());
  for (const Item& item : items) {
    if constexpr (requires { item.get(); }) {  // shared records
      views.push_back(&*item);
    } else {
      views.push_back(&item);
    }
  }
  return views;
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
