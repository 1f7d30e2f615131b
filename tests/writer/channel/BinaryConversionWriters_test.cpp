// The sending ends of the channel: which calls they refuse before the preparation, and that a
// call they send hands the receiver exactly the packed bytes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/events/ScanEventBuilder.h"
#include "data/events/ScanEventsBuilder.h"
#include "data/records/HeaderItem.h"
#include "data/records/InstrumentData.h"
#include "data/records/MassSpecGenericHeaders.h"
#include "data/records/MassSpecRunHeaderInfo.h"
#include "data/records/MsInstrumentData.h"
#include "data/spectra/AnalogScanIndex.h"
#include "data/spectra/PdaScanIndex.h"
#include "data/spectra/ScanStatistics.h"
#include "data/spectra/UvScanIndex.h"
#include "tests/support/ByteBuilder.h"
#include "tests/writer/AcquiringRawFile.h"
#include "tests/support/SegmentedScanBuilder.h"
#include "writer/channel/BinaryConversionMsWriter.h"
#include "writer/channel/BinaryConversionNonScanningWriters.h"
#include "writer/channel/MsDataPacker.h"
#include "writer/channel/ReceivedDataWriters.h"
#include "writer/channel/ReceivedMsDataWriter.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo::Writers;
namespace I = Corvane::Data::Interfaces;
using Corvane::Data::DynamicValue;
using Corvane::Data::GenericDataTypes;
using Corvane::Data::SpectrumPacketType;
using Corvane::Data::Business::HeaderItem;
using Corvane::Data::Business::InstrumentData;
using Corvane::Data::Business::MassSpecGenericHeaders;
using Corvane::Data::Business::MassSpecRunHeaderInfo;
using Corvane::Data::Business::MsInstrumentData;
using Corvane::Data::Business::Range;
using Corvane::Data::Business::ScanEventBuilder;
using Corvane::Data::Business::ScanEventsBuilder;
using Corvane::Data::Business::ScanStatistics;
using Bytes = std::vector<std::uint8_t>;

// One call a receiver got: its name, its byte arrays and its number (time or packet type).
struct Call {
  std::string name;
  std::vector<Bytes> arrays;
  // Calls that carry no time or packet type leave this at zero, so an expected Call can omit it. A
  // float time or an int32 packet type widens to double without loss.
  double number = 0;
  // The name, each array byte for byte and the number must match exactly. Log times arrive as
  // floats while the expected numbers are written as doubles, so a time has to be exact in both:
  // 1.5 and 2.5 are, 0.1 would not compare equal.
  bool operator==(const Call&) const = default;
};

// GoogleTest prints a Call through this when a comparison fails. It shows the array sizes and not
// their contents, so two calls that differ only in byte values print the same.
std::ostream& operator<<(std::ostream& out, const Call& call) {
  out << call.name << "(" << call.number;
  for (const auto& a : call.arrays) out << ", " << a.size() << " bytes";
  return out << ")";
}

// A span owns nothing, and the tests compare a call after the writer has returned, so the recorder
// needs bytes of its own.
Bytes Copy(std::span<const std::uint8_t> data) { return Bytes(data.begin(), data.end()); }

// Records every call and answers `answer`; `fail` makes the next call throw.
struct Recorder {
  std::vector<Call> calls;
  bool answer = true;
  // Note never resets it: as long as it is true, each call that goes through Note throws.
  bool fail = false;
  // A count and not a flag, so that a second disposal shows up.
  int disposed = 0;
  // The throw comes before the push, so a call that breaks leaves no trace in `calls`. The result
  // is what the receiver hands back to the writer, which lets a test choose between acceptance and
  // refusal through `answer`.
  bool Note(std::string name, std::vector<Bytes> arrays, double number = 0) {
    if (fail) throw std::runtime_error("the receiver broke");
    calls.push_back({std::move(name), std::move(arrays), number});
    return answer;
  }
};

