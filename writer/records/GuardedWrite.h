#pragma once
// The guarded form of the record writers: write, flush, and turn any failure into an entry of
// the caller's errors and a false result.
#include <exception>
#include <ostream>

#include "base/Exceptions.h"
#include "container/support/DeviceErrors.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

template <typename Write>
bool GuardedWrite(std::ostream& writer, DeviceErrors& errors, Write&& write) {
  try {
    write();
    writer.flush();
    if (!writer) throw Data::IOException("Cannot write to the stream.");
    return true;
  } catch (const std::exception& error) {
    errors.UpdateError(error);
    return false;
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
