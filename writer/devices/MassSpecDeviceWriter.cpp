/*
 * Turns the scans, tune records and trailer records of one mass-spectrometer device into bytes on
 * disk while a run is being acquired. The constructor attaches to the raw file's end and opens the
 * side streams, PrepareForRun writes the headers, and after that scans and records may follow. A
 * scan takes two steps: WritePackets puts its data into the raw file through peakData_, then
 * WriteScanIndex stores a record that says where those bytes lie. The two steps share peakData_,
 * currentScanIndex_ and dataSinceIndex_ under one mutex, and a record without new data before it
 * is refused. Failures gather in DevErrors, which the writing methods consult before they start.
 */
#include "writer/devices/MassSpecDeviceWriter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <limits>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "container/io/WriterHelper.h"
#include "container/shared/BufferInfo.h"
#include "container/shared/FieldNames.h"
#include "data/core/EnumMembers.h"
#include "data/spectra/ScanStatistics.h"
#include "data/spectra/SpectrumPacketType.h"
#include "scans/packets/ProfileIndexPackets.h"
#include "writer/channel/MsDataPacker.h"
#include "writer/channel/SplitHeaders.h"
#include "writer/devices/NanMinMax.h"
#include "writer/records/LogItemWriters.h"
#include "writer/records/RunHeaderExtension.h"
#include "writer/records/ScanEventExtension.h"
#include "writer/records/UvScanIndexExtension.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {
namespace {

using Names = FileIoStructs::FieldNames;
using ScanIndexStruct = FileIoStructs::ScanIndex::ScanIndexStruct;

// A vector of derived pointers does not convert to a vector of interface pointers, so a new one is
// built element by element. The new pointers share ownership with the headers' own items.
std::vector<std::shared_ptr<Data::Interfaces::IHeaderItem>> AsItems(
    const std::vector<std::shared_ptr<Data::Business::HeaderItem>>& items) {
  return {items.begin(), items.end()};
}

std::string NotSupportedText(std::int32_t type) {
  return Data::EnumMemberName(static_cast<Data::SpectrumPacketType>(type)) + " is not supported";
}

constexpr std::size_t ProfileRecordSize = StructWrappers::Packets::ProfileDataPacket64::kSize;

// The low 16 bits of the statistics' packet type, or a not-supported error for the types no
// encoder writes.
std::int32_t SupportedPacketType(const Data::Business::ScanStatistics* statistics) {
  // Both callers reach this inside their try block, before any packet is written, and may
  // therefore dereference the statistics freely once it has returned.
  if (!statistics) throw Data::ArgumentNullException("StatisticsData");
  const std::int32_t type = statistics->PacketType() & 0xFFFF;
  // Refuses by throwing, which is why no result is tested here.
  PeakData::IsSupportedPacketTypes(type);
  return type;
}

// Raises the counter in place and returns the new value, so a field of 4 becomes 5 and 5 is
// returned. The atomic step hands each caller its own number even if the field is raised from two
// threads.
std::int32_t NextCount(std::int32_t& field) { return std::atomic_ref<std::int32_t>(field).fetch_add(1) + 1; }

}  // namespace

