/*
 * Reads and writes the sample row: a fixed binary part followed by strings in a set order. Load
 * accepts older layouts by comparing the file revision with the thresholds below and filling in
 * fields the file does not have. Both Save overloads write the full current layout, one from a
 * SequenceRow and the other from a list of samples. The field order is therefore spelled out three
 * times here, and a change to one place has to be made in the others.
 */
#include "methods/sequence/SequenceRow.h"

#include <ostream>
#include <vector>

#include "container/io/ReaderExtensionMethods.h"
#include "container/io/WriterHelper.h"
#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {
namespace {

// Each threshold is the first file revision that stores the fields concerned. A revision 41 file,
// for instance, has the vial, calibration file and barcode strings but no extra columns.
constexpr int kFirstRevisionWithVial = 25;
constexpr int kFirstRevisionWithBarcode = 41;
constexpr int kFirstRevisionWithExtraColumns = 58;

}  // namespace

std::int64_t SequenceRow::Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                               int fileRevision) {
  std::int64_t position = dataOffset;
  // Each read moves position past what it took, so the order of these statements is the file
  // layout. Skipping or swapping one would misplace the fields after it.
  rowInformation_ = Readers::ReadStructureExt<FileIoStructs::SeqRowInfoStruct>(viewer, position);
  calLevel_ = Readers::ReadStringExt(viewer, position);
  sampleName_ = Readers::ReadStringExt(viewer, position);
  sampleId_ = Readers::ReadStringExt(viewer, position);
  comment_ = Readers::ReadStringExt(viewer, position);
  for (auto& text : userTexts_) {
    text = Readers::ReadStringExt(viewer, position);
  }
  inst_ = Readers::ReadStringExt(viewer, position);
  method_ = Readers::ReadStringExt(viewer, position);
  rawFileName_ = Readers::ReadStringExt(viewer, position);
  path_ = Readers::ReadStringExt(viewer, position);
  // Older rows have no separate vial string, so the short text in the fixed part serves instead.
  // Fields missing from the file are reset, here and below, so that a row object loaded twice
  // keeps nothing from the first load.
  if (fileRevision < kFirstRevisionWithVial) {
    vial_ = rowInformation_.VialName;
    calibFile_.clear();
  } else {
    vial_ = Readers::ReadStringExt(viewer, position);
    calibFile_ = Readers::ReadStringExt(viewer, position);
  }
  if (fileRevision < kFirstRevisionWithBarcode) {
    barcode_.clear();
    barcodeStatus_ = 0;
  } else {
    barcode_ = Readers::ReadStringExt(viewer, position);
    barcodeStatus_ = Readers::ReadIntExt(viewer, position);
  }
  if (fileRevision < kFirstRevisionWithExtraColumns) {
    extraUserColumns_.fill(std::string());
  } else {
    for (auto& text : extraUserColumns_) {
      text = Readers::ReadStringExt(viewer, position);
    }
  }
  // The size varies with the strings, and the sequence loader adds it to its offset to find the
  // next row.
  return position - dataOffset;
}

bool SequenceRowExtension::Save(const SequenceRow& sequenceRow, std::ostream& writer, DeviceErrors& errors) {
  using Writers::WriterHelper;
  errors.AppendInformataion("Start Save Sequence Row");
  try {
    // The fixed part goes out as the row holds it, including its own revision field and short vial
    // text.
    const std::vector<std::uint8_t> fixed = FileIoStructs::EncodeRecord(sequenceRow.RowInformation());
    WriterHelper::WriteBytes(writer, fixed);
    WriterHelper::StringWrite(writer, sequenceRow.CalLevel());
    WriterHelper::StringWrite(writer, sequenceRow.SampleName());
    WriterHelper::StringWrite(writer, sequenceRow.SampleId());
    WriterHelper::StringWrite(writer, sequenceRow.Comment());
    for (const auto& text : sequenceRow.UserTexts()) {
      WriterHelper::StringWrite(writer, text);
    }
    WriterHelper::StringWrite(writer, sequenceRow.Inst());
    WriterHelper::StringWrite(writer, sequenceRow.Method());
    WriterHelper::StringWrite(writer, sequenceRow.RawFileName());
    WriterHelper::StringWrite(writer, sequenceRow.Path());
    WriterHelper::StringWrite(writer, sequenceRow.Vial());
    WriterHelper::StringWrite(writer, sequenceRow.CalibFile());
    WriterHelper::StringWrite(writer, sequenceRow.Barcode());
    WriterHelper::WriteInt(writer, sequenceRow.BarcodeStatus());
    for (const auto& text : sequenceRow.ExtraUserColumns()) {
      WriterHelper::StringWrite(writer, text);
    }
    writer.flush();
    // A failed stream stays failed, so one test after the flush covers the writes above. The
    // exception is caught below and becomes a recorded error and a false result.
    if (!writer) {
      throw Data::IOException("Cannot write the sequence row.");
    }
    errors.AppendInformataion("End Save Sequence Row");
    return true;
  } catch (const std::exception& e) {
    errors.UpdateError(e);
    return false;
  }
}