// Passes each data call on to Note under its own name. The two ReceiveInstData overloads share a
// name and are told apart by the number alone: a packed scan leaves it at 0, raw packets bring
// their type.
struct MsReceiver : I::IConvertedMsDataReceiver, Recorder {
  bool ReceivePrepareForRun(I::ByteSpan a, I::ByteSpan b, I::ByteSpan c, I::ByteSpan d) override {
    return Note("ReceivePrepareForRun", {Copy(a), Copy(b), Copy(c), Copy(d)});
  }
  bool ReceiveInstData(I::ByteSpan d) override { return Note("ReceiveInstData", {Copy(d)}); }
  bool ReceiveInstData(I::ByteSpan d, std::int32_t type) override { return Note("ReceiveInstData", {Copy(d)}, type); }
  bool ReceiveStatusLog(float t, I::ByteSpan d) override { return Note("ReceiveStatusLog", {Copy(d)}, t); }
  bool ReceiveTrailerExtra(I::ByteSpan d) override { return Note("ReceiveTrailerExtra", {Copy(d)}); }
  bool ReceiveTuneData(I::ByteSpan d) override { return Note("ReceiveTuneData", {Copy(d)}); }
  bool ReceiveErrorLog(float t, I::ByteSpan d) override { return Note("ReceiveErrorLog", {Copy(d)}, t); }
  bool ReceiveInstScanIndex(I::ByteSpan s, I::ByteSpan e) override {
    return Note("ReceiveInstScanIndex", {Copy(s), Copy(e)});
  }
  // Disposal bypasses Note, so it adds nothing to `calls`, and neither `fail` nor `answer` affects
  // it.
  void Dispose() override { ++disposed; }
};

// Holds the calls that the analog, UV and PDA interfaces have in common. Base is the concrete
// interface, so each receiver derived from this is left with only its scan call to override.
template <class Base>
struct BaseReceiver : Base, Recorder {
  bool ReceiveStatusLog(float t, I::ByteSpan d) override { return Note("ReceiveStatusLog", {Copy(d)}, t); }
  bool ReceiveErrorLog(float t, I::ByteSpan d) override { return Note("ReceiveErrorLog", {Copy(d)}, t); }
  bool ReceiveInstrumentData(I::ByteSpan d) override { return Note("ReceiveInstrumentData", {Copy(d)}); }
  // The run time travels as a plain number, so this Call has no arrays and `arrays.at(0)` would
  // throw on it.
  bool ReceiveExpectedRunTime(double t) override { return Note("ReceiveExpectedRunTime", {}, t); }
  bool ReceiveComments(I::ByteSpan d) override { return Note("ReceiveComments", {Copy(d)}); }
  bool ReceiveStatusLogHeader(I::ByteSpan d) override { return Note("ReceiveStatusLogHeader", {Copy(d)}); }
  void Dispose() override { ++this->disposed; }
};
struct AnalogReceiver : BaseReceiver<I::IConvertedAnalogDataReceiver> {
  bool ReceiveAnalogScan(I::ByteSpan d) override { return Note("ReceiveAnalogScan", {Copy(d)}); }
};
struct UvReceiver : BaseReceiver<I::IConvertedUvDataReceiver> {
  bool ReceiveUvScan(I::ByteSpan d) override { return Note("ReceiveUvScan", {Copy(d)}); }
};
struct PdaReceiver : BaseReceiver<I::IConvertedPdaDataReceiver> {
  bool ReceivePdaScan(I::ByteSpan d) override { return Note("ReceivePdaScan", {Copy(d)}); }
};

// What a mass spectrometer is prepared with.
struct Preparation {
  InstrumentData identity;
  MassSpecGenericHeaders headers;
  MassSpecRunHeaderInfo info;
  ScanEventsBuilder events;
  // The header items fix how many values a log record takes and how wide they are: one double for
  // the status log (8 bytes), one int32 for the trailer (4), a float and a one-byte yes/no for the
  // tune data (5). GatedMsOperations supplies value lists that fit exactly these, so both must
  // change together.
  Preparation() {
    identity.SetName("Orbit");
    identity.SetChannelLabels({"ch"});
    headers.SetStatusLogHeader({std::make_shared<HeaderItem>("Vacuum:", GenericDataTypes::DOUBLE, 2)});
    headers.SetTrailerExtraHeader({std::make_shared<HeaderItem>("Charge:", GenericDataTypes::LONG, 0)});
    headers.SetTuneHeader({std::make_shared<HeaderItem>("Spray:", GenericDataTypes::FLOAT, 1),
                           std::make_shared<HeaderItem>("On:", GenericDataTypes::YESNO, 0)});
    info.SetExpectedRunTime(30);
    info.SetComment1("c1");
    auto event = std::make_shared<ScanEventBuilder>();
    event->AddMassRange(Range(100, 1000));
    events.AddSegment({event});
  }
  // Several tests call this on a temporary Preparation and go on using the writer. That works only
  // as long as the writer keeps none of these pointers past the call.
  bool Run(BinaryConversionMsWriter& writer) const { return writer.PrepareForRun(&identity, &headers, &info, &events); }
};

