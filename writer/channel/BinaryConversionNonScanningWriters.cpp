/*
 * Sends the data of analog, UV and photodiode-array detectors to a receiver as byte arrays. The
 * shared base class handles comments, run time, identity, status-log header and logs, and sets one
 * flag for each of the four preparatory calls; log calls go through only when all four are set, in
 * whatever order they came. The derived writers add the scan call, which has no such check, and
 * keep a typed pointer to the same receiver for it.
 */
#include "writer/channel/BinaryConversionNonScanningWriters.h"

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "writer/channel/ChannelScanHeaders.h"
#include "writer/channel/MsDataPacker.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {
namespace {

namespace LE = FileIoStructs::LittleEndian;
using Bytes = MsDataPacker::Bytes;

// A scan packet: the channel's header made from the scan index, then the values.
template <typename Header, typename Index>
Bytes ScanPacket(const std::vector<double>* values, const Index* index) {
  // Both checks come before the size is computed, since that already reads the values.
  if (!values) throw Data::ArgumentNullException("instData");
  if (!index) throw Data::ArgumentNullException("instDataIndex");
  // Sized once for the header and 8 bytes a value: a UV scan of 3 values takes 29 + 24 = 53 bytes.
  // An empty list gives a packet of the header alone.
  Bytes bytes(Header::kSize + 8 * values->size());
  Header::Of(*index).Encode(bytes.data());
  std::uint8_t* at = bytes.data() + Header::kSize;
  for (const double value : *values) {
    // Stores in little-endian order whatever the host's byte order, as the receiving side expects.
    LE::Store(at, value);
    at += 8;
  }
  return bytes;
}

// Lets the constructors below check the receiver inside their initializer lists, so a null one
// throws before SetReceiver is reached.
template <typename Receiver>
const std::shared_ptr<Receiver>& Required(const std::shared_ptr<Receiver>& receiver) {
  if (!receiver) throw Data::ArgumentNullException("receiver");
  return receiver;
}

}  // namespace

BinaryConversionNonScanningWriter::~BinaryConversionNonScanningWriter() {
  try {
    // The derived part is already destroyed here, typed pointer included; the base's own shared
    // pointer keeps the receiver alive for this call.
    Dispose();
  } catch (...) {
    // A receiver that fails to close has nobody left to tell.
  }
}

Data::Interfaces::IConvertedBaseDataReceiver& BinaryConversionNonScanningWriter::Target() const {
  // The derived constructors always set a receiver, but SetReceiver accepts null, so each use goes
  // through this check.
  if (!receiver_) throw Data::InvalidOperationException("The writer has no receiver.");
  return *receiver_;
}

bool BinaryConversionNonScanningWriter::Prepared() {
  if (IsPreparedForRun()) return true;
  SetErrorMessage(ErrorMsgNotPrepared);
  return false;
}

bool BinaryConversionNonScanningWriter::WriteInstComments(const std::string& comment1, const std::string& comment2) {
  // The texts are packed separately and joined, the first always in front; their lengths let the
  // two be told apart again.
  Bytes bytes = MsDataPacker::GetBytesWithLength(comment1);
  const Bytes second = MsDataPacker::GetBytesWithLength(comment2);
  bytes.insert(bytes.end(), second.begin(), second.end());
  // Set after packing and before sending: a packing failure leaves the flag alone, while a false
  // answer from the receiver does not take it back.
  commentsReceived_ = true;
  return Target().ReceiveComments(bytes);
}

bool BinaryConversionNonScanningWriter::WriteInstExpectedRunTime(double runTime) {
  expectedRunTimeReceived_ = true;
  return Target().ReceiveExpectedRunTime(runTime);
}

bool BinaryConversionNonScanningWriter::WriteInstrumentInfo(const Data::Interfaces::IInstrumentDataAccess& instId) {
  const Bytes bytes = MsDataPacker::Pack(instId);
  instrumentInfoReceived_ = true;
  return Target().ReceiveInstrumentData(bytes);
}