// Sets up in a fixed order: mutexes, then streams, then shared blocks, then publication. An error
// at one stage ends the constructor early and stays in DevErrors, so the object exists but its
// later stages are unset.
MassSpecDeviceWriter::MassSpecDeviceWriter(std::int32_t deviceIndex, const std::string& fileName, bool creationFlag,
                                           std::int32_t fileRevision, std::int16_t runHeaderRevision,
                                           std::uint8_t dataDomain)
    : BaseDeviceWriter(Data::Business::Device::MS, deviceIndex, fileName, fileRevision, creationFlag,
                       runHeaderRevision, dataDomain) {
  if (DevErrors.HasError()) return;
  noNamePeakDataMutex_ = Utilities::CreateNoNameMutex();
  noNameScanEventsMutex_ = Utilities::CreateNoNameMutex();
  noNameTrailerExtraDataMutex_ = Utilities::CreateNoNameMutex();
  noNameTuneDataMutex_ = Utilities::CreateNoNameMutex();
  WrittenGenericHeadersFlags = {0, 0, 0};
  // A writer that is not creating the device stops here, with neither streams nor blocks, and
  // scanDataWriter_ stays null.
  if (!(creationFlag && InCreation)) return;
  try {
    auto& record = DeviceRunHeader.Record();
    // Opening for both reading and writing keeps the existing content; output mode alone would
    // truncate the raw file. It also means the file must already exist.
    auto raw = std::make_unique<std::ofstream>(fileName, std::ios::binary | std::ios::in | std::ios::out);
    if (!*raw) throw Data::IOException("Cannot open the raw file for its packets: " + fileName);
    // The stream opens at position 0, so without this seek the packets would overwrite the start
    // of the file.
    raw->seekp(0, std::ios::end);
    // Packets have no temporary file of their own, so the raw file's name stands in this field,
    // and Dispose reads it from there.
    record.DataPktFile = fileName;
    // The name fields passed to these calls are needed again later: Prepare cuts the scan-events
    // file by its name, and Dispose releases the blocks by theirs.
    CreateStream(DataStreamType::SpectrumFile, Names::StreamNameSpectrumFilePostfix, record.SpectrumFile, false, false);
    CreateStream(DataStreamType::ScanEventsFile, Names::MapNameMsScanEventsPostfix, record.ScanEventsFile, true, false);
    CreateStream(DataStreamType::TrailerExtraHeaderFile, Names::MapNameTrailerHeaderPostfix, record.TrailerHeaderFile,
                 false, false);
    CreateStream(DataStreamType::TrailerExtraDataFile, Names::MapNameTrailerExtraPostfix, record.TrailerExtraFile,
                 false, false);
    CreateStream(DataStreamType::TuneDataHeaderFile, Names::MapNameTuneDataHeaderPostfix, record.TuneDataHeaderFile,
                 false, false);
    CreateStream(DataStreamType::TuneDataFile, Names::MapNameTuneDataPostfix, record.TuneDataFile, false, false);
    CreateStream(DataStreamType::TrailerScanEventsFile, Names::MapNameTrailerScanEventPostfix,
                 record.TrailerScanEventsFile, true, false);
    raw->flush();
    dataInitialOffset_ = static_cast<std::int64_t>(raw->tellp());
    // A failed tellp gives -1, which would otherwise become the base of every data offset.
    if (!*raw || dataInitialOffset_ < 0) throw Data::IOException("Cannot find the end of the raw file: " + fileName);
    // The running position and the base both begin at the file's end. With a file of 2000 bytes
    // the first packet lands at 2000, and its scan record stores offset 0.
    peakData_.StartAt(dataInitialOffset_);
    peakData_.SetDataInitialOffset(dataInitialOffset_);
    // The plain pointer is taken before the move, because ownership passes to DataStreamWriters on
    // the next line. It is valid only as long as that entry lives.
    scanDataWriter_ = raw.get();
    DataStreamWriters[static_cast<std::size_t>(DataStreamType::DataPacketFile)] = std::move(raw);
  } catch (const std::exception& error) {
    RecordException(error);
    return;
  }
  peakDataBufferInfo_ = CreateBlock(Names::MapNamePeakDataPostfix, 0);
  scanEventsBufferInfo_ = CreateBlock(Names::MapNameMsScanEventsPostfix, -1);
  scanIndexBufferInfo_ =
      CreateBlock(Names::MapNameScanHeaderPostfix, static_cast<std::int32_t>(ScanIndexStruct::kSize));
  trailerExtraBufferInfo_ = CreateBlock(Names::MapNameTrailerExtraPostfix, 0);
  trailerExtraHeaderBufferInfo_ = CreateBlock(Names::MapNameTrailerHeaderPostfix, 0);
  trailerScanEventsBufferInfo_ = CreateBlock(Names::MapNameTrailerScanEventPostfix, -1);
  tuneDataBufferInfo_ = CreateBlock(Names::MapNameTuneDataPostfix, 0);
  tuneHeaderBufferInfo_ = CreateBlock(Names::MapNameTuneDataHeaderPostfix, 0);
  // Block errors are looked at once, after all the blocks were requested. The device is published
  // only without errors, and its status moves to setup only after publication succeeded.
  if (DevErrors.HasError() || !PublishDevice()) return;
  DeviceAcqStatus.SetDeviceStatus(VirtualDeviceAcquireStatus::DeviceStatusSetup);
}

// A virtual call in a destructor runs this class's own version. If Dispose was called before, this
// call does nothing.
MassSpecDeviceWriter::~MassSpecDeviceWriter() { Dispose(); }