// One complete scan: a single segment of two points with its statistics and its event. The event
// is needed because packing a whole scan without one is refused.
std::shared_ptr<MsInstrumentData> Scan() {
  auto data = std::make_shared<MsInstrumentData>();
  auto statistics = std::make_shared<ScanStatistics>();
  statistics->SetPacketType(2);
  statistics->SetScanNumber(1);
  data->SetStatisticsData(statistics);
  data->SetScanData(BuildSegmentedScan({{{100, 1}, {101, 2}}}, 0.5));
  auto event = std::make_shared<ScanEventBuilder>();
  event->AddMassRange(Range(100, 1000));
  data->SetEventData(event);
  return data;
}

// Every operation that waits for the preparation, with what it sends once prepared.
struct MsOperation {
  const char* name;
  std::function<bool(BinaryConversionMsWriter&)> call;
  // A function, so that the expected bytes are packed only when a test asks for them; the refusal
  // test runs the calls and never does.
  std::function<Call()> sent;
};

std::vector<MsOperation> GatedMsOperations() {
  // Three bytes fit none of the prepared headers, whose records take 8, 4 and 5 bytes. The sending
  // writer still passes them on as they are; it is the value lists that have to match a header.
  const Bytes record{1, 2, 3};
  // The returned lambdas copy these shared pointers and so keep the scan alive after this function
  // returns.
  const auto scan = Scan();
  const auto event = scan->EventData();
  const auto statistics = scan->StatisticsData();
  return {
      {"error log",
       [](auto& w) {
         // The literal is broken in two because a hex escape takes in all hex digits that follow
         // it: without the break, the "be" after \xBC would become part of the escape.
         return w.WriteErrorLog(1.5f,
                                "Pump \xC3\xBC"
                                "berdruck");
       },
       [] {
         // The expectation uses the packer itself, so it proves which call is made with which
         // packed value, not the layout. MsDataPacker_test.cpp checks the layouts.
         return Call{"ReceiveErrorLog",
                     {MsDataPacker::GetBytesWithLength("Pump \xC3\xBC"
                                                       "berdruck")},
                     1.5};
       }},
      {"status bytes", [=](auto& w) { return w.WriteStatusLog(2.0f, record); },
       [=] {
         return Call{"ReceiveStatusLog", {record}, 2.0};
       }},
      {"status values", [](auto& w) { return w.WriteStatusLog(2.5f, std::vector<DynamicValue>{DynamicValue(1.25)}); },
       [] {
         return Call{"ReceiveStatusLog", {ByteBuilder().F64(1.25).Data()}, 2.5};
       }},
      {"trailer values",
       [](auto& w) { return w.WriteTrailerExtraData(std::vector<DynamicValue>{DynamicValue(std::int32_t{-2})}); },
       [] {
         return Call{"ReceiveTrailerExtra", {ByteBuilder().I32(-2).Data()}};
       }},
      {"trailer bytes", [=](auto& w) { return w.WriteTrailerExtraData(record); },
       [=] {
         return Call{"ReceiveTrailerExtra", {record}};
       }},
      {"tune values",
       [](auto& w) {
         return w.WriteTuneData(std::vector<DynamicValue>{DynamicValue(0.5f), DynamicValue(true)});
       },
       [] {
         // The float takes four bytes and `true` one, in header order and with no count in front.
         return Call{"ReceiveTuneData", {ByteBuilder().F32(0.5f).U8(1).Data()}};
       }},
      {"tune bytes", [=](auto& w) { return w.WriteTuneData(record); },
       [=] {
         return Call{"ReceiveTuneData", {record}};
       }},
      {"scan", [=](auto& w) { return w.WriteInstData(scan.get()); },
       [=] {
         return Call{"ReceiveInstData", {MsDataPacker::Pack(*scan)}};
       }},
      {"packets", [=](auto& w) { return w.WriteInstData(record, SpectrumPacketType::HighResolutionSpectrum); },
       [=] {
         return Call{"ReceiveInstData", {record}, static_cast<double>(SpectrumPacketType::HighResolutionSpectrum)};
       }},
      {"scan index", [=](auto& w) { return w.WriteInstScanIndex(*statistics, event.get()); },
       [=] {
         return Call{"ReceiveInstScanIndex", {MsDataPacker::Pack(*statistics), MsDataPacker::Pack(event.get())}};
       }},
      {"scan index without event", [=](auto& w) { return w.WriteInstScanIndex(*statistics, nullptr); },
       [=] {
         // A missing event is allowed here, unlike in a whole scan. The receiver still gets two
         // arrays, the second of them empty.
         return Call{"ReceiveInstScanIndex", {MsDataPacker::Pack(*statistics), Bytes()}};
       }},
  };
}

