/*
 * Turns fixture structs into the bytes of a raw file, from single records up to a whole file with
 * device blocks. Small builders return one record each; the preamble builder joins them under the
 * revision of its file header, and the file builder runs that preamble twice to learn where the
 * devices start. Fixed layouts are either written field by field or patched into a zeroed record,
 * then cut to the length the revision stores. The checksum comes last, because it covers the
 * finished bytes.
 */
#include "tests/support/RawFileFixtures.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace VelmorPexton::Testing {
namespace {

// Takes 108 bytes: the time as two 32-bit halves, low half first, then two texts of 25 two-byte
// units.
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
  // Guards the hand-written layout: 40 bytes up to the first stamp, 108 for it, 4 for the checksum
  // at 148, 108 for the second stamp, then 4, 64, 1024 and 4 give 1356. A field added or resized
  // above fails here instead of shifting later records.
  if (b.Size() != kSize) {
    throw std::logic_error("file header fixture has the wrong size");
  }
  return b.Take();
}

// These are cut points in the full record that Build writes. 4 keeps only the method flag, 20 adds
// the time, 804 ends after the 64 slots of 12 bytes (36 + 768), 1840 after the 64 slots of 16
// bytes, and 1856 includes the blob fields.
std::size_t RawFileInfoFixture::RecordSize(int revision) {
  if (revision < 7) return 4;
  if (revision < 25) return 20;
  if (revision < 64) return 804;
  if (revision < 65) return 1840;
  return 1856;
}

std::vector<std::uint8_t> RawFileInfoFixture::Build() const {
  // Both tables have 64 slots, so further controllers would be left out while the default count
  // still included them.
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
  // Only one table is filled: the 12-byte slots below revision 64, the 16-byte slots from 64 on.
  // The other is still written as zeros to keep later offsets in place.
  const bool wide = revision >= 64;
  for (std::size_t i = 0; i < 64; ++i) {
    if (!wide && i < controllers.size()) {
      const auto& c = controllers[i];
      b.I32(c.type).I32(c.index).U32(static_cast<std::uint32_t>(c.offset));
    } else {
      b.Zeros(12);
    }
  }
  // Four bytes of padding move the 64-bit offset from 804 to 808.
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
    // Writes the forced count but only the characters the name has, so the two can disagree. Name
    // "AB" with count 5 stores 5 and then two units.
    b.I32(*trayNameCount).FixedText(trayName, trayName.size());
  } else {
    b.StoredString(trayName);
  }
  return b.Take();
}

