#pragma once
// Builders of the file-level records of a raw file, written byte by byte from the stored
// layouts (independently of the library's own encoders), with a knob for every field and
// for the usual kinds of damage. Later suites reuse them to assemble whole files.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ByteBuilder.h"

namespace VelmorPexton::Testing {

struct UserStampFixture {
  std::uint64_t timeStamp = 0;  // file time (100-ns ticks since 1601)
  std::string windowsLogin;
  std::string userName;
};

// The 1356-byte file header.
struct FileHeaderFixture {
  static constexpr std::size_t kSize = 1356;
  static constexpr std::size_t kCheckSumOffset = 148;

  std::uint16_t holvId = 0xA101;
  std::string signature = "Holvarde";  // 16 units; a 16-character text leaves no NUL
  std::uint16_t fileType = 8;
  std::uint16_t fileRev = 66;
  std::uint16_t gap = 0;  // the alignment word at 38
  UserStampFixture created;
  std::uint32_t checkSum = 0;
  UserStampFixture changed;
  std::uint16_t timesEdited = 1;
  std::uint16_t timesCalibrated = 0;
  std::array<std::uint32_t, 16> reserved{};
  std::string description;
  std::int32_t endOfData = 0;

  std::vector<std::uint8_t> Build() const;
};

struct SystemTimeFixture {
  std::uint16_t year = 2024, month = 3, dayOfWeek = 2, day = 12, hour = 14, minute = 30, second = 15,
                milliseconds = 250;
};

struct ControllerFixture {
  std::int32_t type = 0;
  std::int32_t index = 0;
  std::int64_t offset = 0;  // stored in 32 bits (its low word) by revisions below 64
};

// The raw-file information block in the layout of `revision`: the record, five user labels
// and (above revision 6) the computer name.
struct RawFileInfoFixture {
  int revision = 66;
  bool isExpMethodPresent = false;
  SystemTimeFixture time;
  bool isInAcquisition = false;
  std::uint32_t virtualDataOffset32 = 0;
  std::optional<std::int32_t> numberOfControllers;  // default: controllers.size()
  std::optional<std::int32_t> nextAvailableControllerIndex;  // default: controllers.size()
  std::vector<ControllerFixture> controllers;
  std::int64_t virtualDataOffset = 0;
  std::int64_t blobOffset = 0;
  std::uint32_t blobSize = 0;
  std::array<std::string, 5> userLabels;
  std::string computerName;

  // Stored size of the record (without strings) for a revision.
  static std::size_t RecordSize(int revision);
  std::vector<std::uint8_t> Build() const;
};

// The autosampler record: nothing below revision 36.
struct AutoSamplerFixture {
  int revision = 66;
  std::int32_t trayIndex = 0, vialIndex = 0, vialsPerTray = 0, vialsPerTrayX = 0, vialsPerTrayY = 0, trayShape = 0;
  std::string trayName;
  std::optional<std::int32_t> trayNameCount;  // forces the stored count (damage knob)

  std::vector<std::uint8_t> Build() const;
};

// A sample row in the layout of `revision`.
struct SequenceRowFixture {
  int revision = 66;
  std::int32_t rowRevision = 0, rowNumber = 0, sampleType = 0;
  std::string vialName;  // fixed 4 units
  double injectionVolume = 0, sampleWeight = 0, sampleVolume = 0, istdAmount = 0, dilutionFactor = 0;
  std::string calLevel, sampleName, sampleId, comment;
  std::array<std::string, 5> userTexts;
  std::string inst, method, rawFileName, path, vial, calibFile, barcode;
  std::int32_t barcodeStatus = 0;
  std::array<std::string, 15> extraUserColumns;

  std::vector<std::uint8_t> Build() const;
};

// The embedded instrument-method record.
struct MethodRecordFixture {
  FileHeaderFixture header = [] {
    FileHeaderFixture h;
    h.fileType = 256;
    return h;
  }();
  std::optional<std::int32_t> methodFileSize;  // default: payload.size()
  std::string originalStorageName;
  std::vector<std::pair<std::string, std::string>> descriptions;  // (description, storage name)
  std::optional<std::int32_t> descriptionCount;  // forces the stored count (damage knob)
  std::vector<std::uint8_t> payload;          // the compound file's bytes

  // The descriptions are stored only when the embedded header's revision is 44 or above.
  std::vector<std::uint8_t> Build() const;
};

// The container preamble of a current raw file: header, sample row, autosampler record,
// raw-file information and, when present, the embedded method; then `trailer` bytes.
struct RawFilePreambleFixture {
  FileHeaderFixture header;
  SequenceRowFixture row;
  AutoSamplerFixture autoSampler;
  RawFileInfoFixture info;
  std::optional<MethodRecordFixture> method;
  std::vector<std::uint8_t> trailer;
  bool validChecksum = false;  // store the checksum the loader verifies (revision 50 and above)