// Writes the method's scan events from objects: the segment count, then for each segment its event
// count and its events. Two segments with 3 and 1 events give 2, 3, three events, 1, one event.
// The lambda captures by reference, which holds because Prepare runs it before returning.
bool MassSpecDeviceWriter::PrepareForRun(const Data::Interfaces::IInstrumentDataAccess* instrumentId,
                                         const Data::Interfaces::IMassSpecGenericHeaders* headers,
                                         const Data::Interfaces::IMassSpecRunHeaderInfo* runHeaderInfo,
                                         const Data::Interfaces::IScanEvents* methodScanEvents) {
  if (!instrumentId) throw Data::ArgumentNullException("instrumentId");
  if (!headers) throw Data::ArgumentNullException("headers");
  if (!runHeaderInfo) throw Data::ArgumentNullException("runHeaderInfo");
  if (!methodScanEvents) throw Data::ArgumentNullException("methodScanEvents");
  return Prepare(*instrumentId, *headers, *runHeaderInfo, [&](std::ostream& stream, DeviceErrors& e) {
    WriterHelper::WriteInt(stream, methodScanEvents->Segments());
    for (int segment = 0; segment < methodScanEvents->Segments(); ++segment) {
      const int count = methodScanEvents->GetEventCount(segment);
      WriterHelper::WriteInt(stream, count);
      for (int i = 0; i < count; ++i) {
        // The first event that fails ends the writing, and Prepare then fails without cutting the
        // stream.
        if (!ScanEventExtension::SaveScanEvent(methodScanEvents->GetEvent(segment, i).get(), stream, e)) return false;
      }
    }
    return true;
  }, true);
}

// Unpacks everything except the scan events into objects and then takes the same path as the
// object overload. The scan events stay packed and are copied byte for byte.
bool MassSpecDeviceWriter::PrepareForRun(std::span<const std::uint8_t> packedInstrumentData,
                                         const Data::Interfaces::IPackedMassSpecHeaders* packedHeaders,
                                         std::span<const std::uint8_t> packedRunHeaderInfo,
                                         std::span<const std::uint8_t> packedMsScanEvents) {
  if (packedInstrumentData.empty()) throw Data::ArgumentNullException("packedInstrumentData");
  if (!packedHeaders) throw Data::ArgumentNullException("packedHeaders");
  if (packedRunHeaderInfo.empty()) throw Data::ArgumentNullException("packedRunHeaderInfo");
  if (packedMsScanEvents.empty()) throw Data::ArgumentNullException("packedMsScanEvents");
  // A writer already in error does not spend time on unpacking, but missing arguments are still
  // thrown first.
  if (DevErrors.HasError()) return false;
  std::shared_ptr<Data::Business::InstrumentData> instrumentId;
  std::shared_ptr<Data::Business::MassSpecGenericHeaders> headers;
  std::shared_ptr<Data::Business::MassSpecRunHeaderInfo> runHeaderInfo;
  try {
    instrumentId = MsDataPacker::UnpackInstrumentData(packedInstrumentData);
    SplitHeaders split;
    split.SetTrailerExtraHeader(packedHeaders->TrailerExtraHeader());
    split.SetStatusLogHeader(packedHeaders->StatusLogHeader());
    split.SetTuneHeader(packedHeaders->TuneHeader());
    headers = MsDataPacker::Unpack(split);
    runHeaderInfo = MsDataPacker::UnpackRunHeader(packedRunHeaderInfo);
  } catch (const Data::Exception& error) {
    // Bytes that do not unpack disable the writer like any other failed write.
    RecordException(error);
    return false;
  }
  return Prepare(*instrumentId, *headers, *runHeaderInfo, [&](std::ostream& stream, DeviceErrors&) {
    stream.write(reinterpret_cast<const char*>(packedMsScanEvents.data()),
                 static_cast<std::streamsize>(packedMsScanEvents.size()));
    // The stream's state is the only sign of a failed write here; Prepare does the flush
    // afterwards.
    return static_cast<bool>(stream);
  }, false);
}

