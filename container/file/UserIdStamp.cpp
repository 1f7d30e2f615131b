/*
 * Decodes the file time of a stored user stamp once, at construction, and remembers whether it
 * gave a date.
 */
#include "container/file/UserIdStamp.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

UserIdStamp::UserIdStamp(const FileIoStructs::UserIdStampStruct& data) : data_(data) {
  const auto time = Platform::FromFileTime(static_cast<std::int64_t>(data.TimeStamp));
  // A value above INT64_MAX turns negative in the cast, so the unsigned original is tested too.
  if (data.TimeStamp <= static_cast<std::uint64_t>(INT64_MAX) && time) {
    dateAndTime_ = *time;
  } else {
    dateValid_ = false;
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
