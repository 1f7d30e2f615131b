/*
 * Turns bytes at a caller's position into values for record loaders. Each helper reads first and
 * moves the position afterwards, so a read that throws leaves it where it was. ReadFixedPart picks
 * a stored size and hands it to ReadFixedBytes, while ReadCount builds on ReadInt and then tests
 * the count.
 */
#include "methods/processingmethod/RecordReading.h"

#include <exception>
#include <span>

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs::ProcessingRecords {

FixedPart ReadFixedBytes(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t& position,
                         std::size_t storedSize, std::size_t currentSize) {
  FixedPart part(currentSize);
  // With 40 bytes stored and a current size of 64, 40 are copied and 24 stay zero; with 80 stored,
  // only 64 are copied.
  const std::size_t take = std::min(storedSize, currentSize);
  const std::int64_t available = viewer.BytesAvailable(position);
  // The whole stored size must be present, even when less is copied. The sign test comes first
  // because a negative value would become huge once cast to unsigned.
  if (available < 0 || static_cast<std::uint64_t>(available) < storedSize) {
    Facade::Interfaces::ReaderErrors::ThrowOutOfRange(position, storedSize, available);
  }
  viewer.CopyBytes(position, std::span<std::byte>(reinterpret_cast<std::byte*>(part.Bytes().data()), take));
  // Moves by the stored size, not the copied one, so the next read starts after any tail that was
  // left out.
  position = Facade::Interfaces::AdvancePosition(position, storedSize);
  return part;
}

FixedPart ReadFixedPart(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t& position,
                        std::int32_t fileRevision, const MarshalledSizes& sizes) {
  const auto stored = sizes.SizeFor(fileRevision);
  if (!stored) return FixedPart(static_cast<std::size_t>(sizes.CurrentSize()));
  return ReadFixedBytes(viewer, position, static_cast<std::size_t>(*stored),
                        static_cast<std::size_t>(sizes.CurrentSize()));
}

std::int32_t ReadInt(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t& position) {
  const std::int32_t value = viewer.ReadInt(position);
  position = Facade::Interfaces::AdvancePosition(position, 4);
  return value;
}

double ReadDouble(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t& position) {
  const double value = viewer.ReadDouble(position);
  position = Facade::Interfaces::AdvancePosition(position, 8);
  return value;
}

std::string ReadText(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t& position) {
  std::int64_t read = 0;
  std::string text = viewer.ReadString(position, read);
  position = Facade::Interfaces::AdvancePosition(position, static_cast<std::uint64_t>(read));
  return text;
}

std::int32_t ReadCount(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t& position,
                       std::size_t minimumItemSize, const char* what) {
  const std::int32_t count = ReadInt(viewer, position);
  if (count < 0) throw Data::FormatException(std::string("negative count of ") + what + ": " + std::to_string(count));
  // Measured after the count's own 4 bytes are consumed. With 8-byte items, a count of 10 needs 80
  // bytes here; 79 fail.
  const std::int64_t left = viewer.BytesAvailable(position);
  if (static_cast<std::uint64_t>(count) * minimumItemSize >
      static_cast<std::uint64_t>(std::max<std::int64_t>(left, 0))) {
    throw Data::FormatException(std::string("count of ") + what + " (" + std::to_string(count) +
                                ") does not fit in the " + std::to_string(std::max<std::int64_t>(left, 0)) +
                                " bytes left");
  }
  return count;
}

void RethrowInRecord(const char* record) {
  try {
    // Rethrows the exception being handled, so this must be called from inside a catch block.
    throw;
  } catch (const Data::Exception& failure) {
    throw Data::FormatException(std::string(record) + ": " + failure.what(), std::current_exception());
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs::ProcessingRecords