bool BinaryConversionNonScanningWriter::WriteStatusLogHeader(const Data::Interfaces::HeaderItemList& headerItems) {
  // One pass over the items gives both the bytes to send and the descriptors, so the two agree.
  // Sending another header replaces the descriptors used for later values.
  auto [bytes, descriptors] = MsDataPacker::PackHeaderItem(&headerItems);
  statusLogDescriptors_ = std::move(descriptors);
  statusLogHeaderReceived_ = true;
  return Target().ReceiveStatusLogHeader(bytes);
}

bool BinaryConversionNonScanningWriter::WriteErrorLog(float retentionTime, const std::string& errorLog) {
  if (!Prepared()) return false;
  return Target().ReceiveErrorLog(retentionTime, MsDataPacker::GetBytesWithLength(errorLog));
}

bool BinaryConversionNonScanningWriter::WriteStatusLog(float retentionTime, Data::Interfaces::ByteSpan packedValues) {
  if (!Prepared()) return false;
  return Target().ReceiveStatusLog(retentionTime, packedValues);
}

bool BinaryConversionNonScanningWriter::WriteStatusLog(float retentionTime,
                                                       const std::vector<Data::DynamicValue>& values) {
  if (!Prepared()) return false;
  // Converts with the descriptors of the last status-log header; the check above ensures that one
  // has been packed.
  return Target().ReceiveStatusLog(retentionTime, statusLogDescriptors_.ConvertDataEntryToByteArray(values));
}

void BinaryConversionNonScanningWriter::Dispose() {
  // Without a receiver the writer is not marked as disposed, so one set later can still be closed.
  if (disposed_ || !receiver_) return;
  disposed_ = true;
  receiver_->Dispose();
}

BinaryConversionAnalogWriter::BinaryConversionAnalogWriter(
    std::shared_ptr<Data::Interfaces::IConvertedAnalogDataReceiver> receiver)
    : analogDataReceiver_(Required(receiver)) {
  // Both pointers share one receiver: the typed one serves scans, the base one everything else. A
  // later SetReceiver call changes only the base one.
  SetReceiver(analogDataReceiver_);
}

bool BinaryConversionAnalogWriter::WriteInstData(const std::vector<double>* instData,
                                                 const Data::Interfaces::IAnalogScanIndex* instDataIndex) {
  // Checked here because the packer takes references, and the pointers must not be dereferenced
  // while null.
  if (!instData) throw Data::ArgumentNullException("instData");
  if (!instDataIndex) throw Data::ArgumentNullException("instDataIndex");
  return analogDataReceiver_->ReceiveAnalogScan(MsDataPacker::PackMsAnalogScan(*instDataIndex, *instData));
}

BinaryConversionUvWriter::BinaryConversionUvWriter(std::shared_ptr<Data::Interfaces::IConvertedUvDataReceiver> receiver)
    : uvDataReceiver_(Required(receiver)) {
  SetReceiver(uvDataReceiver_);
}

bool BinaryConversionUvWriter::WriteInstData(const std::vector<double>* instData,
                                             const Data::Interfaces::IUvScanIndex* instDataIndex) {
  // The header type chosen here fixes the layout, and the receiving side must decode with the same
  // one.
  return uvDataReceiver_->ReceiveUvScan(ScanPacket<UvScanHeader>(instData, instDataIndex));
}

BinaryConversionPdaWriter::BinaryConversionPdaWriter(
    std::shared_ptr<Data::Interfaces::IConvertedPdaDataReceiver> receiver)
    : pdaDataReceiver_(Required(receiver)) {
  SetReceiver(pdaDataReceiver_);
}

bool BinaryConversionPdaWriter::WriteInstData(const std::vector<double>* instData,
                                              const Data::Interfaces::IPdaScanIndex* instDataIndex) {
  // A scan of 2 values gives 48 + 16 = 64 bytes.
  return pdaDataReceiver_->ReceivePdaScan(ScanPacket<PdaScanHeader>(instData, instDataIndex));
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
