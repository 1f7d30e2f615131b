#include "data/events/Precursor.h"

#include <string>

#include "data/core/NumericHelpers.h"
#include "platform/TextEncoding.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

int CompareOrdinal(const std::string& a, const std::string& b) {
  // UTF-8 bytes order by code point, which differs from UTF-16 code unit order for
  // characters above U+FFFF against U+E000..U+FFFF; compare in UTF-16 as stored.
  const std::u16string ua = Platform::Utf8ToUtf16(a);
  const std::u16string ub = Platform::Utf8ToUtf16(b);
  const int c = ua.compare(ub);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

int Precursor::CompareTo(const Precursor& other) const {
  if (const int c = CompareOrdinal(activationCode_, other.activationCode_); c != 0) return c;
  if (const int c = CompareDoubles(activationEnergy_, other.activationEnergy_); c != 0) return c;
  return CompareDoubles(mass_, other.mass_);
}

}  // namespace VelmorPexton::Corvane::Data::Business