TEST(BinaryConversionMsWriterTest, RefusesEveryLogCallBeforeThePreparation) {
  auto receiver = std::make_shared<MsReceiver>();
  BinaryConversionMsWriter writer(receiver);
  for (const auto& op : GatedMsOperations()) {
    // Clearing the message first shows that this call set it and not the one before.
    writer.SetErrorMessage("");
    EXPECT_FALSE(op.call(writer)) << op.name;
    EXPECT_EQ(writer.ErrorMessage(), "Cannot log data before prepare for run") << op.name;
  }
  // A refusal leaves its message but does not count as an error, so callers have to go by the
  // false result and not by HasError.
  EXPECT_FALSE(writer.HasError());
  EXPECT_FALSE(writer.IsPreparedForRun());
  EXPECT_TRUE(receiver->calls.empty());
}

TEST(BinaryConversionMsWriterTest, PreparationSendsThePackedArraysAndAnswersTrueWhateverTheReceiverSays) {
  auto receiver = std::make_shared<MsReceiver>();
  // The writer does not pass this answer on: the preparation counts as done once the receiver has
  // taken the call without throwing.
  receiver->answer = false;
  BinaryConversionMsWriter writer(receiver);
  const Preparation p;
  EXPECT_TRUE(p.Run(writer));
  EXPECT_TRUE(writer.IsPreparedForRun());
  EXPECT_FALSE(writer.HasError());
  ASSERT_EQ(receiver->calls.size(), 1u);
  // The inner Pack turns the three header lists into three blocks; the outer one joins them, each
  // behind its length, into the single array the receiver takes.
  EXPECT_EQ(receiver->calls[0],
            (Call{"ReceivePrepareForRun",
                  {MsDataPacker::Pack(p.identity), MsDataPacker::Pack(MsDataPacker::Pack(p.headers)),
                   MsDataPacker::Pack(p.info), MsDataPacker::Pack(p.events)}}));
}

TEST(BinaryConversionMsWriterTest, OncePreparedEveryCallSendsItsPackedBytesAndAnswersTheReceiver) {
  auto receiver = std::make_shared<MsReceiver>();
  BinaryConversionMsWriter writer(receiver);
  ASSERT_TRUE(Preparation().Run(writer));
  // Both answers are tried because here, unlike in the preparation, the receiver's answer is the
  // writer's result.
  for (const bool answer : {true, false}) {
    receiver->answer = answer;
    for (const auto& op : GatedMsOperations()) {
      // Dropping the earlier calls, the preparation included, lets the size check prove that one
      // operation makes exactly one call.
      receiver->calls.clear();
      EXPECT_EQ(op.call(writer), answer) << op.name;
      ASSERT_EQ(receiver->calls.size(), 1u) << op.name;
      EXPECT_EQ(receiver->calls[0], op.sent()) << op.name;
    }
  }
}

TEST(BinaryConversionMsWriterTest, FailedPreparationKeepsTheWriterUnpreparedAndSaysWhy) {
  auto receiver = std::make_shared<MsReceiver>();
  BinaryConversionMsWriter writer(receiver);
  Preparation p;
  // A null item makes the packing fail before anything is sent, so the receiver sees no call and
  // the message names the header list at fault.
  p.headers.SetTuneHeader({nullptr});
  EXPECT_FALSE(p.Run(writer));
  EXPECT_TRUE(writer.HasError());
  EXPECT_EQ(writer.ErrorMessage(), "invalid TuneHeader");
  EXPECT_FALSE(writer.IsPreparedForRun());
  EXPECT_TRUE(receiver->calls.empty());

  EXPECT_FALSE(writer.PrepareForRun(nullptr, &p.headers, &p.info, &p.events));
  EXPECT_FALSE(writer.IsPreparedForRun());

  // A receiver that throws is a failure too.
  receiver->fail = true;
  // This Preparation is valid, so the failure comes from the receiver alone. Its exception does
  // not reach the caller; the text becomes the writer's message.
  EXPECT_FALSE(Preparation().Run(writer));
  EXPECT_EQ(writer.ErrorMessage(), "the receiver broke");
  EXPECT_FALSE(writer.IsPreparedForRun());
}