// Runs the steps in order and stops at the first that fails, leaving what was written before it in
// place. methodScanEvents supplies the body of the scan-events stream, and cutScanEvents says
// whether the file ends where that body ends.
bool MassSpecDeviceWriter::Prepare(const Data::Interfaces::IInstrumentDataAccess& instrumentId,
                                   const Data::Interfaces::IMassSpecGenericHeaders& headers,
                                   const Data::Interfaces::IMassSpecRunHeaderInfo& runHeaderInfo,
                                   const StreamWrite& methodScanEvents, bool cutScanEvents) {
  if (!WriteInstrumentInfo(instrumentId)) return false;
  if (!WriteInstExpectedRunTime(runHeaderInfo.ExpectedRunTime())) return false;
  if (!WriteStatusLogHeader(AsItems(headers.StatusLogHeader()))) return false;
  const auto trailerItems = AsItems(headers.TrailerExtraHeader());
  // The descriptors handed over here, like tuneHeader_ below, are what WriteHeaderRecord later
  // measures the data records against.
  if (!WriteGenericHeader(&trailerItems, GenericHeaderWrittenFlag::WrittenTrailerExtraHeader,
                          DataStreamType::TrailerExtraHeaderFile, trailerExtraHeaderBufferInfo_.get(),
                          trailerExtraBufferInfo_.get(), trailerExtraHeader_, 0)) {
    return false;
  }
  const auto tuneItems = AsItems(headers.TuneHeader());
  if (!WriteGenericHeader(&tuneItems, GenericHeaderWrittenFlag::WrittenTuneHeader, DataStreamType::TuneDataHeaderFile,
                          tuneHeaderBufferInfo_.get(), tuneDataBufferInfo_.get(), tuneHeader_, 0)) {
    return false;
  }
  // Lets each value be written a single time, and only while the device can still be set up. The
  // flag is raised before the save, so a save that fails cannot be repeated either.
  const auto once = [&](std::int32_t& flag) {
    if (DevErrors.HasError()) return false;
    if (flag != 0 || !DeviceAcqStatus.CanDeviceBeSetup()) {
      DevErrors.UpdateError(std::string(ErrorMsgDeviceNotReadyOrDataSaved), -1);
      return false;
    }
    flag = 1;
    return true;
  };
  if (!once(writtenMassResolution_) ||
      !RunHeaderExtension::SaveMassResolution(*DeviceRunHeader.View(), runHeaderInfo.MassResolution(), DevErrors)) {
    return false;
  }
  // The record in memory takes the value only after it was saved to the view, so a failed save
  // leaves the record as it was.
  DeviceRunHeader.Record().MassResolution = runHeaderInfo.MassResolution();
  if (!once(writtenFilterMassPrecision_) ||
      !RunHeaderExtension::SaveFilterMassPrecision(*DeviceRunHeader.View(), runHeaderInfo.Precision(), DevErrors)) {
    return false;
  }
  DeviceRunHeader.Record().FilterMassPrecision = runHeaderInfo.Precision();
  if (!WriteInstComments(runHeaderInfo.Comment1(), runHeaderInfo.Comment2())) return false;
  // Events written from objects end the stream; bytes are laid over what it holds, as they came.
  return WriterHelper::CritSec(
      [&](DeviceErrors& e) {
        auto* stream = Stream(DataStreamType::ScanEventsFile);
        if (!stream) return false;
        // Writing begins at the start of the stream, wherever earlier writes left the position.
        stream->seekp(0);
        if (!methodScanEvents(*stream, e)) return false;
        // The file is resized by name below, not through the stream, so buffered bytes must reach
        // it first.
        stream->flush();
        const auto end = static_cast<std::uintmax_t>(stream->tellp());
        // Must stay ahead of the resize: a failed tellp gives -1, which the unsigned cast turns
        // into an enormous length.
        if (!*stream) throw Data::IOException("Cannot write the scan events.");
        // If the file held 500 bytes and the events took 320, it is cut to 320; with packed events
        // it would stay at 500.
        if (cutScanEvents) std::filesystem::resize_file(DeviceRunHeader.Record().ScanEventsFile, end);
        return true;
      },
      DevErrors, noNameScanEventsMutex_);
}

// Converts the scan to packet bytes, writes them, and then stores the index record. The record
// follows only if the packets were written, since it describes their position.
bool MassSpecDeviceWriter::WriteInstData(const Data::Interfaces::IMsInstrumentData* instData) {
  if (!instData) throw Data::ArgumentNullException("instData");
  if (CannotAcquire(ErrorMsgDeviceNotReadyOrFileInError)) return false;
  const auto statistics = instData->StatisticsData();
  try {
    const std::int32_t type = SupportedPacketType(statistics.get());
    std::optional<std::vector<std::uint8_t>> profileIndex;
    // Fills profileIndex as a second result when the scan has profile records; WritePackets hands
    // those to peakData_ apart from the packet bytes.
    const std::vector<std::uint8_t> bytes = PeakData::ConvertRawScanIntoPackets(*instData, profileIndex);
    if (!WritePackets(type, bytes, profileIndex)) return false;
  } catch (const std::exception& error) {
    RecordException(error);
    return false;
  }
  return WriteInstScanIndex(*statistics, instData->EventData().get());
}