std::vector<std::uint8_t> SequenceRowFixture::Build() const {
  ByteBuilder b;
  // The 4-unit vial name ends at byte 20, and the padding puts the first double at 24.
  b.I32(rowRevision).I32(rowNumber).I32(sampleType).FixedText(vialName, 4).Zeros(4);
  b.F64(injectionVolume).F64(sampleWeight).F64(sampleVolume).F64(istdAmount).F64(dilutionFactor);
  b.StoredString(calLevel).StoredString(sampleName).StoredString(sampleId).StoredString(comment);
  for (const auto& t : userTexts) {
    b.StoredString(t);
  }
  b.StoredString(inst).StoredString(method).StoredString(rawFileName).StoredString(path);
  // The layout follows the revision field, not rowRevision, which is merely stored. Later
  // revisions append their strings at the end, so the order of these three blocks is part of the
  // format.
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
  // The embedded header's own revision decides this, and it may differ from that of the
  // surrounding file.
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
  // The field stays zero until the file is complete; without validChecksum the caller's value is
  // written untouched.
  h.checkSum = validChecksum ? 0 : header.checkSum;
  b.Bytes(h.Build());
  SequenceRowFixture r = row;
  // The file header's revision replaces whatever the row, autosampler and information fixtures
  // hold, so the records cannot disagree about the layout. Copies are changed because Build is
  // const.
  r.revision = header.fileRev;
  AutoSamplerFixture a = autoSampler;
  a.revision = header.fileRev;
  RawFileInfoFixture i = info;
  i.revision = header.fileRev;
  if (method) {
    // A method forces the flag on. Without one the caller's flag stands, so a file can announce a
    // method that it does not hold.
    i.isExpMethodPresent = true;
  }
  at.row = b.Size();
  b.Bytes(r.Build());
  at.autoSampler = b.Size();
  b.Bytes(a.Build());
  at.info = b.Size();
  b.Bytes(i.Build());
  // Recorded even when there is no method; it is then the offset where the trailer begins.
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

// Each size ends the record at a field boundary: 7408 stops before the 64-bit positions, 7400 also
// drops the tolerance unit and mass precision, and 592 ends before the first file name.
std::size_t RunHeaderFixture::StoredSize(int fileRevision) {
  if (fileRevision >= 64) return 7576;
  if (fileRevision >= 40) return 7408;
  if (fileRevision >= 25) return 7400;
  return 592;
}

std::vector<std::uint8_t> RunHeaderFixture::Build(int fileRevision) const {
  ByteBuilder b;
  // The full record is laid out first so that the patches can use absolute offsets in whatever
  // order. The argument fileRevision sets only the stored length and the strings after it; the
  // revision member is just the value at offset 0.
  b.Zeros(7576);
  b.PatchU16(0, static_cast<std::uint16_t>(revision));
  b.PatchI32(8, firstSpectrum).PatchI32(12, lastSpectrum).PatchI32(16, numStatusLog).PatchI32(20, numErrorLog);
  b.PatchI32(28, spectPos32).PatchI32(32, packetPos32).PatchI32(36, statusLogPos32).PatchI32(40, errorLogPos32);
  b.PatchF64(48, maxIntegIntensity).PatchF64(56, lowMass).PatchF64(64, highMass).PatchF64(72, startTime);
  b.PatchF64(80, endTime).PatchI32(88, maxIntensity);
  b.PatchU8(136, dataDomain);
  // Pads the value to its full width before patching. A 260-unit name covers 520 bytes, so the one
  // at 592 ends exactly where the next starts, at 1112.
  auto text = [&b](std::size_t offset, const std::string& value, std::size_t units) {
    ByteBuilder t;
    t.FixedText(value, units);
    b.PatchBytes(offset, t.Data().data(), t.Size());
  };
  text(212, instDesc, 10);
  text(352, comment1, 40);
  text(432, comment2, 64);
  b.PatchU32(584, isInAcquisition ? 1u : 0u).PatchI32(588, runHeaderPos32);
  text(1632, dataPktFile, 260);
  text(2152, spectrumFile, 260);
  text(2672, statusLogFile, 260);
  text(3192, errorLogFile, 260);
  b.PatchF64(3712, massResolution).PatchF64(3720, expectedRunTime);
  text(3728, instIdFile, 260);
  text(592, scanEventsFile, 260);
  text(1112, tuneDataFile, 260);
  text(4248, instScanEventsFile, 260);
  text(4768, trailerScanEventsFile, 260);
  text(5288, trailerHeaderFile, 260);
  text(5808, trailerExtraFile, 260);
  text(6328, statusLogHeaderFile, 260);
  text(6848, tuneDataHeaderFile, 260);
  b.PatchI32(7368, trailerScanEventsPos32).PatchI32(7372, trailerExtraPos32);
  b.PatchI32(7376, numTrailerScanEvents).PatchI32(7380, numTrailerExtra).PatchI32(7384, numTuneData);
  b.PatchI32(7388, controllerVer4.type).PatchI32(7392, controllerVer4.index);
  b.PatchU32(7396, static_cast<std::uint32_t>(controllerVer4.offset));
  b.PatchI32(7400, toleranceUnit).PatchI32(7404, filterMassPrecision);
  b.PatchI64(7408, spectPos).PatchI64(7416, packetPos).PatchI64(7424, statusLogPos).PatchI64(7432, errorLogPos);
  b.PatchI64(7440, runHeaderPos).PatchI64(7448, trailerScanEventsPos).PatchI64(7456, trailerExtraPos);
  b.PatchI32(7464, controller.type).PatchI32(7468, controller.index).PatchI64(7472, controller.offset);
  b.PatchI32(7572, instrumentType);
  ByteBuilder out;
  out.Bytes(b.Prefix(StoredSize(fileRevision)));
  // The cut at 592 removes the name fields, so these four names follow as stored strings. The
  // other stream names are not written for such revisions.
  if (fileRevision < 25) {
    out.StoredString(dataPktFile).StoredString(spectrumFile).StoredString(statusLogFile).StoredString(errorLogFile);
  }
  return out.Take();
}

std::vector<std::uint8_t> InstrumentIdFixture::Build(int fileRevision) const {
  ByteBuilder b;
  b.Bool32(isValid);
  if (fileRevision >= 45) b.I32(absorbanceUnit);
  b.I32(labelCount.value_or(static_cast<std::int32_t>(channelLabels.size())));
  for (const auto& label : channelLabels) b.StoredString(label);
  b.StoredString(name).StoredString(model).StoredString(serialNumber).StoredString(softwareVersion);
  b.StoredString(hardwareVersion);
  // Flags start at revision 32 and the axis labels at 37, so revision 36 has the first without the
  // second.
  if (fileRevision > 31) b.StoredString(flags);
  if (fileRevision > 36) b.StoredString(axisLabelX).StoredString(axisLabelY);
  return b.Take();
}

std::vector<std::uint8_t> DeviceFixture::Build(int fileRevision) const {
  ByteBuilder b;
  b.Bytes(runHeader.Build(fileRevision)).Bytes(identity.Build(fileRevision));
  if (statusLog.empty()) {
    b.I32(0);  // no items
  } else {
    b.Bytes(statusLog);
  }
  if (errorLog.empty()) {
    b.I32(0);  // the leading word only
  } else {
    b.Bytes(errorLog);
  }
  b.Bytes(payload);
  return b.Take();
}

// Works in two passes, since the controller table comes before the blocks it points to. The first
// pass uses offsets of 0 to measure the preamble; the table has a fixed size, so filling in real
// offsets moves nothing. With a preamble of 5000 bytes and a first block of 8000, the devices lie
// at 5000 and 13000. More than 64 devices make the preamble builder throw.
std::vector<std::uint8_t> RawFileFixture::Build(Layout* layout) const {
  const int revision = preamble.header.fileRev;
  RawFilePreambleFixture p = preamble;
  p.info.controllers.clear();
  for (const auto& d : devices) p.info.controllers.push_back({d.type, d.index, 0});
  RawFilePreambleFixture::Layout at;
  const std::size_t start = p.Build(&at).size() - p.trailer.size();
  std::vector<std::uint8_t> blocks;
  Layout out;
  out.preamble = at;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const std::size_t offset = start + blocks.size();
    out.devices.push_back(offset);
    // A forced offset changes only the table; the layout still reports where the block really
    // lies.
    p.info.controllers[i].offset = devices[i].offset.value_or(static_cast<std::int64_t>(offset));
    const auto block = devices[i].Build(revision);
    blocks.insert(blocks.end(), block.begin(), block.end());
  }
  // The blocks go in front of the caller's trailer, and the second build then computes any
  // checksum over the final table and blocks.
  p.trailer.insert(p.trailer.begin(), blocks.begin(), blocks.end());
  auto file = p.Build(&out.preamble);
  if (layout) *layout = out;
  return file;
}

