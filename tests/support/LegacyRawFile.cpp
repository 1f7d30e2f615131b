/*
 * Builds the bytes of legacy raw files for tests, field by field through ByteBuilder. Nothing in
 * the output names a field, so the order and width of the writes are the format, and the revision
 * decides which optional fields are present. Build first writes what follows the run header into a
 * separate builder, measures it, and then fills in the positions that the run header stores. Scan
 * headers come next and status records last. A fixture can override several counts and positions,
 * which gives files whose stored numbers disagree with their content.
 */
#include "tests/support/LegacyRawFile.h"

#include <cmath>
#include <stdexcept>

namespace VelmorPexton::Testing {

namespace {

// The count stored for `array`: the true one unless the fixture forces another.
std::int32_t CountOf(const LegacyInstrumentFileFixture& f, const char* array, std::size_t n) {
  // Only the stored number changes; the records written after it stay the same. Forcing "segments"
  // to 5 with one segment writes 5 followed by a single segment. A key that no call asks for is
  // ignored without notice.
  const auto forced = f.forcedCounts.find(array);
  return forced != f.forcedCounts.end() ? forced->second : static_cast<std::int32_t>(n);
}

void InstrumentConfig(ByteBuilder& b, const LegacyInstrumentFileFixture& f, int revision) {
  for (bool inUse : f.channelInUse) b.Bool32(inUse);
  if (revision >= 8) b.I32(0).I32(0).I32(1);  // LC and autosampler direct, detector by contact closure
  // The strings are told apart by position alone, so the empty ones hold their places. The pump
  // model must stay fifth and the autosampler sixth.
  const std::string texts[15] = {"ESI", "LCQ", "", "", f.lcPumpModel, f.autosampler, "", "LCQ", "SN123",
                                 "", "", "", "", "", ""};
  for (const auto& t : texts) b.StoredString(t);
  for (int i = 0; i < 4; ++i) b.StoredString("");
}

void RunInfo(ByteBuilder& b, const LegacyInstrumentFileFixture::Settings& s) {
  // No count is stored for the run times or the solvents, so the number of elements in the fixture
  // is itself part of the layout.
  for (double t : s.runTimes) b.F64(t);
  b.F64(150.0).F64(2.1).StoredString(s.column);
  for (const auto& solvent : s.solvents) b.StoredString(solvent);
}

// Writes the inlet sections back to back, with zeros for the bytes that the fixture does not
// describe. The lists have a count in front and shift whatever follows them, so a reader that
// passes over a list wrongly misreads the later settings.
void InletMethods(ByteBuilder& b, const LegacyInstrumentFileFixture& f) {
  const auto& s = f.settings;
  b.I32(s.gcDetectorTemp).Zeros(20).F64(s.gcStabilizationTime).Zeros(16);  // GC record
  // Only this count can be forced; one row follows in either case.
  b.I32(CountOf(f, "temperature table", 1));                                // a temperature table of one row
  b.F64(s.rampRate).F64(s.rampTime).F64(s.rampHold).I32(s.rampStart).I32(s.rampEnd);
  for (int i = 0; i < 4; ++i) b.I32(0);  // four empty temperature tables
  b.I32(1).I32(7);                      // int list
  b.I32(1).F64(2.5);                    // double list
  b.I32(0);                             // int list
  // The padding is part of the record: 8 + 64 + 2 + 6 makes 80 bytes. A new field here has to take
  // its bytes from a run of zeros.
  b.F64(s.lcRunTime).Zeros(64).I16(s.lcAutoZero).Zeros(6);           // LC record
  b.I32(1).F64(s.gradientTime).F64(s.gradientFlow).I32(0).Zeros(4);  // one gradient row
  b.I32(static_cast<std::int32_t>(s.startPercent.size()));
  for (auto p : s.startPercent) b.I32(p);
  b.I32(1).Zeros(20).I32(s.detectorWavelength);                                      // one detector row
  b.I32(1).Zeros(12).I32(s.eventLine);                                               // one event
  b.Zeros(8).F64(s.injectionVolume).Zeros(40).Zeros(4).I32(s.rinseCycles).Zeros(8);  // autosampler
  b.I32(0).I32(s.probeMaxTemp).I32(0);                    // probe and its empty temperature table
  b.Zeros(8).I32(s.esiPair1).I32(s.esiPair2).Zeros(8);    // inlet pairs
  b.F64(s.syringeFlow).F64(s.syringeDiameter).Zeros(16);  // syringe
  b.Bool32(s.stopPump).I32(s.syringeBrand).I32(s.syringeUnit).Zeros(4);
}

void MsEvent(ByteBuilder& b, const LegacyInstrumentFileFixture& f, const LegacyMethodEventFixture& e, int revision) {
  b.I32(e.polarity).I32(e.scanMode).I32(e.scanType).I32(e.depDataFlag).I32(1).I32(0);
  b.F64(0.5).Bool32(e.useSourceCid).Bool32(e.turbo).F64(35.0);
  b.I32(e.dependentMode).I32(e.largest).F64(1.0);
  // Present from revision 13 on, and placed before the reaction count, so a reader with the wrong
  // revision would take these bytes for the count.
  if (revision >= 13) b.Bool32(false).Zeros(4);
  b.I32(CountOf(f, "reactions", e.reactions.size()));
  for (const auto& r : e.reactions) {
    // The check sits inside the loop, so an event without reactions can still be written for
    // revision 25 or later, while one with a reaction stops the build.
    if (revision >= 25) throw std::logic_error("the builder writes reactions of revisions below 25 only");
    b.F64(r.mass).F64(r.width).F64(r.energy);
  }
  b.I32(CountOf(f, "ranges", e.ranges.size()));
  for (const auto& [low, high] : e.ranges) b.F64(low).F64(high);
}

void Segments(ByteBuilder& b, const LegacyInstrumentFileFixture& f, int revision) {
  b.I32(CountOf(f, "segments", f.segments.size()));
  for (const auto& s : f.segments) {
    b.F64(s.time).I32(0).Zeros(4);
    // One key serves the whole file, so a forced "events" count is stored in each segment alike.
    b.I32(CountOf(f, "events", s.events.size()));
    for (const auto& e : s.events) MsEvent(b, f, e, revision);
    b.StoredString("segment");
  }
}

void MsMethod(ByteBuilder& b, const LegacyInstrumentFileFixture& f, int revision) {
  // This first number tells the reader which of the two layouts follows the dump valve block.
  b.I32(f.qivl ? 1 : 0);
  b.I32(0).Bool32(true).F64(0.5).F64(9.5);  // dump valve
  if (revision >= 11) b.I32(0).I32(0).F64(1000.0);
  if (f.qivl) {
    b.F64(f.totalAcqTime).StoredString("tune.lcq").StoredString("procedure");
    Segments(b, f, revision);
    b.I32(1).F64(3.0).StoredString("x");
    // The qivl layout ends here: it stores two strings before the segments and a short list after
    // them, and it has no reject or precursor lists.
    return;
  }
  b.F64(f.totalAcqTime).F64(20.0).F64(1e5).I32(1).Zeros(4).F64(0.0).I32(2).Zeros(4).F64(35.0).F64(1e5);
  // The extra value of revision 9 stands between the fixed fields and the first list, so it shifts
  // both mass lists.
  if (revision >= 9) b.F64(2.0);
  b.I32(CountOf(f, "rejects", f.rejects.size()));
  for (double m : f.rejects) b.F64(m);
  b.I32(CountOf(f, "precursors", f.precursors.size()));
  for (double m : f.precursors) b.F64(m);
  Segments(b, f, revision);
}

// A stored filter of revisions 14 to 24: 32 bytes, an empty mass list and an empty range list.
void Filter(ByteBuilder& b) { b.Zeros(32).I32(0).I32(0); }

void AxisParm(ByteBuilder& b, const char* title) { b.I32(0).Bool32(false).F64(0.0).StoredString(title); }

void RealTimeSpec(ByteBuilder& b, const LegacyInstrumentFileFixture::Settings& s, int revision) {
  b.I32(s.spectrumStyle).Bool32(false).I32(1);
  AxisParm(b, "m/z");
  AxisParm(b, "Relative Abundance");
  // The third axis has no title but still takes up a full entry.
  AxisParm(b, "");
  Filter(b);
  b.Zeros(24);                               // normalisation
  b.U32(0).U32(s.saturatedColor).Zeros(12);  // colours
  // From revision 39 on, two more colours stand between the colour block and the labels.
  if (revision >= 39) b.U32(s.exceptionColor).U32(0);
  b.Bool32(s.labelMass).Zeros(36);                                                // labels
  b.Zeros(12).Bool32(true).F64(s.backgroundLow).F64(s.backgroundHigh).Zeros(32);  // smoothing, background
  b.Zeros(40);                                                                    // ranges
}

void RealTimeChro(ByteBuilder& b, const LegacyInstrumentFileFixture& f, int revision) {
  const auto& s = f.settings;
  b.Bool32(false).I32(s.chroSplits);
  AxisParm(b, "Time (min)");
  AxisParm(b, "Relative Abundance");
  b.F64(0.0).F64(100.0).I32(0).Bool32(false);  // normalisation, scale not fixed as stored
  b.Bool32(s.labelTime).Zeros(28).F64(0.0).F64(s.labelThreshold);  // labels
  if (revision >= 15) b.Bool32(s.labelArea).Zeros(12);
  b.Zeros(24).I32(s.smoothingPoints).Zeros(4);  // time range and smoothing
  b.Zeros(8).F64(s.elevation).Zeros(16);        // style
  // The count can be forced, but one trace is written whatever it says.
  b.I32(CountOf(f, "chro traces", 1));          // one trace
  b.Bool32(true).I32(s.traceType).I32(1).Zeros(20).U32(s.traceColor).Zeros(4);
  b.I32(1).F64(s.traceRange.first).F64(s.traceRange.second);
  Filter(b);
  // Belongs to the trace and comes after its filter, from revision 25 on.
  if (revision >= 25) b.I32(0);
}

void AuditTrail(ByteBuilder& b, const LegacyInstrumentFileFixture& f) {
  b.I32(CountOf(f, "audit", f.audit.size()));
  for (const auto& e : f.audit) {
    // The two names take fixed fields of 25, whereas the comment is a stored string, so entries
    // differ in length and have to be read in sequence.
    b.U64(e.time.timeStamp).FixedText(e.time.windowsLogin, 25).FixedText(e.time.userName, 25);
    b.I32(e.whatChanged).StoredString(e.comment);
  }
}

// The result is a complete file of its own, with its own header, that Build embeds in the raw
// file. The header and the parts that vary with the revision get the same number, so the optional
// fields match what the header announces.
std::vector<std::uint8_t> InstrumentFile(const LegacyInstrumentFileFixture& f, int revision) {
  ByteBuilder b;
  FileHeaderFixture header;
  header.fileType = 0x20;
  header.fileRev = static_cast<std::uint16_t>(revision);
  b.Bytes(header.Build());
  InstrumentConfig(b, f, revision);
  RunInfo(b, f.settings);
  InletMethods(b, f);
  MsMethod(b, f, revision);
  RealTimeSpec(b, f.settings, revision);
  RealTimeChro(b, f, revision);
  AuditTrail(b, f);
  return b.Take();
}

void Tune(ByteBuilder& b, const LegacyTuneFixture& t) {
  for (double v : t.values) b.F64(v);
  b.I32(t.sourceType).I32(t.polarity);
  for (auto v : t.microScans) b.I32(v);
  for (auto v : t.agcTargets) b.F64(v);
  b.F64(t.maxIonTime).F64(t.ionTime).I32(0).Bool32(true);
  // Writes 13 unequal pairs, from 1.0 with zero up to 13.0 with -6.0, so a read that is off by one
  // pair gives a visibly different value.
  for (int i = 0; i < 13; ++i) b.F64(1.0 + i).F64(-0.5 * i);
  b.I32(static_cast<std::int32_t>(t.tubeCalVoltages.size()));
  for (double v : t.tubeCalVoltages) b.F64(v);
}

// Low-resolution centroids: flag byte, 24-bit intensity, 16-bit integral and fractional mass.
void Packet(ByteBuilder& b, const LegacyScanFixture& s) {
  for (const auto& [mass, intensity] : s.peaks) {
    const double whole = std::floor(mass);
    // The intensity goes out low byte first: 1000, or 0x3E8, becomes E8 03 00. Bits above the 24th
    // are dropped, so larger intensities do not survive.
    b.U8(0).U8(intensity & 0xFF).U8((intensity >> 8) & 0xFF).U8((intensity >> 16) & 0xFF);
    // The fraction is stored in units of 1/65536: a mass of 300.25 gives 300 and 16384. The whole
    // part has to fit in 16 bits.
    b.U16(static_cast<std::uint16_t>(whole)).U16(static_cast<std::uint16_t>((mass - whole) * 65536.0));
  }
}

// Here dataPos counts from the first packet, not from the start of the file.
void ScanHeader(ByteBuilder& b, const LegacyScanFixture& s, std::uint32_t dataPos) {
  const std::size_t start = b.Size();
  b.F64(s.tic).F32(s.lowMass).F32(s.highMass).I32(0).I32(s.microScans).I32(s.startTime).I32(s.endTime);
  b.U32(s.basePeakIntensity).F32(s.basePeakMass).F32(s.ionTime);
  b.U8(s.scanMode).U8(s.scanRate).U8(s.segment).U8(s.event).F32(s.sourceCid);
  for (auto f : s.flags) b.U8(f);
  for (auto a : s.analog) b.F32(a);
  b.U8(s.chargeState).U8(0).U8(0).U8(0).F32(s.elapsed).I32(s.msn);
  // The stages are stored as one array of ten floats per property rather than as one record per
  // stage. A single stage of mass 500.5 gives 500.5 and nine zeros, then its energy in the next
  // array. Stages beyond the tenth are left out.
  auto stageArray = [&](auto pick) {
    for (std::size_t i = 0; i < 10; ++i) b.F32(i < s.stages.size() ? pick(s.stages[i]) : 0.0f);
  };
  stageArray([](const LegacyScanFixture::Stage& st) { return st.mass; });
  stageArray([](const LegacyScanFixture::Stage& st) { return st.energy; });
  stageArray([](const LegacyScanFixture::Stage&) { return 0.0f; });  // tickle frequency
  stageArray([](const LegacyScanFixture::Stage& st) { return st.width; });
  b.Zeros(16).F32(0).Zeros(8);  // digital inputs, apparent MW, reserved
  b.U32(dataPos).I32(static_cast<std::int32_t>(s.peaks.size()));
  // Build multiplies this constant by the scan count to place the status records, so a header of
  // another length would make that position wrong. Flags or analog values of the wrong number are
  // caught here too.
  if (b.Size() - start != kLegacyScanHeaderSize) throw std::logic_error("scan header size");
}

void Status(ByteBuilder& b, const LegacyStatusFixture& s) {
  const std::size_t start = b.Size();
  b.I32(s.asStatus).I16(s.vialPos).I16(s.injNum);
  b.I32(s.lcStatus).F32(s.lcRunTime).F32(s.lcFlow).F32(s.lcPressure).F32(s.lcTemperature);
  for (auto c : s.composition) b.F32(c);
  b.I32(s.uvStatus).Zeros(8).Zeros(16);
  b.I32(s.syringeStatus).F32(s.syringeFlow).F32(s.syringeVolume).F32(s.syringeDiameter);
  b.F32(s.turboLife).F32(s.turboSpeed).F32(s.turboTemp).F32(s.turboWatts).I32(s.turboStatus);
  b.I32(s.analState).I32(1);
  for (auto v : s.readBacks) b.F32(v);
  b.U32(s.sysStatus).F32(s.retentionTime);
  // Guards the fixed record length, to which the composition and read-back values contribute.
  if (b.Size() - start != kLegacyStatusRecordSize) throw std::logic_error("status record size");
}

}  // namespace

std::vector<std::uint8_t> LegacyRawFileFixture::Build(Layout* layout) const {
  FileHeaderFixture header;
  header.fileRev = static_cast<std::uint16_t>(revision);
  SequenceRowFixture row;
  row.revision = revision;
  row.sampleName = sampleName;
  RawFileInfoFixture info;
  info.revision = revision;
  // The flag and the embedded file depend on the same optional, so they cannot disagree.
  info.isExpMethodPresent = instrumentFile.has_value();
  info.time = acquisitionTime;

  // Everything after the run header, to learn the positions the run header stores.
  ByteBuilder tail;
  tail.Bytes(row.Build()).Bytes(info.Build()).StoredString(statusText);
  if (instrumentFile) tail.Bytes(InstrumentFile(*instrumentFile, revision));
  tail.I32(static_cast<std::int32_t>(tunes.size()));
  for (const auto& t : tunes) Tune(tail, t);
  // Marks where the packets begin in the tail; the offsets stored in the scan headers are measured
  // from here.
  const std::size_t packetsInTail = tail.Size();
  std::vector<std::size_t> packets;
  for (const auto& s : scans) {
    // Taken before the packet is written, so it is the packet's start. A peak takes 8 bytes, so a
    // scan of two peaks puts the next packet 16 bytes further on.
    packets.push_back(tail.Size() - packetsInTail);
    Packet(tail, s);
  }

  RunHeaderFixture run;
  // Scan numbers start at 1; a file without scans stores 0 for the first and, unless overridden, 0
  // for the last.
  run.firstSpectrum = scans.empty() ? 0 : 1;
  run.lastSpectrum = lastSpectrum.value_or(static_cast<std::int32_t>(scans.size()));
  run.numStatusLog = numStatusLog.value_or(static_cast<std::int32_t>(statuses.size()));
  run.startTime = 1.0;
  run.endTime = 2.0;
  run.comment1 = operatorText;
  // This first build serves only to measure the header. The positions are filled in afterwards and
  // the header is built again, which works as long as its size does not depend on their values.
  const std::size_t runHeaderSize = run.Build(revision).size();
  const std::size_t base = FileHeaderFixture::kSize + runHeaderSize;
  const std::size_t spect = base + tail.Size();
  // With 1000 bytes before the tail and a tail of 500, the scan headers start at 1500 and the
  // status records follow three header sizes later for three scans.
  const std::size_t status = spect + scans.size() * kLegacyScanHeaderSize;
  // An override changes only the number in the run header; the data stay where they are, and the
  // layout reports the true position.
  run.spectPos32 = spectPos.value_or(static_cast<std::int32_t>(spect));
  run.statusLogPos32 = statusLogPos.value_or(static_cast<std::int32_t>(status));

  ByteBuilder out;
  out.Bytes(header.Build()).Bytes(run.Build(revision)).Append(tail);
  for (std::size_t i = 0; i < scans.size(); ++i) ScanHeader(out, scans[i], static_cast<std::uint32_t>(packets[i]));
  for (const auto& s : statuses) Status(out, s);
  // The layout is optional. Its positions count from the start of the file, except packets, which
  // count from packetStart.
  if (layout) {
    layout->runHeader = FileHeaderFixture::kSize;
    layout->packetStart = base + packetsInTail;
    layout->spectPos = spect;
    layout->statusLogPos = status;
    layout->end = out.Size();
    layout->packets = packets;
  }
  return out.Take();
}

// Returns a fixture and not bytes, so a test can alter single fields before it calls Build.
LegacyRawFileFixture ExampleLegacyFile(bool withInstrumentFile) {
  LegacyRawFileFixture f;
  if (withInstrumentFile) {
    LegacyInstrumentFileFixture inst;
    inst.audit = {{{133485000000000000ULL, "lab\\ana", "Ana"}, 3, "Method changed"},
                  {{133485000100000000ULL, "lab\\ben", "Ben"}, 5, "Tune adjusted"}};
    LegacyMethodEventFixture ms2;
    ms2.scanMode = 1;
    ms2.polarity = 0;
    ms2.reactions = {{500.5, 2.0, 35.0}};
    inst.segments = {{1.0, {LegacyMethodEventFixture{}, ms2}}};
    f.instrumentFile = inst;
  }
  LegacyTuneFixture tune;
  for (std::size_t i = 0; i < tune.values.size(); ++i) tune.values[i] = 10.0 * (i + 1);
  // Replaces the 150.0 that the loop put here; the other slots keep distinct multiples of 10,
  // which shows up a value read from the wrong slot.
  tune.values[14] = 1.0;  // centroid data
  tune.tubeCalVoltages = {1.5, 2.5};
  f.tunes = {tune};

  LegacyScanFixture full;
  // Starts as a copy of the first scan, so fields not set below have the same values in both.
  LegacyScanFixture ms2 = full;
  ms2.startTime = 630000;
  ms2.scanMode = 10;
  ms2.event = 2;
  ms2.msn = 2;
  ms2.stages = {{500.5f, 35.0f, 2.0f}};
  ms2.flags = {0x10, 0x00, 0, 0, 0, 0, 0x81, 0};  // negative, averaged, background subtracted
  ms2.analog = {0.0f, 0.5f, 0.0f, 0.0f};
  ms2.peaks = {{300.25, 42}, {450.0, 7}};
  // Equals the sum of the two peak intensities, 42 + 7; the third scan likewise has 1000 for its
  // single peak.
  ms2.tic = 49.0;
  LegacyScanFixture third = full;
  third.startTime = 660000;
  third.peaks = {{250.0, 1000}};
  third.tic = 1000.0;
  f.scans = {full, ms2, third};

  LegacyStatusFixture first;
  first.asStatus = 2;
  first.vialPos = 7;
  first.injNum = 1;
  first.lcStatus = 3;
  first.lcRunTime = 1.5f;
  first.lcFlow = 0.2f;
  first.lcPressure = 1500.0f;
  first.lcTemperature = 30.0f;
  first.composition = {50, 30, 20, 0};
  first.turboSpeed = 60.0f;
  first.syringeVolume = 0.25f;
  first.readBacks[22] = 4.5f;                            // source voltage
  // The bits travel as a number in a float field: 512 + 64 + 1 is 577, which a float holds
  // exactly.
  first.readBacks[2] = static_cast<float>((1 << 9) | (1 << 6) | 1);  // vacuum bit, load, ready in
  first.sysStatus = 0x11;                                // "On" in the low nibble
  first.retentionTime = 1.0f;
  // Copies the first record, so the two differ in just the three fields set below.
  LegacyStatusFixture second = first;
  second.lcStatus = 8;  // beyond the table
  second.readBacks[22] = 4.6f;
  second.retentionTime = 1.1f;
  f.statuses = {first, second};
  return f;
}

}  // namespace VelmorPexton::Testing