// Does the same as the object overload with bytes that are already packed, so nothing is converted
// and only the profile records are measured against their count.
bool MassSpecDeviceWriter::WriteInstData(const Data::Interfaces::IBinaryMsInstrumentData* instData) {
  if (!instData) throw Data::ArgumentNullException("instData");
  if (CannotAcquire(ErrorMsgDeviceNotReadyOrFileInError)) return false;
  const auto statistics = instData->StatisticsData();
  try {
    const std::int32_t type = SupportedPacketType(statistics.get());
    // The count and the records come from outside: the count must be one the records hold
    // before anything is written. Bytes behind the counted records are not read.
    const std::int32_t count = instData->ProfileIndexCount();
    const auto& records = instData->ProfileData();
    // A negative count is taken as 0 here, because the cast to unsigned would make it huge; the
    // next test refuses it. With records of 28 bytes, a count of 3 needs 84: 90 bytes pass and the
    // last 6 are ignored, 80 are refused.
    const std::uint64_t counted = static_cast<std::uint64_t>(std::max(count, 0)) * ProfileRecordSize;
    if (count < 0 || static_cast<std::uint64_t>(records.size()) < counted) {
      throw Data::ArgumentException(fmt::format("{0} profile-index records do not match their {1} bytes.", count,
                                                records.size()),
                                    "ProfileData");
    }
    std::optional<std::vector<std::uint8_t>> profileIndex;
    // With a count of 0 the optional stays empty, and WritePackets skips the index step.
    if (count > 0) profileIndex.emplace(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(counted));
    if (!WritePackets(type, instData->ScanData(), profileIndex)) return false;
  } catch (const std::exception& error) {
    RecordException(error);
    return false;
  }
  return WriteInstScanIndex(*statistics, std::span<const std::uint8_t>(instData->PackedScanEvent()));
}

// Writes packets without an index record. The caller follows with WriteInstScanIndex, whose record
// covers all bytes written since the previous record.
bool MassSpecDeviceWriter::WriteInstData(std::span<const std::uint8_t> packetBytes,
                                         Data::SpectrumPacketType packetType) {
  if (CannotAcquire(ErrorMsgDeviceNotReadyOrFileInError)) return false;
  try {
    // The type is given whole; only the statistics' packet type carries flags above its low
    // 16 bits.
    const auto type = static_cast<std::int32_t>(packetType);
    PeakData::IsSupportedPacketTypes(type);
    return WritePackets(type, packetBytes, std::nullopt);
  } catch (const std::exception& error) {
    RecordException(error);
    return false;
  }
}

// Hands one scan's bytes to peakData_ and notes the packet count for the coming index record. How
// that count is derived depends on the packet type. The whole step holds the peak-data mutex,
// which WriteScanIndex takes too.
bool MassSpecDeviceWriter::WritePackets(std::int32_t packetType, std::span<const std::uint8_t> bytes,
                                        const std::optional<std::vector<std::uint8_t>>& profileIndex) {
  return WriterHelper::CritSec(
      [&](DeviceErrors& e) {
        peakData_.SetPacketType(packetType);
        const auto size = static_cast<std::int32_t>(bytes.size());
        switch (static_cast<Data::SpectrumPacketType>(packetType)) {
          case Data::SpectrumPacketType::LowResolutionSpectrum:
          case Data::SpectrumPacketType::LowResolutionSpectrumType2:
            if (!peakData_.WriteInstData(*scanDataWriter_, bytes, e)) return false;
            // The count is the bytes divided by the 8-byte structure size, so 64 bytes make 8
            // packets.
            currentScanIndex_.NumberPackets = size / lowResDataStructSize_;
            break;
          case Data::SpectrumPacketType::HighResolutionSpectrum:
            if (!peakData_.WriteInstData(*scanDataWriter_, bytes, e)) return false;
            // High-resolution structures take 16 bytes, so the same 64 bytes make 4 packets.
            currentScanIndex_.NumberPackets = size / highResDataStructSize_;
            break;
          case Data::SpectrumPacketType::LowResolutionSpectrumType3:
          case Data::SpectrumPacketType::LowResolutionSpectrumType4:
            // No count is set for these types; NumberPackets keeps its value, which WriteScanIndex
            // resets to 0 after each attempt that gets as far as its lock.
            if (!peakData_.WriteInstData(*scanDataWriter_, bytes, e)) return false;
            break;
          case Data::SpectrumPacketType::LinearTrapCentroid:
          case Data::SpectrumPacketType::LinearTrapProfile:
          case Data::SpectrumPacketType::FtCentroid:
          case Data::SpectrumPacketType::FtProfile:
            if (!peakData_.WriteInstData(*scanDataWriter_, bytes, e)) return false;
            // For these types the count is the size in bytes itself, not a number of structures.
            currentScanIndex_.NumberPackets = size;
            break;
          case Data::SpectrumPacketType::ProfileIndex:
            // These bytes are given to peakData_ as index records, without the raw-file stream.
            // WriteScanIndex calls WriteIndices for them and adds the count it returns.
            peakData_.WriteInstIndex(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), size);
            break;
          default:
            // Refused with a reason, like every other refusal, so the caller sees why.
            e.UpdateError(NotSupportedText(packetType), -1);
            return false;
        }
        if (profileIndex && !profileIndex->empty()) {
          // Replaces the type set at the top of this method, so WriteScanIndex afterwards sees 3
          // and not the scan's own type.
          peakData_.SetPacketType(3);
          peakData_.WriteInstIndex(*profileIndex, static_cast<std::int32_t>(profileIndex->size()));
        }
        // Reached only when the packets were accepted. It allows exactly one index record, as
        // WriteScanIndex clears it again.
        dataSinceIndex_ = true;
        return true;
      },
      DevErrors, noNamePeakDataMutex_);
}