TEST(BinaryConversionMsWriterTest, SecondPreparationReplacesTheHeadersOnlyWhenItSucceeds) {
  auto receiver = std::make_shared<MsReceiver>();
  BinaryConversionMsWriter writer(receiver);
  ASSERT_TRUE(Preparation().Run(writer));
  Preparation wider;
  wider.headers.SetStatusLogHeader({std::make_shared<HeaderItem>("a", GenericDataTypes::LONG, 0),
                                    std::make_shared<HeaderItem>("b", GenericDataTypes::LONG, 0)});
  // The null trailer item fails the whole preparation although the new status-log header is valid.
  // Nothing of a failed preparation may take effect, and the earlier successful one stays in
  // force.
  wider.headers.SetTrailerExtraHeader({nullptr});
  EXPECT_FALSE(wider.Run(writer));
  EXPECT_TRUE(writer.IsPreparedForRun());
  // Still the first status-log header: one double.
  EXPECT_TRUE(writer.WriteStatusLog(1.0f, std::vector<DynamicValue>{DynamicValue(2.0)}));
  // An empty header list is valid, so with the null item gone the same object now prepares the
  // writer.
  wider.headers.SetTrailerExtraHeader({});
  ASSERT_TRUE(wider.Run(writer));
  receiver->calls.clear();
  EXPECT_TRUE(writer.WriteStatusLog(
      1.0f, std::vector<DynamicValue>{DynamicValue(std::int32_t{1}), DynamicValue(std::int32_t{2})}));
  // Two int32 values take 8 bytes, as many as the one double of the first header. A size check
  // could not tell the two headers apart; the contents do.
  EXPECT_EQ(receiver->calls.at(0).arrays.at(0), ByteBuilder().I32(1).I32(2).Data());
}

TEST(BinaryConversionMsWriterTest, PackingFailuresReachTheCallerAndSendNothing) {
  auto receiver = std::make_shared<MsReceiver>();
  BinaryConversionMsWriter writer(receiver);
  ASSERT_TRUE(Preparation().Run(writer));
  receiver->calls.clear();
  try {
    // One value for a header of two items. PrepareForRun turns a packing failure into a false
    // result and a message, but the calls after it let the exception through to the caller.
    writer.WriteTuneData(std::vector<DynamicValue>{DynamicValue(0.5f)});
    FAIL() << "a short value list was sent";
  } catch (const Corvane::Data::ArgumentOutOfRangeException& error) {
    EXPECT_STREQ(error.what(), "The number of log entries do not match the header definitions");
  }
  EXPECT_THROW(writer.WriteInstData(static_cast<const I::IMsInstrumentData*>(nullptr)),
               Corvane::Data::ArgumentException);
  auto noEvent = Scan();
  noEvent->SetEventData(nullptr);
  EXPECT_THROW(writer.WriteInstData(noEvent.get()), Corvane::Data::ArgumentException);
  EXPECT_TRUE(receiver->calls.empty());
  EXPECT_FALSE(writer.HasError());
}

TEST(BinaryConversionMsWriterTest, DisposeDisposesTheReceiverOnce) {
  auto receiver = std::make_shared<MsReceiver>();
  {
    BinaryConversionMsWriter writer(receiver);
    writer.Dispose();
    // With the destructor at the end of the block this makes three disposals, of which only the
    // first may reach the receiver.
    writer.Dispose();
    EXPECT_EQ(receiver->disposed, 1);
  }
  EXPECT_EQ(receiver->disposed, 1);
  { BinaryConversionMsWriter dropped(receiver); }
  // A writer that is merely dropped disposes its receiver too. The count rises to 2 because the
  // once-only rule holds for each writer, not for the receiver.
  EXPECT_EQ(receiver->disposed, 2);
  EXPECT_THROW(BinaryConversionMsWriter(nullptr), Corvane::Data::ArgumentNullException);
}