bool SequenceRowExtension::Save(const std::vector<std::shared_ptr<Data::Business::SampleInformation>>& samples,
                               std::ostream& writer, DeviceErrors& errors) {
  using Writers::WriterHelper;
  try {
    // The count comes first because the loader reads that many rows after it; an empty list is
    // stored as a plain 0.
    WriterHelper::WriteInt(writer, static_cast<std::int32_t>(samples.size()));
    for (const auto& sample : samples) {
      const Data::Business::SampleInformation empty;
      // A null entry is written as a default sample, which keeps the number of rows equal to the
      // count already written.
      const Data::Business::SampleInformation& row = sample ? *sample : empty;
      FileIoStructs::SeqRowInfoStruct fixed;
      fixed.VialName = row.Vial();
      fixed.InjectionVolume = row.InjectionVolume();
      fixed.SampleWeight = row.SampleWeight();
      fixed.SampleVolume = row.SampleVolume();
      fixed.ISTDAmount = row.IstdAmount();
      fixed.DilutionFactor = row.DilutionFactor();
      // Load does not consult this field when choosing a layout; it compares the revision passed
      // in by its caller.
      fixed.Revision = 0;
      fixed.RowNumber = row.RowNumber();
      fixed.SampleType = static_cast<std::int32_t>(row.SampleType());
      WriterHelper::WriteBytes(writer, FileIoStructs::EncodeRecord(fixed));
      const std::vector<std::string> userText = row.UserText();
      // A sample keeps its user texts in one list, while the row stores them in two places: the
      // first NumberOfUserTexts here and the rest at the end. Indexes past the end of a short list
      // give empty strings, so the number of strings per row stays fixed.
      const auto text = [&](std::size_t i) { return i < userText.size() ? userText[i] : std::string(); };
      WriterHelper::StringWrite(writer, row.CalibrationLevel());
      WriterHelper::StringWrite(writer, row.SampleName());
      WriterHelper::StringWrite(writer, row.SampleId());
      WriterHelper::StringWrite(writer, row.Comment());
      for (std::size_t i = 0; i < Facade::Interfaces::ISequenceRow::NumberOfUserTexts; ++i)
        WriterHelper::StringWrite(writer, text(i));
      WriterHelper::StringWrite(writer, row.InstrumentMethodFile());
      WriterHelper::StringWrite(writer, row.ProcessingMethodFile());
      WriterHelper::StringWrite(writer, row.RawFileName());
      WriterHelper::StringWrite(writer, row.Path());
      // The full vial text, which Load uses from revision 25 on in place of the short one in the
      // fixed part.
      WriterHelper::StringWrite(writer, row.Vial());
      WriterHelper::StringWrite(writer, row.CalibrationFile());
      WriterHelper::StringWrite(writer, row.Barcode());
      WriterHelper::WriteInt(writer, static_cast<std::int32_t>(row.BarcodeStatus()));
      for (std::size_t i = 0; i < Facade::Interfaces::ISequenceRow::NumberOfExtraUserColumns; ++i) {
        // Continues in the same list where the first group stopped, so extra column 0 takes the
        // entry at index NumberOfUserTexts.
        WriterHelper::StringWrite(writer, text(Facade::Interfaces::ISequenceRow::NumberOfUserTexts + i));
      }
      writer.flush();
    }
    // Checked once after the loop, so a failure in any row, or in the count of an empty list, is
    // still noticed.
    if (!writer) throw Data::IOException("Cannot write the sequence rows.");
    return true;
  } catch (const std::exception& e) {
    errors.UpdateError(e);
    return false;
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