bool MassSpecDeviceWriter::WriteInstScanIndex(const Data::Interfaces::IScanStatisticsAccess& scanStatistics,
                                              const Data::Interfaces::IScanEvent* trailerScanEvent) {
  // The null becomes an empty function, which WriteScanIndex tests to leave out the trailer step.
  if (!trailerScanEvent) return WriteScanIndex(scanStatistics, nullptr);
  return WriteScanIndex(scanStatistics, [&](std::ostream& stream, DeviceErrors& e) {
    return ScanEventExtension::SaveScanEvent(trailerScanEvent, stream, e);
  });
}

bool MassSpecDeviceWriter::WriteInstScanIndex(const Data::Interfaces::IScanStatisticsAccess& scanStatistics,
                                              std::span<const std::uint8_t> trailerScanEvent) {
  if (trailerScanEvent.empty()) return WriteScanIndex(scanStatistics, nullptr);
  return WriteScanIndex(scanStatistics, [&](std::ostream& stream, DeviceErrors&) {
    stream.write(reinterpret_cast<const char*>(trailerScanEvent.data()),
                 static_cast<std::streamsize>(trailerScanEvent.size()));
    stream.flush();
    return static_cast<bool>(stream);
  });
}

// Stores the trailer event if there is one, then the index record, then the updated run header.
// Everything runs under the peak-data mutex, so no packets can be added while the scan's size is
// measured.
bool MassSpecDeviceWriter::WriteScanIndex(const Data::Interfaces::IScanStatisticsAccess& scanStatistics,
                                          const StreamWrite& trailerScanEvent) {
  if (CannotAcquire(ErrorMsgDeviceNotReadyOrFileInError)) return false;
  auto& header = DeviceRunHeader.Record();
  const bool written = WriterHelper::CritSec(
      [&](DeviceErrors& e) {
        if (!dataSinceIndex_) {
          // A record without data of its own would point at the next scan's packets (or past
          // the end of the file), so that a reader decodes the wrong scan under this one.
          e.UpdateError(std::string("A scan index needs its scan's data first: no data was written since the "
                                    "previous scan index."),
                        -1);
          return false;
        }
        // Cleared before the writing starts, so a failure below uses up the data as well: another
        // record needs new packets first.
        dataSinceIndex_ = false;
        if (trailerScanEvent) {
          // The scan-events mutex is taken while the peak-data mutex is held. Code that needs both
          // must keep this order, or two threads could block each other.
          const bool event = WriterHelper::CritSec(
              [&](DeviceErrors& inner) {
                auto* stream = Stream(DataStreamType::TrailerScanEventsFile);
                if (!stream || !trailerScanEvent(*stream, inner)) return false;
                // The event is written before it is counted, so a failed write leaves the number
                // of trailer events unchanged.
                const std::int32_t n = NextCount(header.NumTrailerScanEvents);
                if (!RunHeaderExtension::SaveNumTrailerScanEvents(*DeviceRunHeader.View(), n, inner)) return false;
                trailerScanEventsBufferInfo_->IncrementNumElements();
                ++currentScanIndex_.TrailerOffset;
                return true;
              },
              e, noNameScanEventsMutex_);
          if (!event) return false;
        }
        return WriterHelper::TryCatch(
            [&](DeviceErrors& inner) {
              ScanIndexStruct record = UvScanIndexExtension::ConvertToScanIndex(scanStatistics)->ScanIndexStructInfo();
              if (peakData_.PacketType() == static_cast<std::int32_t>(Data::SpectrumPacketType::ProfileIndex)) {
                // Runs before the size is taken below, so that index bytes written here can count
                // towards this scan. The returned count is added to, not put in place of, the one
                // already noted.
                currentScanIndex_.NumberPackets += peakData_.WriteIndices(*scanDataWriter_).first;
              }
              // The record covers exactly the bytes written for the scan since the last record:
              // a run that is negative, starts before the device's data or does not fit the
              // record would send a reader elsewhere, so it is refused rather than stored.
              const std::int64_t size = peakData_.NextStartOfData() - peakData_.CurrentStartOfData();
              // The offset counts from the device's first packet, not from the start of the file.
              // With the data starting at 2000, this scan at 10000 and the next at 10500, the
              // record gets size 500 and offset 8000.
              const std::int64_t offset = peakData_.CurrentStartOfData() - dataInitialOffset_;
              if (size < 0 || offset < 0 || size > std::numeric_limits<std::int32_t>::max()) {
                throw Data::InvalidOperationException(fmt::format(
                    "The scan index cannot describe the scan's data: {0} bytes at offset {1}.", size, offset));
              }
              record.DataSize = static_cast<std::int32_t>(size);
              record.DataOffset = offset;
              record.NumberPackets = currentScanIndex_.NumberPackets;
              // The count of trailer events becomes a zero-based position: when the event above
              // raised it from 4 to 5, the record stores 4.
              record.TrailerOffset = currentScanIndex_.TrailerOffset - 1;
              const std::int32_t count =
                  header.LastSpectrum >= header.FirstSpectrum ? header.LastSpectrum - header.FirstSpectrum + 1 : 0;
              record.ScanNumber = count + 1;
              // Moves on before the record is saved, so if the save fails, the next record still
              // begins at its own scan's bytes.
              peakData_.SetCurrentStartOfData(peakData_.NextStartOfData());
              auto* stream = Stream(DataStreamType::SpectrumFile);
              if (!stream || !UvScanIndexExtension::Save(record, *stream, inner)) return false;
              header.LowMass = MinOrNaN(header.LowMass, record.LowMass);
              header.HighMass = MaxOrNaN(header.HighMass, record.HighMass);
              header.MaxIntegIntensity = MaxOrNaN(header.MaxIntegIntensity, record.TIC);
              header.StartTime = MinOrNaN(header.StartTime, record.StartTime);
              // The end time also comes from the scan's start time: scans starting at 0.5 and 0.9
              // leave an end time of 0.9, not the end of the last scan.
              header.EndTime = MaxOrNaN(header.EndTime, record.StartTime);
              // Turns the one-based scan number back into a spectrum number. With a first spectrum
              // of 10, scan number 1 gives 10.
              header.LastSpectrum = header.FirstSpectrum - 1 + record.ScanNumber;
              if (!DeviceRunHeader.Save(inner)) return false;
              if (!RunHeaderExtension::SaveScanNum(*DeviceRunHeader.View(), header.LastSpectrum, inner)) return false;
              // Comes last, so the shared count does not include a record whose own save or header
              // save failed.
              scanIndexBufferInfo_->IncrementNumElements();
              return true;
            },
            e);
      },
      DevErrors, noNamePeakDataMutex_);
  // Done after failure too. The profile-index path adds to this number, so a refused scan's count
  // would otherwise be carried into the next record.
  currentScanIndex_.NumberPackets = 0;
  return written;
}