const char* const kNonScanningRefusal =
    "Cannot log data before sending expected run time, instrument info and comments";

// The four preparatory calls of a non-scanning writer, with what each sends.
struct Preparatory {
  const char* name;
  std::function<bool(BinaryConversionNonScanningWriter&)> call;
  Call sent;
};

// The lambdas hold their own copies of `identity` and `items`, so the list stays usable after this
// function returns. LogCallsWaitForAllFourPreparatoryCalls leaves entries out by their position.
std::vector<Preparatory> PreparatoryCalls() {
  InstrumentData identity;
  identity.SetName("Lamp");
  const I::HeaderItemList items{std::make_shared<HeaderItem>("Lamp:", GenericDataTypes::DOUBLE, 1)};
  // Both comments go into one array, back to back: "first" takes a 4-byte count and 10 bytes of
  // UTF-16, the empty second comment 4 bytes, 18 in all.
  Bytes comments = MsDataPacker::GetBytesWithLength("first");
  const Bytes second = MsDataPacker::GetBytesWithLength("");
  comments.insert(comments.end(), second.begin(), second.end());
  return {
      {"comments", [](auto& w) { return w.WriteInstComments("first", ""); }, {"ReceiveComments", {comments}}},
      {"run time", [](auto& w) { return w.WriteInstExpectedRunTime(12.5); }, {"ReceiveExpectedRunTime", {}, 12.5}},
      {"identity", [=](auto& w) { return w.WriteInstrumentInfo(identity); },
       {"ReceiveInstrumentData", {MsDataPacker::Pack(identity)}}},
      {"status-log header", [=](auto& w) { return w.WriteStatusLogHeader(items); },
       {"ReceiveStatusLogHeader", {MsDataPacker::PackHeaderItems(&items)}}},
  };
}

// The three log calls, with what each sends once the writer is prepared.
std::vector<std::pair<std::function<bool(BinaryConversionNonScanningWriter&)>, Call>> LogCalls() {
  // The last entry's double fits the one-item header from PreparatoryCalls. The bytes {9, 9} do
  // not, yet the sending writer passes them on. The channel test leaves them out by their size of
  // 2, so another two-byte entry would be skipped there as well.
  return {
      {[](auto& w) { return w.WriteErrorLog(3.0f, "lamp"); },
       {"ReceiveErrorLog", {MsDataPacker::GetBytesWithLength("lamp")}, 3.0}},
      {[](auto& w) { return w.WriteStatusLog(4.0f, Bytes{9, 9}); }, {"ReceiveStatusLog", {Bytes{9, 9}}, 4.0}},
      {[](auto& w) { return w.WriteStatusLog(5.0f, std::vector<DynamicValue>{DynamicValue(6.5)}); },
       {"ReceiveStatusLog", {ByteBuilder().F64(6.5).Data()}, 5.0}},
  };
}

TEST(BinaryConversionNonScanningWriterTest, LogCallsWaitForAllFourPreparatoryCalls) {
  // Each preparatory call missing in turn, the status-log header included, though the
  // refusal names only the other three.
  const auto preparatory = PreparatoryCalls();
  // The loop includes size() itself: with four calls, 0 to 3 leave one out and 4 leaves none out,
  // the one pass in which the writer must be prepared.
  for (std::size_t missing = 0; missing <= preparatory.size(); ++missing) {
    auto receiver = std::make_shared<UvReceiver>();
    BinaryConversionUvWriter writer(receiver);
    for (std::size_t i = 0; i < preparatory.size(); ++i) {
      if (i != missing) {
        EXPECT_TRUE(preparatory[i].call(writer));
      }
    }
    receiver->calls.clear();
    const bool prepared = missing == preparatory.size();
    EXPECT_EQ(writer.IsPreparedForRun(), prepared);
    for (const auto& [call, sent] : LogCalls()) {
      writer.SetErrorMessage("");
      EXPECT_EQ(call(writer), prepared) << missing;
      if (prepared) {
        ASSERT_EQ(receiver->calls.size(), 1u);
        EXPECT_EQ(receiver->calls.back(), sent);
        receiver->calls.clear();
      } else {
        EXPECT_EQ(writer.ErrorMessage(), kNonScanningRefusal);
        EXPECT_TRUE(receiver->calls.empty());
      }
    }
    EXPECT_FALSE(writer.HasError());
  }
}