std::uint32_t ExpectedFileChecksum(const std::vector<std::uint8_t>& file) {
  if (file.size() < FileHeaderFixture::kSize) {
    throw std::logic_error("a checksummed file holds at least its header");
  }
  std::vector<std::uint8_t> header(file.begin(), file.begin() + FileHeaderFixture::kSize);
  // The stored checksum must not influence itself, so its bytes count as zero, in a copy that
  // leaves the file unchanged.
  std::fill(header.begin() + 148, header.begin() + 152, std::uint8_t{0});
  uLong sum = ::adler32(0, header.data(), static_cast<uInt>(header.size()));
  // The limit counts from the start of the file, so at most 10485760 - 1356 = 10484404 bytes after
  // the header are summed. A file of just the header adds none.
  const std::size_t end = std::min<std::size_t>(file.size(), 0xA00000);
  sum = ::adler32(sum, file.data() + FileHeaderFixture::kSize, static_cast<uInt>(end - FileHeaderFixture::kSize));
  return static_cast<std::uint32_t>(sum);
}

void StoreFileChecksum(std::vector<std::uint8_t>& file) {
  const std::uint32_t sum = ExpectedFileChecksum(file);
  for (int i = 0; i < 4; ++i) {
    // Lowest byte first: 0x11223344 is stored as 44 33 22 11. Storing again gives the same result,
    // because the sum ignores these bytes.
    file[148 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sum >> (8 * i));
  }
}

std::uint64_t FileTimeOf(int year, int month, int day, int hour, int minute, int second, int milliseconds) {
  using namespace std::chrono;
  const sys_days days{std::chrono::year{year} / month / day};
  const auto since1970 = days.time_since_epoch() + hours{hour} + minutes{minute} + seconds{second} +
                         std::chrono::milliseconds{milliseconds};
  const auto ticks = duration_cast<duration<std::int64_t, std::ratio<1, 10000000>>>(since1970).count();
  // The constant is the number of 100-ns ticks from 1601 to 1970. One millisecond into 1970 is
  // 10000 ticks and gives 116444736000010000.
  return static_cast<std::uint64_t>(ticks + 116444736000000000LL);
}

}  // namespace VelmorPexton::Testing
