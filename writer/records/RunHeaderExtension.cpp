/*
 * Writes a run header either as one packed record or as single fields patched in place at fixed
 * offsets. The whole-record paths share one size check and differ in their target: the shared
 * accessor at offset 0, or a stream at its current position. The field paths go straight to the
 * accessor, the doubles after a range check and the comments after being cut to their field
 * widths. Nothing is kept between calls.
 */
#include "writer/records/RunHeaderExtension.h"

#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "container/io/WriterHelper.h"
#include "container/support/Utilities.h"
#include "platform/Culture.h"
#include "platform/TextEncoding.h"
#include "writer/records/GuardedWrite.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

namespace {

// Throws on a size mismatch, so both callers run it inside their guarded part, before the first
// byte is written. A shorter or longer record would shift whatever is read after it.
void RequireWholeRecord(std::span<const std::uint8_t> runHeader) {
  const auto size = static_cast<std::size_t>(Utilities::StructSize(StructType::RunHeaderStructType));
  if (runHeader.size() != size) {
    throw Data::ArgumentException(fmt::format("A run header is {} bytes long, not {}.", size, runHeader.size()),
                                  "runHeader");
  }
}

}  // namespace

bool RunHeaderExtension::SaveRunHeader(std::span<const std::uint8_t> runHeader, Writer& writer, DeviceErrors& errors) {
  try {
    RequireWholeRecord(runHeader);
    writer.WriteBlock(0, runHeader);
    return true;
  } catch (const std::exception& error) {
    errors.UpdateError(error);
    return false;
  }
}

bool RunHeaderExtension::SaveToRawFile(std::span<const std::uint8_t> runHeader, std::ostream& writer,
                                       DeviceErrors& errors) {
  errors.AppendInformataion("Start RunHeader SaveToRawFile");
  const bool saved = GuardedWrite(writer, errors, [&] {
    RequireWholeRecord(runHeader);
    WriterHelper::WriteBytes(writer, runHeader);
  });
  if (saved) errors.AppendInformataion("End RunHeader SaveToRawFile");
  return saved;
}

bool RunHeaderExtension::TryWriteInt(Writer& writer, std::int64_t offset, std::int32_t value, DeviceErrors& errors) {
  try {
    writer.WriteInt(offset, value);
    return true;
  } catch (const std::exception& error) {
    errors.UpdateError(error);
    return false;
  }
}

namespace {

// The value as the current culture shows a number.
std::string CultureText(double value) {
  // Not-a-number and the infinities get fixed words and bypass the culture, which is applied to
  // ordinary numbers only.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return Platform::Culture::Current().Localize(fmt::format("{}", value));
}

bool WriteCheckedDouble(RunHeaderExtension::Writer& writer, std::int64_t offset, double value, bool accepted,
                        std::string_view refusal, DeviceErrors& errors) {
  // The caller has already evaluated the range; a refusal leaves the stored field untouched.
  if (!accepted) {
    errors.UpdateError(std::string(refusal) + CultureText(value), -1);
    return false;
  }
  writer.WriteDouble(offset, value);
  return true;
}

// The first `units` UTF-16 units of a text, one less where the cut would split a pair.
std::u16string Cut(std::string_view text, std::size_t units) {
  std::u16string u = Platform::Utf8ToUtf16(text);
  if (u.size() <= units) return u;
  std::size_t keep = units;
  // A high surrogate in the last kept place would lose its partner, so it is dropped too: with 39
  // units allowed and a pair at indexes 38 and 39, 38 units remain.
  if (keep > 0 && u[keep - 1] >= 0xD800 && u[keep - 1] <= 0xDBFF) --keep;
  u.resize(keep);
  return u;
}

}  // namespace

bool RunHeaderExtension::SaveExpectedRunime(Writer& writer, double runTime, DeviceErrors& errors) {
  // An exact -1 counts as success without a write. NaN fails both range comparisons and is refused
  // like any value out of range.
  if (runTime == -1.0) return true;
  return WriteCheckedDouble(writer, RunHeaderFieldOffset::ExpectedRunTime, runTime, runTime >= 0.1 && runTime <= 1e20,
                            "Invalid run time value : ", errors);
}

bool RunHeaderExtension::SaveMassResolution(Writer& writer, double halfPeakWidth, DeviceErrors& errors) {
  return WriteCheckedDouble(writer, RunHeaderFieldOffset::MassResolution, halfPeakWidth,
                            halfPeakWidth >= 0.01 && halfPeakWidth <= 100.0,
                            "Invalid mass resolution value : ", errors);
}

bool RunHeaderExtension::SaveComment1AndComment2(Writer& writer, std::string_view comment1, std::string_view comment2,
                                                 std::string& storedComment1, std::string& storedComment2,
                                                 DeviceErrors& errors) {
  try {
    const std::u16string first = Cut(comment1, 39);
    const std::u16string second = Cut(comment2, 63);
    // The block holds 40 units for the first comment and 64 for the second, 80 + 128 = 208 bytes.
    // Cutting to 39 and 63 leaves at least one zero unit behind each text, and the zero fill wipes
    // the rest of a longer earlier comment.
    std::vector<std::uint8_t> block(208, 0);
    for (std::size_t i = 0; i < first.size(); ++i) {
      FileIoStructs::LittleEndian::Store(block.data() + 2 * i, static_cast<std::uint16_t>(first[i]));
    }
    for (std::size_t i = 0; i < second.size(); ++i) {
      FileIoStructs::LittleEndian::Store(block.data() + 80 + 2 * i, static_cast<std::uint16_t>(second[i]));
    }
    writer.WriteBlock(RunHeaderFieldOffset::Comment1, block);
    // The stored texts are assigned after the write, so a failed write leaves the caller's copies
    // as they were.
    storedComment1 = Platform::Utf16ToUtf8(first);
    storedComment2 = Platform::Utf16ToUtf8(second);
    return true;
  } catch (const std::exception& error) {
    errors.UpdateError(error);
    return false;
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
