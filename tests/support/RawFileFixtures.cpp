#include "tests/support/RawFileFixtures.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace VelmorPexton::Testing {
namespace {

void PutStamp(ByteBuilder& b, const UserStampFixture& s) {
  b.U32(static_cast<std::uint32_t>(s.timeStamp)).U32(static_cast<std::uint32_t>(s.timeStamp >> 32));
  b.FixedText(s.windowsLogin, 25).FixedText(s.userName, 25);
}

}  // namespace

std::vector<std::uint8_t> FileHeaderFixture::Build() const {
  ByteBuilder b;
  b.U16(holvId).FixedText(signature, 16).U16(fileType).U16(fileRev).U16(gap);
  PutStamp(b, created);
  b.U32(checkSum);
  PutStamp(b, changed);
  b.U16(timesEdited).U16(timesCalibrated);
  for (std::uint32_t r : reserved) {
    b.U32(r);
  }
  b.FixedText(description, 512).I32(endOfData);
  if (b.Size() != kSize) {
    throw std::logic_error("file header fixture has the wrong size");
  }
  return b.Take();
}

std::size_t RawFileInfoFixture::RecordSize(int revision) {
  if (revision < 7) return 4;
  if (revision < 25) return 20;
  if (revision < 64) return 804;
  if (revision < 65) return 1840;
  return 1856;
}

std::vector<std::uint8_t> RawFileInfoFixture::Build() const {
  if (controllers.size() > 64) {
    throw std::logic_error("at most 64 controllers fit the table");
  }
  ByteBuilder b;
  b.Bool32(isExpMethodPresent);
  b.U16(time.year).U16(time.month).U16(time.dayOfWeek).U16(time.day);
  b.U16(time.hour).U16(time.minute).U16(time.second).U16(time.milliseconds);
  b.Bool32(isInAcquisition).U32(virtualDataOffset32);
  const auto count = static_cast<std::int32_t>(controllers.size());
  b.I32(numberOfControllers.value_or(count)).I32(nextAvailableControllerIndex.value_or(count));
  const bool wide = revision >= 64;
  for (std::size_t i = 0; i < 64; ++i) {
    if (!wide && i < controllers.size()) {
      const auto& c = controllers[i];
      b.I32(c.type).I32(c.index).U32(static_cast<std::uint32_t>(c.offset));
    } else {
      b.Zeros(12);
    }
  }
  b.Zeros(4).I64(virtualDataOffset);
  for (std::size_t i = 0; i < 64; ++i) {
    if (wide && i < controllers.size()) {
      const auto& c = controllers[i];
      b.I32(c.type).I32(c.index).I64(c.offset);
    } else {
      b.Zeros(16);
    }
  }
  b.I64(blobOffset).U32(blobSize).Zeros(4);
  std::vector<std::uint8_t> bytes = b.Prefix(RecordSize(revision));
  ByteBuilder out;
  out.Bytes(bytes);
  for (const auto& label : userLabels) {
    out.StoredString(label);
  }
  if (revision > 6) {
    out.StoredString(computerName);
  }
  return out.Take();
}

std::vector<std::uint8_t> AutoSamplerFixture::Build() const {
  ByteBuilder b;
  if (revision < 36) {
    return {};
  }
  b.I32(trayIndex).I32(vialIndex).I32(vialsPerTray).I32(vialsPerTrayX).I32(vialsPerTrayY).I32(trayShape);
  if (trayNameCount) {
    b.I32(*trayNameCount).FixedText(trayName, trayName.size());
  } else {
    b.StoredString(trayName);
  }
  return b.Take();
}