  // Offsets of each record in the built file.
  struct Layout {
    std::size_t row = 0, autoSampler = 0, info = 0, method = 0, end = 0;
  };
  std::vector<std::uint8_t> Build(Layout* layout = nullptr) const;
};

// A device's run header in the layout of `revision`: the stored prefix of the 7576-byte
// record (592 bytes and four stored strings below revision 25).
struct RunHeaderFixture {
  std::int16_t revision = 0;  // the record's own revision
  std::int32_t firstSpectrum = 0, lastSpectrum = 0, numStatusLog = 0, numErrorLog = 0;
  // Positions in both stored forms; revisions below 64 read the 32-bit ones.
  std::int32_t spectPos32 = 0, packetPos32 = 0, statusLogPos32 = 0, errorLogPos32 = 0, runHeaderPos32 = 0,
               trailerScanEventsPos32 = 0, trailerExtraPos32 = 0;
  std::int64_t spectPos = 0, packetPos = 0, statusLogPos = 0, errorLogPos = 0, runHeaderPos = 0,
               trailerScanEventsPos = 0, trailerExtraPos = 0;
  double maxIntegIntensity = 0, lowMass = 0, highMass = 0, startTime = 0, endTime = 0;
  std::int32_t maxIntensity = 0;
  std::uint8_t dataDomain = 0;  // Flags byte 0
  std::string instDesc, comment1, comment2;
  bool isInAcquisition = false;
  std::string dataPktFile, spectrumFile, statusLogFile, errorLogFile, instIdFile;
  // The stream names only a file in acquisition fills in.
  std::string scanEventsFile, tuneDataFile, instScanEventsFile, trailerScanEventsFile, trailerHeaderFile,
      trailerExtraFile, statusLogHeaderFile, tuneDataHeaderFile;
  double massResolution = 0, expectedRunTime = 0;
  std::int32_t numTrailerScanEvents = 0, numTrailerExtra = 0, numTuneData = 0;
  ControllerFixture controllerVer4;  // 32-bit offset
  std::int32_t toleranceUnit = 0, filterMassPrecision = 0;
  ControllerFixture controller;
  std::int32_t instrumentType = 0;  // the 4 bytes at 7572

  static std::size_t StoredSize(int fileRevision);
  std::vector<std::uint8_t> Build(int fileRevision) const;
};

// The instrument identity stored after the run header, in the layout of `revision`.
struct InstrumentIdFixture {
  bool isValid = true;
  std::int32_t absorbanceUnit = 0;  // not stored below revision 45
  std::vector<std::string> channelLabels;
  std::optional<std::int32_t> labelCount;  // forces the stored count (damage knob)
  std::string name, model, serialNumber, softwareVersion, hardwareVersion, flags, axisLabelX, axisLabelY;

  std::vector<std::uint8_t> Build(int fileRevision) const;
};

// One device's data block: run header, identity, status log, error log, then `payload`.
struct DeviceFixture {
  std::int32_t type = 0;  // VirtualDeviceTypes
  std::int32_t index = 0;
  RunHeaderFixture runHeader;
  InstrumentIdFixture identity;
  // The stored status and error logs (BuildStatusLog, BuildErrorLog); empty: a log without
  // items and one without entries. The run header's counts say how many records are read.
  std::vector<std::uint8_t> statusLog;
  std::vector<std::uint8_t> errorLog;
  std::vector<std::uint8_t> payload;
  std::optional<std::int64_t> offset;  // forces the controller-table offset (damage knob)

  std::vector<std::uint8_t> Build(int fileRevision) const;
};

// A whole raw file: the preamble, then each device's block, the controller table pointing at
// them (the preamble's own controller list is replaced).
struct RawFileFixture {
  RawFilePreambleFixture preamble;
  std::vector<DeviceFixture> devices;

  struct Layout {
    RawFilePreambleFixture::Layout preamble;
    std::vector<std::size_t> devices;  // offset of each device block
  };
  std::vector<std::uint8_t> Build(Layout* layout = nullptr) const;
};

// The checksum a reader verifies: Adler-32 from 0 over the 1356-byte header with its
// checksum bytes zeroed, continued over at most 10 MiB after the header (zlib as oracle).
std::uint32_t ExpectedFileChecksum(const std::vector<std::uint8_t>& file);
// Stores ExpectedFileChecksum at bytes 148-151.
void StoreFileChecksum(std::vector<std::uint8_t>& file);

// File time of a local wall-clock reading, encoded as if it were UTC.
std::uint64_t FileTimeOf(int year, int month, int day, int hour, int minute, int second, int milliseconds = 0);

}  // namespace VelmorPexton::Testing