// Shared by trailer-extra and tune data; trailer selects the descriptors, stream, counter, block
// and mutex together. Since records are written as bare bytes, each must have exactly the size its
// header declares.
bool MassSpecDeviceWriter::WriteHeaderRecord(std::span<const std::uint8_t> bytes, bool counted, bool trailer) {
  const auto& descriptors = trailer ? trailerExtraHeader_ : tuneHeader_;
  // A header of 40 bytes refuses a record of 36 and an empty one alike. The size is compared
  // before the lock is taken, so nothing has been written at that point.
  if (static_cast<std::size_t>(descriptors.TotalDataSize()) != bytes.size()) {
    DevErrors.UpdateError(fmt::format("Header size:{0} and input data size:{1} not matching.",
                                      descriptors.TotalDataSize(), bytes.size()),
                          -1);
    return false;
  }
  // Only a header that declares no data gets this far with an empty record; it is a success with
  // nothing to write or count.
  if (bytes.empty()) return true;
  return WriterHelper::CritSec(
      [&](DeviceErrors& e) {
        auto* stream = Stream(trailer ? DataStreamType::TrailerExtraDataFile : DataStreamType::TuneDataFile);
        if (!stream || !GenericDataItemExtension::SaveGenericDataItem(*stream, bytes, e)) return false;
        // An uncounted record leaves its bytes in the stream but changes neither the run header
        // nor the shared block.
        if (!counted) return true;
        auto& record = DeviceRunHeader.Record();
        if (trailer) {
          if (!RunHeaderExtension::SaveNumTrailerExtra(*DeviceRunHeader.View(), NextCount(record.NumTrailerExtra), e)) {
            return false;
          }
          trailerExtraBufferInfo_->IncrementNumElements();
        } else {
          if (!RunHeaderExtension::SaveNumTuneData(*DeviceRunHeader.View(), NextCount(record.NumTuneData), e)) {
            return false;
          }
          tuneDataBufferInfo_->IncrementNumElements();
        }
        return true;
      },
      DevErrors, trailer ? noNameTrailerExtraDataMutex_ : noNameTuneDataMutex_);
}