TEST(BinaryConversionNonScanningWriterTest, PreparatoryCallsSendTheirBytesAndCountEvenWhenRefused) {
  auto receiver = std::make_shared<AnalogReceiver>();
  receiver->answer = false;
  BinaryConversionAnalogWriter writer(receiver);
  for (const auto& p : PreparatoryCalls()) {
    receiver->calls.clear();
    // The receiver's refusal comes back as the result, yet the call still counts towards the
    // preparation: after four refusals the writer is prepared.
    EXPECT_FALSE(p.call(writer)) << p.name;
    ASSERT_EQ(receiver->calls.size(), 1u) << p.name;
    EXPECT_EQ(receiver->calls[0], p.sent) << p.name;
  }
  EXPECT_TRUE(writer.IsPreparedForRun());
  EXPECT_EQ(writer.Receiver(), writer.AnalogDataReceiver());
}

TEST(BinaryConversionNonScanningWriterTest, ScansAreSentBeforeAnyPreparationInTheirPacketLayouts) {
  const std::vector<double> values{1.5, -2};
  {
    auto receiver = std::make_shared<AnalogReceiver>();
    BinaryConversionAnalogWriter writer(receiver);
    Corvane::Data::Business::AnalogScanIndex index;
    index.SetStartTime(0.1);
    index.SetTIC(-0.5);
    index.SetNumberOfChannels(2);
    // Nothing has been prepared here; only the log calls wait for that. The packet is 20 bytes of
    // header (8 + 8 + 4) and two doubles, 36 bytes.
    EXPECT_TRUE(writer.WriteInstData(&values, &index));
    EXPECT_EQ(receiver->calls.at(0),
              (Call{"ReceiveAnalogScan", {ByteBuilder().F64(0.1).F64(-0.5).I32(2).F64(1.5).F64(-2).Data()}}));
  }
  {
    auto receiver = std::make_shared<UvReceiver>();
    BinaryConversionUvWriter writer(receiver);
    Corvane::Data::Business::UvScanIndex index;
    index.SetStartTime(0.2);
    index.SetTIC(7);
    // One channel, but two values follow: the count is sent as the index states it and is not
    // checked against the number of values.
    index.SetNumberOfChannels(1);
    index.SetFrequency(20);
    index.SetIsUniformTime(true);
    EXPECT_TRUE(writer.WriteInstData(&values, &index));
    EXPECT_EQ(receiver->calls.at(0),
              (Call{"ReceiveUvScan", {ByteBuilder().F64(0.2).F64(7).I32(1).F64(20).U8(1).F64(1.5).F64(-2).Data()}}));
    receiver->answer = false;
    const std::vector<double> none;
    EXPECT_FALSE(writer.WriteInstData(&none, &index));
    // 29 bytes are the header alone: 8 + 8 + 4 + 8 + 1. An empty value list is sent, not refused.
    EXPECT_EQ(receiver->calls.at(1).arrays.at(0).size(), 29u);
  }
  {
    auto receiver = std::make_shared<PdaReceiver>();
    BinaryConversionPdaWriter writer(receiver);
    Corvane::Data::Business::PdaScanIndex index;
    index.SetStartTime(0.3);
    index.SetTIC(8);
    index.SetLongWavelength(800);
    index.SetShortWavelength(200);
    index.SetWavelengthStep(2);
    index.SetAUScale(0.001);
    EXPECT_TRUE(writer.WriteInstData(&values, &index));
    EXPECT_EQ(receiver->calls.at(0),
              (Call{"ReceivePdaScan",
                    {ByteBuilder().F64(0.3).F64(8).F64(800).F64(200).F64(2).F64(0.001).F64(1.5).F64(-2).Data()}}));
    // Null arguments are refused before the receiver is called, so the number of calls stays at 1.
    EXPECT_THROW(writer.WriteInstData(nullptr, &index), Corvane::Data::ArgumentNullException);
    EXPECT_THROW(writer.WriteInstData(&values, nullptr), Corvane::Data::ArgumentNullException);
    EXPECT_EQ(receiver->calls.size(), 1u);
  }
}