std::vector<std::uint8_t> SequenceRowFixture::Build() const {
  ByteBuilder b;
  b.I32(rowRevision).I32(rowNumber).I32(sampleType).FixedText(vialName, 4).Zeros(4);
  b.F64(injectionVolume).F64(sampleWeight).F64(sampleVolume).F64(istdAmount).F64(dilutionFactor);
  b.StoredString(calLevel).StoredString(sampleName).StoredString(sampleId).StoredString(comment);
  for (const auto& t : userTexts) {
    b.StoredString(t);
  }
  b.StoredString(inst).StoredString(method).StoredString(rawFileName).StoredString(path);
  if (revision >= 25) {
    b.StoredString(vial).StoredString(calibFile);
  }
  if (revision >= 41) {
    b.StoredString(barcode).I32(barcodeStatus);
  }
  if (revision >= 58) {
    for (const auto& t : extraUserColumns) {
      b.StoredString(t);
    }
  }
  return b.Take();
}

std::vector<std::uint8_t> MethodRecordFixture::Build() const {
  ByteBuilder b;
  b.Bytes(header.Build());
  b.I32(methodFileSize.value_or(static_cast<std::int32_t>(payload.size())));
  b.StoredString(originalStorageName);
  if (header.fileRev >= 44) {
    b.I32(descriptionCount.value_or(static_cast<std::int32_t>(descriptions.size())));
    for (const auto& [description, storage] : descriptions) {
      b.StoredString(description).StoredString(storage);
    }
  }
  b.Bytes(payload);
  return b.Take();
}

std::vector<std::uint8_t> RawFilePreambleFixture::Build(Layout* layout) const {
  Layout at;
  ByteBuilder b;
  FileHeaderFixture h = header;
  h.checkSum = validChecksum ? 0 : header.checkSum;
  b.Bytes(h.Build());
  SequenceRowFixture r = row;
  r.revision = header.fileRev;
  AutoSamplerFixture a = autoSampler;
  a.revision = header.fileRev;
  RawFileInfoFixture i = info;
  i.revision = header.fileRev;
  if (method) {
    i.isExpMethodPresent = true;
  }
  at.row = b.Size();
  b.Bytes(r.Build());
  at.autoSampler = b.Size();
  b.Bytes(a.Build());
  at.info = b.Size();
  b.Bytes(i.Build());
  at.method = b.Size();
  if (method) {
    b.Bytes(method->Build());
  }
  b.Bytes(trailer);
  at.end = b.Size();
  std::vector<std::uint8_t> file = b.Take();
  if (validChecksum) {
    StoreFileChecksum(file);
  }
  if (layout) {
    *layout = at;
  }
  return file;
}

std::uint32_t ExpectedFileChecksum(const std::vector<std::uint8_t>& file) {
  if (file.size() < FileHeaderFixture::kSize) {
    throw std::logic_error("a checksummed file holds at least its header");
  }
  std::vector<std::uint8_t> header(file.begin(), file.begin() + FileHeaderFixture::kSize);
  std::fill(header.begin() + 148, header.begin() + 152, std::uint8_t{0});
  uLong sum = ::adler32(0, header.data(), static_cast<uInt>(header.size()));
  const std::size_t end = std::min<std::size_t>(file.size(), 0xA00000);
  sum = ::adler32(sum, file.data() + FileHeaderFixture::kSize, static_cast<uInt>(end - FileHeaderFixture::kSize));
  return static_cast<std::uint32_t>(sum);
}

void StoreFileChecksum(std::vector<std::uint8_t>& file) {
  const std::uint32_t sum = ExpectedFileChecksum(file);
  for (int i = 0; i < 4; ++i) {
    file[148 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sum >> (8 * i));
  }
}

std::uint64_t FileTimeOf(int year, int month, int day, int hour, int minute, int second, int milliseconds) {
  using namespace std::chrono;
  const sys_days days{std::chrono::year{year} / month / day};
  const auto since1970 = days.time_since_epoch() + hours{hour} + minutes{minute} + seconds{second} +
                         std::chrono::milliseconds{milliseconds};
  const auto ticks = duration_cast<duration<std::int64_t, std::ratio<1, 10000000>>>(since1970).count();
  return static_cast<std::uint64_t>(ticks + 116444736000000000LL);
}

}  // namespace VelmorPexton::Testing