bool MassSpecDeviceWriter::WriteTrailerExtraData(const std::vector<Data::DynamicValue>& values) {
  if (CannotAcquire(ErrorMsgDeviceNotReadyOrFileInError)) return false;
  try {
    // Converting the values may throw, which is why it happens inside the try. An empty list of
    // values is passed on as uncounted, whatever bytes the conversion gives.
    return WriteHeaderRecord(trailerExtraHeader_.ConvertDataEntryToByteArray(values), !values.empty(), true);
  } catch (const std::exception& error) {
    RecordException(error);
    return false;
  }
}

bool MassSpecDeviceWriter::WriteTrailerExtraData(std::span<const std::uint8_t> packed) {
  if (CannotAcquire(ErrorMsgDeviceNotReadyOrFileInError)) return false;
  // Packed bytes need no conversion, so their size is the only thing compared with the header.
  return WriteHeaderRecord(packed, !packed.empty(), true);
}

bool MassSpecDeviceWriter::WriteTuneData(const std::vector<Data::DynamicValue>& values) {
  if (CannotAcquire(ErrorMsgDeviceNotReadyOrFileInError)) return false;
  try {
    // Uses the tune descriptors for the conversion, the same ones that WriteHeaderRecord then
    // compares the size with.
    return WriteHeaderRecord(tuneHeader_.ConvertDataEntryToByteArray(values), !values.empty(), false);
  } catch (const std::exception& error) {
    RecordException(error);
    return false;
  }
}

bool MassSpecDeviceWriter::WriteTuneData(std::span<const std::uint8_t> packed) {
  if (CannotAcquire(ErrorMsgDeviceNotReadyOrFileInError)) return false;
  return WriteHeaderRecord(packed, !packed.empty(), false);
}

// May be called repeatedly; the flag is set first, so later calls return at once.
void MassSpecDeviceWriter::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  // A copy is taken before the base class is disposed, because the file names in it are still
  // needed for releasing the blocks below.
  const FileIoStructs::RunHeaderStruct record = DeviceRunHeader.Record();
  // The stream behind this pointer belongs to DataStreamWriters in the base class, so the pointer
  // is dropped before the base class is disposed.
  scanDataWriter_ = nullptr;
  BaseDeviceWriter::Dispose();
  // The packets live in the raw file itself, which is never deleted.
  ReleaseBlock(peakDataBufferInfo_, record.DataPktFile, false);
  // Each block is released together with the name of the file its stream was opened on, so the
  // pairs must match those set up in the constructor.
  ReleaseBlock(scanEventsBufferInfo_, record.ScanEventsFile);
  ReleaseBlock(scanIndexBufferInfo_, record.SpectrumFile);
  ReleaseBlock(trailerExtraBufferInfo_, record.TrailerExtraFile);
  ReleaseBlock(trailerExtraHeaderBufferInfo_, record.TrailerHeaderFile);
  ReleaseBlock(trailerScanEventsBufferInfo_, record.TrailerScanEventsFile);
  ReleaseBlock(tuneDataBufferInfo_, record.TuneDataFile);
  ReleaseBlock(tuneHeaderBufferInfo_, record.TuneDataHeaderFile);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
