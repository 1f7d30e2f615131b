/*
 * Turns the calls of a mass spectrometer's device writer into byte arrays and passes them to a
 * receiver. PrepareForRun must succeed first: it sends the run's opening data and keeps the packed
 * headers, whose descriptors later turn lists of values into status-log, trailer and tune records.
 * The write operations check for that preparation before anything else, then pack or pass on their
 * arguments and return the receiver's answer. Calls that already hold packed bytes skip the
 * conversion.
 */
#include "writer/channel/BinaryConversionMsWriter.h"

#include <exception>

#include "base/Exceptions.h"
#include "writer/channel/MsDataPacker.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

BinaryConversionMsWriter::BinaryConversionMsWriter(std::shared_ptr<Data::Interfaces::IConvertedMsDataReceiver> receiver)
    : receiver_(std::move(receiver)) {
  // Tests the member, since the parameter has been moved from. A throw here also means the
  // destructor never runs, so Dispose cannot meet a null receiver.
  if (!receiver_) throw Data::ArgumentNullException("receiver");
}

BinaryConversionMsWriter::~BinaryConversionMsWriter() {
  // An exception leaving a destructor would end the process, so failures stop here; callers that
  // need to see one call Dispose themselves first.
  try {
    Dispose();
  } catch (...) {
    // A receiver that fails to close has nobody left to tell.
  }
}

bool BinaryConversionMsWriter::Prepared() {
  if (isPreparedForRun_) return true;
  SetErrorMessage(ErrorMsgNotPrepared);
  return false;
}

bool BinaryConversionMsWriter::PrepareForRun(const Data::Interfaces::IInstrumentDataAccess* instrumentId,
                                             const Data::Interfaces::IMassSpecGenericHeaders* headers,
                                             const Data::Interfaces::IMassSpecRunHeaderInfo* runHeaderInfo,
                                             const Data::Interfaces::IScanEvents* methodScanEvents) {
  try {
    // These throws are caught below, so a missing argument reaches the caller as false with its
    // name in the error text.
    if (!instrumentId) throw Data::ArgumentNullException("instrumentData");
    if (!headers) throw Data::ArgumentNullException("massSpecGenericHeaders");
    if (!runHeaderInfo) throw Data::ArgumentNullException("runHeaderInfo");
    if (!methodScanEvents) throw Data::ArgumentNullException("scanEvents");
    // All packing is done before the receiver is called, so a packing failure sends nothing.
    const MsDataPacker::Bytes identity = MsDataPacker::Pack(*instrumentId);
    MassSpecGenericHeadersData logHeaders = MsDataPacker::Pack(*headers);
    const MsDataPacker::Bytes runHeader = MsDataPacker::Pack(*runHeaderInfo);
    const MsDataPacker::Bytes events = MsDataPacker::Pack(*methodScanEvents);
    // Packs the three headers as one array from the same object that is kept below, so the
    // descriptors used later match what was sent.
    const MsDataPacker::Bytes joined = MsDataPacker::Pack(logHeaders);
    receiver_->ReceivePrepareForRun(identity, joined, runHeader, events);
    // Reached only when the receiver did not throw. A repeated preparation that fails earlier
    // leaves the previous flag and headers in force.
    isPreparedForRun_ = true;
    logHeaders_ = std::move(logHeaders);
    return true;
  } catch (const std::exception& error) {
    SetErrorMessage(error.what());
    SetHasError(true);
    return false;
  }
}

bool BinaryConversionMsWriter::WriteErrorLog(float retentionTime, const std::string& errorLog) {
  if (!Prepared()) return false;
  return receiver_->ReceiveErrorLog(retentionTime, MsDataPacker::GetBytesWithLength(errorLog));
}

bool BinaryConversionMsWriter::WriteStatusLog(float retentionTime, Data::Interfaces::ByteSpan packedValues) {
  if (!Prepared()) return false;
  return receiver_->ReceiveStatusLog(retentionTime, packedValues);
}

bool BinaryConversionMsWriter::WriteStatusLog(float retentionTime, const std::vector<Data::DynamicValue>& values) {
  if (!Prepared()) return false;
  // The descriptors come from the last successful preparation; before one they would be those of a
  // default object, which is why the check above comes first.
  return receiver_->ReceiveStatusLog(retentionTime,
                                     logHeaders_.StatusLogDescriptors().ConvertDataEntryToByteArray(values));
}

bool BinaryConversionMsWriter::WriteTrailerExtraData(const std::vector<Data::DynamicValue>& values) {
  if (!Prepared()) return false;
  // Same route as the status log, but with the trailer descriptors: each kind of record must be
  // converted with its own header.
  return receiver_->ReceiveTrailerExtra(logHeaders_.TrailerExtraDescriptors().ConvertDataEntryToByteArray(values));
}

bool BinaryConversionMsWriter::WriteTrailerExtraData(Data::Interfaces::ByteSpan packedValues) {
  if (!Prepared()) return false;
  return receiver_->ReceiveTrailerExtra(packedValues);
}

bool BinaryConversionMsWriter::WriteTuneData(const std::vector<Data::DynamicValue>& values) {
  if (!Prepared()) return false;
  return receiver_->ReceiveTuneData(logHeaders_.TuneDescriptors().ConvertDataEntryToByteArray(values));
}

bool BinaryConversionMsWriter::WriteTuneData(Data::Interfaces::ByteSpan packedValues) {
  if (!Prepared()) return false;
  return receiver_->ReceiveTuneData(packedValues);
}

bool BinaryConversionMsWriter::WriteInstData(const Data::Interfaces::IMsInstrumentData* instData) {
  if (!Prepared()) return false;
  // Comes after the preparation check, so a null argument gives false before the preparation and
  // an exception after it.
  if (!instData) throw Data::ArgumentNullException("instData");
  return receiver_->ReceiveInstData(MsDataPacker::Pack(*instData));
}

bool BinaryConversionMsWriter::WriteInstData(Data::Interfaces::ByteSpan packetBytes,
                                             Data::SpectrumPacketType packetType) {
  if (!Prepared()) return false;
  // The packet type travels beside the bytes as a 32-bit number, not inside them.
  return receiver_->ReceiveInstData(packetBytes, static_cast<std::int32_t>(packetType));
}

bool BinaryConversionMsWriter::WriteInstScanIndex(const Data::Interfaces::IScanStatisticsAccess& scanStatistics,
                                                  const Data::Interfaces::IScanEvent* trailerScanEvent) {
  if (!Prepared()) return false;
  // Both arrays are complete before the receiver is called, so an event that fails to pack does
  // not leave its statistics sent alone.
  const MsDataPacker::Bytes statistics = MsDataPacker::Pack(scanStatistics);
  const MsDataPacker::Bytes event = trailerScanEvent ? MsDataPacker::Pack(trailerScanEvent) : MsDataPacker::Bytes();
  return receiver_->ReceiveInstScanIndex(statistics, event);
}

void BinaryConversionMsWriter::Dispose() {
  if (disposed_) return;
  // Set before the call, so a receiver that throws while closing is not closed a second time by
  // the destructor.
  disposed_ = true;
  receiver_->Dispose();
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
