/*
 * Orders description items by class number, then by text for the classes whose text matters.
 */
#include "data/events/TokenAndType.h"

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data::Business {

int TokenAndType::CompareTo(const TokenAndType& other) const {
  const int mine = static_cast<int>(TokenClass);
  const int theirs = static_cast<int>(other.TokenClass);
  // MsOrder (4) against Generic (1) gives 1, whatever the texts.
  if (mine != theirs) return theirs < mine ? 1 : -1;
  switch (TokenClass) {
    case Business::TokenClass::Generic:
    case Business::TokenClass::DataFormat:
    case Business::TokenClass::Polarity: {
      const int c = Token.compare(other.Token);
      // compare promises only a sign, so the result is reduced to -1, 0 or 1.
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case Business::TokenClass::RangeToken:
    case Business::TokenClass::MsOrder:
    case Business::TokenClass::ParentMass:
    case Business::TokenClass::DataDependent:
      return 0;
  }
  // Reached only when both items share the same unknown class; differing classes have already
  // returned.
  throw ArgumentOutOfRangeException("TokenClass");
}

}  // namespace VelmorPexton::Corvane::Data::Business
