#pragma once

namespace VelmorPexton::Corvane::Data {

// Marks a member of a data object that takes no part in its field-by-field equality (a cache,
// a lock, a back reference): list the member with `CoreDataElementAttribute{true}` in the
// record's compared members.
struct CoreDataElementAttribute {
  bool Ignore = false;
};

}  // namespace VelmorPexton::Corvane::Data
