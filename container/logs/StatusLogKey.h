#pragma once
#include <cmath>
#include <cstdint>

namespace VelmorPexton::Corvane::Mirevo::DataModel {

// A record of the status log in time order: its time and its index in file order.
struct StatusLogKey {
  std::int32_t BlobIndex = 0;
  double RetentionTime = 0.0;
};

// Time ascending, equal times by record index. A time that is not a number sorts after every
// number (and equal to other such times), so that the order stays a strict weak order even
// for a damaged file.
struct StatusLogKeyComparer {
  static int Compare(const StatusLogKey& a, const StatusLogKey& b) noexcept {
    const bool aNan = std::isnan(a.RetentionTime);
    const bool bNan = std::isnan(b.RetentionTime);
    if (aNan != bNan) return aNan ? 1 : -1;
    if (!aNan) {
      if (a.RetentionTime < b.RetentionTime) return -1;
      if (a.RetentionTime > b.RetentionTime) return 1;
    }
    return a.BlobIndex < b.BlobIndex ? -1 : (a.BlobIndex > b.BlobIndex ? 1 : 0);
  }
  bool operator()(const StatusLogKey& a, const StatusLogKey& b) const noexcept { return Compare(a, b) < 0; }
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