TEST(BinaryConversionNonScanningWriterTest, DisposeDisposesTheReceiverOnce) {
  auto receiver = std::make_shared<PdaReceiver>();
  {
    BinaryConversionPdaWriter writer(receiver);
    writer.Dispose();
    writer.Dispose();
  }
  EXPECT_EQ(receiver->disposed, 1);
  EXPECT_THROW(BinaryConversionUvWriter(nullptr), Corvane::Data::ArgumentNullException);
  // A default-constructed writer has no receiver, and the first call that needs one throws.
  // Passing a null receiver to a constructor fails at once instead.
  BinaryConversionNonScanningWriter unwired;
  EXPECT_THROW(unwired.WriteInstExpectedRunTime(1), Corvane::Data::InvalidOperationException);
}

// Both ends of the channel together: every call a sending writer makes is one its receiver
// unpacks and its device writer takes.
TEST(BinaryConversionChannelTest, SentCallsArriveAsDeviceWriterCalls) {
  // Declared first and so destroyed last: the receiving ends attach through its file name, and its
  // destructor deletes the folder that holds the file.
  AcquiringRawFile file;
  auto uvEnd = std::make_shared<ReceivedUvDataWriter>(file.writer->RawFileName(), Corvane::Data::Business::Device::UV,
                                                      Corvane::Data::Business::RawDataDomain::Chromatography);
  auto pdaEnd = std::make_shared<ReceivedPdaDataWriter>(file.writer->RawFileName(),
                                                        Corvane::Data::Business::RawDataDomain::Chromatography);
  BinaryConversionUvWriter uv(uvEnd);
  BinaryConversionPdaWriter pda(pdaEnd);
  for (BinaryConversionNonScanningWriter* writer :
       std::initializer_list<BinaryConversionNonScanningWriter*>{&uv, &pda}) {
    for (const auto& p : PreparatoryCalls()) EXPECT_TRUE(p.call(*writer)) << p.name;
    // Each log call sends one array, so `at(0)` is valid on it. The run-time call, which sends
    // none, is in the preparatory list only.
    for (const auto& [call, sent] : LogCalls()) {
      // Record bytes must fit the status-log header (one double): the two-byte record is left out.
      if (sent.arrays.at(0).size() == 2) continue;
      EXPECT_TRUE(call(*writer)) << sent;
    }
  }
  Corvane::Data::Business::UvScanIndex uvIndex;
  uvIndex.SetNumberOfChannels(2);
  uvIndex.SetIsUniformTime(true);
  uvIndex.SetStartTime(0.1);
  const std::vector<double> two{1, 2};
  EXPECT_TRUE(uv.WriteInstData(&two, &uvIndex));
  Corvane::Data::Business::PdaScanIndex pdaIndex;
  pdaIndex.SetShortWavelength(200);
  // 200 to 202 in steps of 1 gives three wavelengths, which match the three values sent with this
  // index.
  pdaIndex.SetLongWavelength(202);
  pdaIndex.SetWavelengthStep(1);
  pdaIndex.SetStartTime(0.1);
  const std::vector<double> three{5, 6, 7};
  EXPECT_TRUE(pda.WriteInstData(&three, &pdaIndex));
  EXPECT_FALSE(uv.HasError() || pda.HasError());
  uv.Dispose();
  pda.Dispose();
}

TEST(BinaryConversionChannelTest, MassSpectrometerCallsArriveAsDeviceWriterCalls) {
  AcquiringRawFile file;
  auto end = std::make_shared<ReceivedMsDataWriter>(file.writer->RawFileName());
  BinaryConversionMsWriter ms(end);
  ASSERT_TRUE(Preparation().Run(ms)) << ms.ErrorMessage();
  // These names must match those in GatedMsOperations; a name that matches none is skipped without
  // a failure. The raw three-byte records are left out because they do not fit the prepared
  // headers.
  const std::set<std::string> accepted{"error log", "status values", "trailer values", "tune values", "scan"};
  for (const auto& op : GatedMsOperations()) {
    if (accepted.count(op.name) != 0) {
      EXPECT_TRUE(op.call(ms)) << op.name;
    }
  }
  // The device writer refuses a second preparation; the sending writer still answers true.
  EXPECT_FALSE(end->ReceivePrepareForRun(MsDataPacker::Pack(Preparation().identity), Bytes(12, 0),
                                         MsDataPacker::Pack(Preparation().info), Bytes(4, 0)));
  EXPECT_TRUE(Preparation().Run(ms));
  ms.Dispose();
}

}  // namespace
}  // namespace VelmorPexton::Testing
