/*
 * Turns the byte packets of analog, UV and photodiode-array devices back into typed calls on a
 * device writer. The constructors build the concrete writer and hand it to the shared base
 * template, whose methods unpack comments, error texts, instrument data and status-log headers.
 * The three scan methods follow one path: ReceivedScanPacket checks the length and loads the
 * values, the matching scan header decodes the leading bytes into an index, and both go to
 * WriteInstData.
 */
#include "writer/channel/ReceivedDataWriters.h"

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "writer/channel/ChannelScanHeaders.h"
#include "writer/channel/MsDataPacker.h"
#include "writer/devices/PdaDeviceWriter.h"
#include "writer/devices/UvDeviceWriter.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {
namespace {

namespace LE = FileIoStructs::LittleEndian;
// BaseDeviceWriter reads a device index of -1 as a device still to be created, for which it takes
// a controller slot itself.
constexpr std::int32_t NewDevice = -1;
constexpr std::int32_t WrittenRevision = 66;

std::uint8_t DomainByte(Data::Business::RawDataDomain domain) { return static_cast<std::uint8_t>(domain); }

}  // namespace

// `bytes` stays a view of the caller's buffer and must not outlive it, while `values` is a copy.
// The length is compared before the subtraction below, because an unsigned size smaller than the
// header would wrap to a huge value count.
ReceivedScanPacket::ReceivedScanPacket(std::span<const std::uint8_t> data, std::size_t headerSize) : bytes(data) {
  if (data.size() < 8 || data.size() < headerSize) {
    throw Data::ArgumentException("The scan packet is shorter than its header.", "data");
  }
  // A 44-byte packet with a 20-byte header leaves 24 bytes, which are three doubles; 45 bytes
  // would leave 25 and be refused. A packet that ends with its header gives an empty value list.
  const std::size_t valueBytes = data.size() - headerSize;
  if (valueBytes % sizeof(double) != 0) {
    throw Data::ArgumentException("The values of the scan packet are not whole doubles.", "data");
  }
  values = LE::LoadVector<double>(data.data() + headerSize, valueBytes / sizeof(double));
}


template <class Receiver, class Writer>
bool ReceivedNonScanningDataWriter<Receiver, Writer>::ReceiveComments(std::span<const std::uint8_t> data) {
  // The shared `position` carries the second read on from where the first string ended, so the two
  // reads must keep this order.
  std::int32_t position = 0;
  const std::string comment1 = MsDataPacker::UnpackString(data, position);
  const std::string comment2 = MsDataPacker::UnpackString(data, position);
  return writer_->WriteInstComments(comment1, comment2);
}

template <class Receiver, class Writer>
bool ReceivedNonScanningDataWriter<Receiver, Writer>::ReceiveErrorLog(float retentionTime,
                                                                      std::span<const std::uint8_t> data) {
  std::int32_t position = 0;
  return writer_->WriteErrorLog(retentionTime, MsDataPacker::UnpackString(data, position));
}

template <class Receiver, class Writer>
bool ReceivedNonScanningDataWriter<Receiver, Writer>::ReceiveInstrumentData(std::span<const std::uint8_t> data) {
  return writer_->WriteInstrumentInfo(*MsDataPacker::UnpackInstrumentData(data));
}

template <class Receiver, class Writer>
bool ReceivedNonScanningDataWriter<Receiver, Writer>::ReceiveStatusLogHeader(std::span<const std::uint8_t> data) {
  return writer_->WriteStatusLogHeader(MsDataPacker::UnpackHeaderItem(data));
}

// The member templates are defined in this .cpp, so each pair of receiver and writer needs its
// instantiation here; a new device kind without one would fail to link.
template class ReceivedNonScanningDataWriter<Data::Interfaces::IConvertedAnalogDataReceiver,
                                             Data::Interfaces::IAnalogDeviceBinaryWriter>;
template class ReceivedNonScanningDataWriter<Data::Interfaces::IConvertedUvDataReceiver,
                                             Data::Interfaces::IUvDeviceBinaryWriter>;
template class ReceivedNonScanningDataWriter<Data::Interfaces::IConvertedPdaDataReceiver,
                                             Data::Interfaces::IPdaDeviceBinaryWriter>;

// Analog devices go through the same UvDeviceWriter as UV devices, held here through the analog
// writer interface.
ReceivedAnalogDataWriter::ReceivedAnalogDataWriter(const std::string& rawFileName, Data::Business::Device deviceType)
    : ReceivedNonScanningDataWriter(std::make_unique<UvDeviceWriter>(
          deviceType, NewDevice, rawFileName, true, DomainByte(Data::Business::RawDataDomain::MassSpectrometry),
          WrittenRevision)) {}

bool ReceivedAnalogDataWriter::ReceiveAnalogScan(std::span<const std::uint8_t> data) {
  // This has to come before Decode, which gets a bare pointer without a length and relies on kSize
  // bytes being there.
  const ReceivedScanPacket packet(data, AnalogScanHeader::kSize);
  const auto index = AnalogScanHeader::Decode(packet.bytes.data()).Index();
  return writer_->WriteInstData(&packet.values, &index);
}

ReceivedUvDataWriter::ReceivedUvDataWriter(const std::string& rawFileName, Data::Business::Device deviceType,
                                           Data::Business::RawDataDomain domain)
    : ReceivedNonScanningDataWriter(std::make_unique<UvDeviceWriter>(deviceType, NewDevice, rawFileName, true,
                                                                     DomainByte(domain), WrittenRevision)) {}

bool ReceivedUvDataWriter::ReceiveUvScan(std::span<const std::uint8_t> data) {
  const ReceivedScanPacket packet(data, UvScanHeader::kSize);
  const auto index = UvScanHeader::Decode(packet.bytes.data()).Index();
  return writer_->WriteInstData(&packet.values, &index);
}

ReceivedPdaDataWriter::ReceivedPdaDataWriter(const std::string& rawFileName, Data::Business::RawDataDomain domain)
    : ReceivedNonScanningDataWriter(
          std::make_unique<PdaDeviceWriter>(NewDevice, rawFileName, true, DomainByte(domain), WrittenRevision)) {}

bool ReceivedPdaDataWriter::ReceivePdaScan(std::span<const std::uint8_t> data) {
  const ReceivedScanPacket packet(data, PdaScanHeader::kSize);
  const auto index = PdaScanHeader::Decode(packet.bytes.data()).Index();
  return writer_->WriteInstData(&packet.values, &index);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
