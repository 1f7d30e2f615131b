// Opening, closing and device selection, the file's state, and the descriptive values of the
// file, its sample, autosampler, instrument and instrument methods.
#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "capi/NativeApi.h"
#include "capi/NativeGuard.h"
#include "platform/Culture.h"
#include "platform/LocalTimeZone.h"

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Corvane::Mirevo::NativeGuard;
using VelmorPexton::Corvane::Data::Business::Device;
using VelmorPexton::Corvane::Data::Business::InstrumentData;
using VelmorPexton::Corvane::Data::Business::SampleInformation;
using VelmorPexton::Corvane::Data::Interfaces::IAutoSamplerInformation;
using VelmorPexton::Corvane::Data::Interfaces::IFileHeader;
using VelmorPexton::Corvane::Data::Interfaces::IRawDataPlus;
using VelmorPexton::Corvane::Data::Interfaces::IRunHeaderAccess;
namespace Platform = VelmorPexton::Platform;

namespace {

// ISO 8601 with seven fractional digits and the local zone's offset: stored stamps are the
// writer's local wall-clock time.
std::string RoundTripText(const Platform::LocalDateTime& t) {
  // Each field is padded with zeros to a fixed width. Ticks are printed as the seven fractional
  // digits, so one tick is 100 ns: 500000 ticks at 09:07:02 give "09:07:02.0500000". The padding
  // matters, since without it the same value would read as .500000, half a second.
  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}", t.Year, t.Month, t.Day, t.Hour,
                                 t.Minute, t.Second, t.Ticks);
  // When no offset can be found for the stamp, the text ends after the fraction, with neither an
  // offset nor a "Z".
  if (auto offset = Platform::LocalUtcOffsetSeconds(t)) {
    // The sign is taken off first and written once in front; otherwise both the hours and the
    // minutes of a negative offset would carry their own. An offset of -12600 seconds becomes 210
    // minutes and prints as "-03:30". Seconds beyond a whole minute are dropped.
    const std::int32_t minutes = (*offset < 0 ? -*offset : *offset) / 60;
    text += fmt::format("{}{:02}:{:02}", *offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
  }
  return text;
}

// Run-header and file-header scalars: silent on an unknown handle, the fallback without a
// line when the record is missing, a line naming the C function on failure.
template <class R, class Read>
R RunHeaderValue(int handle, const char* cName, R fallback, Read read) noexcept {
  // One fallback serves a bad handle, a missing header and a failure, so a caller can tell these
  // from a stored value only if the fallback is a value the header cannot hold.
  return Call<R>(handle, nullptr, fallback, fallback, ErrorLine{cName}, [&](FileState& s) -> R {
    auto header = Raw(s).RunHeader();
    return header ? read(*header) : fallback;
  });
}
template <class Read>
int FileHeaderValue(int handle, const char* cName, Read read) noexcept {
  // Works as RunHeaderValue does, with -1 as the fixed fallback.
  return Call<int>(handle, nullptr, -1, -1, ErrorLine{cName}, [&](FileState& s) -> int {
    auto header = Raw(s).FileHeader();
    return header ? read(*header) : -1;
  });
}

// Cut-to-fit texts without a failure line of their own.
template <class Read>
int PlainText(int handle, const char* name, char* buffer, int size, Read read) noexcept {
  // The answer is what CutToFit returns. `read` gets the open raw file and only has to produce the
  // text, so the helpers below differ just in the record they fetch and in what they do when it is
  // missing.
  return Plain<int>(handle, name, -1, [&](FileState& s) { return TextCopy::CutToFit(read(Raw(s)), buffer, size); });
}
template <class Read>
int FileHeaderText(int handle, const char* name, char* buffer, int size, Read read) noexcept {
  // A missing file header becomes an empty text that is still copied to the buffer, so it is not
  // reported as -1. The local `header` keeps the record while `read` uses it.
  return PlainText(handle, name, buffer, size, [&](IRawDataPlus& raw) {
    auto header = raw.FileHeader();
    return header ? read(*header) : std::string();
  });
}
// A missing instrument record reads as empty text and 0.
template <class Read>
int InstrumentText(int handle, const char* name, char* buffer, int size, Read read) noexcept {
  return PlainText(handle, name, buffer, size, [&](IRawDataPlus& raw) {
    auto data = raw.GetInstrumentData();
    return data ? read(*data) : std::string();
  });
}
template <class Read>
int InstrumentValue(int handle, const char* name, Read read) noexcept {
  // The cast turns flags into 0 or 1 and enumeration values into their numbers. -1 is kept for a
  // call that could not be answered, apart from the 0 of a missing record.
  return Plain<int>(handle, name, -1, [&](FileState& s) -> int {
    auto data = Raw(s).GetInstrumentData();
    return data ? static_cast<int>(read(*data)) : 0;
  });
}

// Returns a reference into the sample that `holder` owns. The caller supplies the holder and must
// keep it as long as it uses the reference; with a pointer local to this function the reference
// could dangle on return.
SampleInformation& SampleOf(FileState& s, std::shared_ptr<SampleInformation>& holder) {
  holder = Raw(s).SampleInformation();
  return Require(holder);
}
// A sample text: a missing sample reads as the empty text.
template <class Read>
int SampleText(int handle, const char* name, char* buffer, int size, Read read) noexcept {
  return PlainText(handle, name, buffer, size, [&](IRawDataPlus& raw) {
    auto sample = raw.SampleInformation();
    return sample ? read(*sample) : std::string();
  });
}
// Whole-or-nothing sample texts: a missing sample is -1 like a text that does not fit.
template <class Read>
int SampleWholeText(int handle, const char* name, char* buffer, int size, Read read) noexcept {
  return Call<int>(handle, name, -1, -1, ErrorLine{name}, [&](FileState& s) -> int {
    auto sample = Raw(s).SampleInformation();
    // Returned rather than thrown, so a missing sample writes no failure line.
    if (!sample) return -1;
    return TextCopy::WholeOrNothing(read(*sample), buffer, size);
  });
}
template <class R, class Read>
R SampleValue(int handle, const char* name, R fallback, Read read) noexcept {
  // Unlike the text helpers, this one does not test for a missing sample itself but leaves that to
  // Require in SampleOf. The fallback is the answer both for a bad handle and for a failure.
  return Call<R>(handle, name, fallback, fallback, ErrorLine{name}, [&](FileState& s) -> R {
    std::shared_ptr<SampleInformation> holder;
    return static_cast<R>(read(SampleOf(s, holder)));
  });
}

template <class Read>
int AutoSamplerValue(int handle, const char* name, const char* head, int fallback, Read read) noexcept {
  // `name` and `head` are separate because the failure line also states the fallback, which the
  // macro below adds to the text. The information is fetched, read and converted in one
  // expression, so a pointer returned by value lives until `read` is done; splitting it would need
  // a local to hold that pointer.
  return Call<int>(handle, name, fallback, fallback, ErrorLine{head}, [&](FileState& s) -> int {
    return static_cast<int>(read(Require(Raw(s).AutoSamplerInformation())));
  });
}

}  // namespace

// Opening, closing, selection and state.

VELMOR_C_EXPORT int open_raw_file(const char* path) { return NativeApi::Open(path); }

// There is no return value to carry a failure, so it is only written as a line. The catch keeps
// exceptions from crossing into C callers.
VELMOR_C_EXPORT void close_raw_file(int handle) {
  try {
    NativeApi::Close(handle);
  } catch (...) {
    NativeLines::Exception("CloseRawFile", std::current_exception());
  }
}

// Chooses the device that the instrument functions below answer for, so it has to be called before
// them. It returns nothing, and a caller cannot see from the call itself that the selection
// failed. It does without Call because failures are treated in two ways here: a null reference is
// dropped silently, any other failure is written as an ignored one.
VELMOR_C_EXPORT void select_instrument(int handle, int device_type, int device_number) {
  std::shared_ptr<FileState> state;
  try {
    // The shared pointer is held for the whole call, so the state stays alive until the selection
    // is done.
    state = NativeApi::Find(handle);
    if (!state) {
      NativeLines::BadHandle("SelectInstrument");
      return;
    }
    Raw(*state).SelectInstrument(static_cast<Device>(device_type), device_number);
  } catch (...) {
    // Taken once, since the same exception is first classified and then perhaps printed.
    const auto failure = std::current_exception();
    if (!NativeLines::IsNullReference(failure)) NativeLines::Exception("SelectInstrument (ignored)", failure);
  }
}

// The pointer is tested directly instead of going through Raw, so a state without a file simply
// answers 0.
VELMOR_C_EXPORT int is_open(int handle) {
  return Plain<int>(handle, "IsOpen", 0, [](FileState& s) { return s.RawFile && s.RawFile->IsOpen() ? 1 : 0; });
}
// The opposite default to is_open: an unknown handle or a state without a file answers 1, so a
// caller that checks only this function still sees an error.
VELMOR_C_EXPORT int is_error(int handle) {
  return Plain<int>(handle, "IsError", 1, [](FileState& s) { return !s.RawFile || s.RawFile->IsError() ? 1 : 0; });
}
VELMOR_C_EXPORT int in_acquisition(int handle) {
  return Plain<int>(handle, "InAcquisition", 0, [](FileState& s) { return Raw(s).InAcquisition() ? 1 : 0; });
}
// 0 is also the fallback, so a bad handle looks the same as a file without MS data.
VELMOR_C_EXPORT int has_ms_data(int handle) {
  return Plain<int>(handle, "HasMsData", 0,
                    [](FileState& s) { return Raw(s).GetInstrumentCountOfType(Device::MS) != 0 ? 1 : 0; });
}
// The fallback is -1 because 0 is a possible count.
VELMOR_C_EXPORT int get_instrument_count(int handle) {
  return Plain<int>(handle, "GetInstrumentCount", -1, [](FileState& s) { return Raw(s).InstrumentCount(); });
}
VELMOR_C_EXPORT int get_instrument_count_of_type(int handle, int device_type) {
  return Plain<int>(handle, "GetInstrumentCountOfType", -1,
                    [&](FileState& s) { return Raw(s).GetInstrumentCountOfType(static_cast<Device>(device_type)); });
}
// Answers from the count kept in the state, without asking the reader. Unlike the two counts
// above, a bad handle gives 0 and no line, so 0 does not prove that the file has no methods.
VELMOR_C_EXPORT int get_instrument_method_count(int handle) {
  return Call<int>(handle, nullptr, 0, 0, ErrorLine{"GetInstrumentMethodCount"},
                   [](FileState& s) { return s.CachedMethodCount; });
}

// Run header, file header and tune data.

#define VELMOR_RUN_HEADER(ret, name, fallback, Member)                                               \
  VELMOR_C_EXPORT ret name(int handle) {                                                             \
    return RunHeaderValue<ret>(handle, #name, fallback, [](IRunHeaderAccess& h) { return h.Member(); }); \
  }
// The C name doubles as the text of the failure line, and the last argument is the header method
// to read. Scan numbers and times fall back to -1. The others fall back to 0, where a stored 0 and
// a missing header look alike.
VELMOR_RUN_HEADER(int, get_first_scan, -1, FirstSpectrum)
VELMOR_RUN_HEADER(int, get_last_scan, -1, LastSpectrum)
VELMOR_RUN_HEADER(double, get_start_time, -1.0, StartTime)
VELMOR_RUN_HEADER(double, get_end_time, -1.0, EndTime)
VELMOR_RUN_HEADER(double, get_mass_resolution, 0.0, MassResolution)
VELMOR_RUN_HEADER(double, get_expected_runtime, 0.0, ExpectedRuntime)
VELMOR_RUN_HEADER(double, get_max_integrated_intensity, 0.0, MaxIntegratedIntensity)
VELMOR_RUN_HEADER(int, get_max_intensity, 0, MaxIntensity)
VELMOR_RUN_HEADER(double, get_low_mass, 0.0, LowMass)
VELMOR_RUN_HEADER(double, get_high_mass, 0.0, HighMass)
#undef VELMOR_RUN_HEADER

VELMOR_C_EXPORT int get_tune_data_count(int handle) {
  // Silent on a bad handle, like the header values; -1 keeps that case apart from a file with 0
  // tune records.
  return Call<int>(handle, nullptr, -1, -1, ErrorLine{"get_tune_data_count"},
                   [](FileState& s) { return Raw(s).GetTuneDataCount(); });
}

// Defines one C function per file-header number; the fallback of -1 comes from FileHeaderValue, so
// it is not an argument here.
#define VELMOR_FILE_HEADER(name, Member) \
  VELMOR_C_EXPORT int name(int handle) { \
    return FileHeaderValue(handle, #name, [](IFileHeader& h) { return h.Member(); }); \
  }
VELMOR_FILE_HEADER(get_number_of_times_calibrated, NumberOfTimesCalibrated)
VELMOR_FILE_HEADER(get_number_of_times_modified, NumberOfTimesModified)
VELMOR_FILE_HEADER(get_revision, Revision)
#undef VELMOR_FILE_HEADER

// Texts of the file.

VELMOR_C_EXPORT int get_file_name(int handle, char* buffer, int buffer_size) {
  return PlainText(handle, "GetFileName", buffer, buffer_size, [](IRawDataPlus& r) { return r.FileName(); });
}
VELMOR_C_EXPORT int get_path(int handle, char* buffer, int buffer_size) {
  return PlainText(handle, "GetPath", buffer, buffer_size, [](IRawDataPlus& r) { return r.Path(); });
}
// The fixed format of RoundTripText, whatever the current culture, so this text can be parsed the
// same way everywhere.
VELMOR_C_EXPORT int get_creation_date(int handle, char* buffer, int buffer_size) {
  return PlainText(handle, "GetCreationDate", buffer, buffer_size,
                   [](IRawDataPlus& r) { return RoundTripText(r.CreationDate()); });
}
VELMOR_C_EXPORT int get_computer_name(int handle, char* buffer, int buffer_size) {
  return PlainText(handle, "GetComputerName", buffer, buffer_size, [](IRawDataPlus& r) { return r.ComputerName(); });
}
VELMOR_C_EXPORT int get_creator_id(int handle, char* buffer, int buffer_size) {
  return PlainText(handle, "GetCreatorID", buffer, buffer_size, [](IRawDataPlus& r) { return r.CreatorId(); });
}
VELMOR_C_EXPORT int get_file_description(int handle, char* buffer, int buffer_size) {
  return FileHeaderText(handle, "GetFileDescription", buffer, buffer_size,
                        [](IFileHeader& h) { return h.FileDescription(); });
}
VELMOR_C_EXPORT int get_modified_date(int handle, char* buffer, int buffer_size) {
  // Formatted with the current culture's general date and time pattern, so the same file can give
  // different texts under different settings. It has neither the fixed layout nor the explicit
  // offset code of get_creation_date; callers must not parse the two alike.
  return FileHeaderText(handle, "GetModifiedDate", buffer, buffer_size, [](IFileHeader& h) {
    const auto& culture = Platform::Culture::Current();
    return culture.FormatDateTime(h.ModifiedDate(), culture.GeneralDateTimePattern());
  });
}
VELMOR_C_EXPORT int get_who_created_logon(int handle, char* buffer, int buffer_size) {
  return FileHeaderText(handle, "GetWhoCreatedLogon", buffer, buffer_size,
                        [](IFileHeader& h) { return h.WhoCreatedLogon(); });
}
VELMOR_C_EXPORT int get_who_modified_id(int handle, char* buffer, int buffer_size) {
  return FileHeaderText(handle, "GetWhoModifiedId", buffer, buffer_size,
                        [](IFileHeader& h) { return h.WhoModifiedId(); });
}
VELMOR_C_EXPORT int get_who_modified_logon(int handle, char* buffer, int buffer_size) {
  return FileHeaderText(handle, "GetWhoModifiedLogon", buffer, buffer_size,
                        [](IFileHeader& h) { return h.WhoModifiedLogon(); });
}

// The current device's instrument.

#define VELMOR_INSTRUMENT_TEXT(name, message, Member)                                                    \
  VELMOR_C_EXPORT int name(int handle, char* buffer, int buffer_size) {                                  \
    return InstrumentText(handle, message, buffer, buffer_size, [](InstrumentData& d) { return d.Member(); }); \
  }
// Here `message` is the name handed down for reporting, not the C name. Each text belongs to the
// currently selected device, and is empty when that device has no instrument record.
VELMOR_INSTRUMENT_TEXT(get_instrument_model, "GetInstrumentModel", Model)
VELMOR_INSTRUMENT_TEXT(get_instrument_name, "GetInstrumentName", Name)
VELMOR_INSTRUMENT_TEXT(get_instrument_serial_number, "GetInstrumentSerialNumber", SerialNumber)
VELMOR_INSTRUMENT_TEXT(get_instrument_software_version, "GetInstrumentSoftwareVersion", SoftwareVersion)
VELMOR_INSTRUMENT_TEXT(get_instrument_hardware_version, "GetInstrumentHardwareVersion", HardwareVersion)
VELMOR_INSTRUMENT_TEXT(get_instrument_axis_label_x, "GetInstrumentAxisLabelX", AxisLabelX)
VELMOR_INSTRUMENT_TEXT(get_instrument_axis_label_y, "GetInstrumentAxisLabelY", AxisLabelY)
VELMOR_INSTRUMENT_TEXT(get_instrument_flags, "GetInstrumentFlags", Flags)
#undef VELMOR_INSTRUMENT_TEXT

VELMOR_C_EXPORT int get_instrument_units(int handle) {
  // The enumeration value as a number. A missing record also gives 0, so 0 alone does not show
  // that a unit was stored.
  return InstrumentValue(handle, "GetInstrumentUnits", [](InstrumentData& d) { return d.Units(); });
}
VELMOR_C_EXPORT int get_instrument_is_valid(int handle) {
  // Three answers are possible: 1, 0 (also for a missing record) and -1 for a call that failed. A
  // caller has to compare with 1, since -1 counts as true in C. The same holds for the two flags
  // below.
  return InstrumentValue(handle, "GetInstrumentIsValid", [](InstrumentData& d) { return d.IsValid(); });
}
VELMOR_C_EXPORT int get_instrument_has_accurate_mass_precursors(int handle) {
  return InstrumentValue(handle, "GetInstrumentHasAccurateMassPrecursors",
                         [](InstrumentData& d) { return d.HasAccurateMassPrecursors(); });
}
VELMOR_C_EXPORT int get_instrument_is_zqt_sorvel_file(int handle) {
  return InstrumentValue(handle, "GetInstrumentIsZqtSorvelFile", [](InstrumentData& d) { return d.IsZqtSorvelFile(); });
}

// The sample row.

#define VELMOR_SAMPLE_TEXT(name, message, Member)                                                        \
  VELMOR_C_EXPORT int name(int handle, char* buffer, int buffer_size) {                                  \
    return SampleText(handle, message, buffer, buffer_size, [](SampleInformation& s) { return s.Member(); }); \
  }
// These texts are cut to the buffer, and a missing sample gives an empty one; neither case is
// reported as -1.
VELMOR_SAMPLE_TEXT(get_sample_barcode, "GetSampleBarcode", Barcode)
VELMOR_SAMPLE_TEXT(get_sample_id, "GetSampleId", SampleId)
VELMOR_SAMPLE_TEXT(get_sample_name, "GetSampleName", SampleName)
VELMOR_SAMPLE_TEXT(get_sample_comment, "GetSampleComment", Comment)
VELMOR_SAMPLE_TEXT(get_sample_instrument_method_file, "GetSampleInstrumentMethodFile", InstrumentMethodFile)
#undef VELMOR_SAMPLE_TEXT

VELMOR_C_EXPORT int get_sample_vial(int handle, char* buffer, int buffer_size) {
  // Kept apart from the sample texts above because it refuses a buffer_size of 0 or below itself
  // and writes a line when it fails. The vial is read first, so a failure while reading it is
  // reported ahead of a bad size.
  return Call<int>(handle, "GetSampleVial", -1, -1, ErrorLine{"GetSampleVial"}, [&](FileState& s) {
    auto sample = Raw(s).SampleInformation();
    const std::string vial = sample ? sample->Vial() : std::string();
    // The bounded copy refuses a buffer without room for the NUL.
    if (buffer_size <= 0) throw VelmorPexton::Corvane::Data::ArgumentOutOfRangeException("bufferSize");
    return TextCopy::CutToFit(vial, buffer, buffer_size);
  });
}

// For these texts a buffer that is too small gives -1 instead of a shortened text, so a file path
// arrives complete or not at all.
#define VELMOR_SAMPLE_WHOLE(name, message, Member)                                                            \
  VELMOR_C_EXPORT int name(int handle, char* buffer, int buffer_size) {                                       \
    return SampleWholeText(handle, message, buffer, buffer_size, [](SampleInformation& s) { return s.Member(); }); \
  }
VELMOR_SAMPLE_WHOLE(get_sample_calibration_file, "GetSampleCalibrationFile", CalibrationFile)
VELMOR_SAMPLE_WHOLE(get_sample_calibration_level, "GetSampleCalibrationLevel", CalibrationLevel)
VELMOR_SAMPLE_WHOLE(get_sample_processing_method_file, "GetSampleProcessingMethodFile", ProcessingMethodFile)
#undef VELMOR_SAMPLE_WHOLE

VELMOR_C_EXPORT int get_sample_user_text(int handle, char* buffer, int buffer_size) {
  // The user texts are joined with "###|###" between them and none at either end. Empty texts keep
  // their place: "a", "" and "b" become "a###|######|###b", so a caller can split the result and
  // go by position. The joined text must fit as a whole, or the answer is -1.
  return SampleWholeText(handle, "GetSampleUserText", buffer, buffer_size, [](SampleInformation& s) {
    std::string joined;
    bool first = true;
    for (const auto& text : s.UserText()) {
      // The flag cannot be replaced by a test for an empty `joined`: if the first text is empty,
      // `joined` is still empty at the second, the separator would be left out and all later texts
      // would move up one place.
      if (!first) joined += "###|###";
      joined += text;
      first = false;
    }
    return joined;
  });
}

// Each value brings its own fallback, which answers for a bad handle and for a failure alike.
#define VELMOR_SAMPLE_VALUE(ret, name, message, fallback, Member)                                     \
  VELMOR_C_EXPORT ret name(int handle) {                                                              \
    return SampleValue<ret>(handle, message, fallback, [](SampleInformation& s) { return s.Member(); }); \
  }
// The fallbacks differ, so check each before relying on it: 1.0 for the dilution factor leaves a
// product unchanged but looks like a stored 1.0, and 0 for the type, row number and injection
// volume can be a stored value too.
VELMOR_SAMPLE_VALUE(int, get_sample_type, "GetSampleType", 0, SampleType)
VELMOR_SAMPLE_VALUE(int, get_sample_row_number, "GetSampleRowNumber", 0, RowNumber)
VELMOR_SAMPLE_VALUE(double, get_sample_dilution_factor, "GetSampleDilutionFactor", 1.0, DilutionFactor)
VELMOR_SAMPLE_VALUE(double, get_sample_injection_volume, "GetSampleInjectionVolume", 0.0, InjectionVolume)
VELMOR_SAMPLE_VALUE(int, get_sample_barcode_status, "GetSampleBarcodeStatus", -1, BarcodeStatus)
VELMOR_SAMPLE_VALUE(double, get_sample_istd_amount, "GetSampleIstdAmount", -1.0, IstdAmount)
VELMOR_SAMPLE_VALUE(double, get_sample_sample_volume, "GetSampleSampleVolume", -1.0, SampleVolume)
VELMOR_SAMPLE_VALUE(double, get_sample_sample_weight, "GetSampleSampleWeight", -1.0, SampleWeight)
#undef VELMOR_SAMPLE_VALUE

// The autosampler and the instrument methods.

#define VELMOR_AUTOSAMPLER(name, message, fallback, Member)                                                 \
  VELMOR_C_EXPORT int name(int handle) {                                                                    \
    return AutoSamplerValue(handle, message, message " (fallback " #fallback ")", fallback,                 \
                            [](const IAutoSamplerInformation& a) { return a.Member(); });                  \
  }
VELMOR_AUTOSAMPLER(get_autosampler_tray_index, "GetAutoSamplerTrayIndex", -1, TrayIndex)
VELMOR_AUTOSAMPLER(get_autosampler_vial_index, "GetAutoSamplerVialIndex", -1, VialIndex)
VELMOR_AUTOSAMPLER(get_autosampler_tray_shape, "GetAutoSamplerTrayShape", 0, TrayShape)
VELMOR_AUTOSAMPLER(get_autosampler_vials_per_tray, "GetAutoSamplerVialsPerTray", -1, VialsPerTray)
VELMOR_AUTOSAMPLER(get_autosampler_vials_per_tray_x, "GetAutoSamplerVialsPerTrayX", -1, VialsPerTrayX)
VELMOR_AUTOSAMPLER(get_autosampler_vials_per_tray_y, "GetAutoSamplerVialsPerTrayY", -1, VialsPerTrayY)
#undef VELMOR_AUTOSAMPLER

VELMOR_C_EXPORT int get_autosampler_tray_name(int handle, char* buffer, int buffer_size) {
  // Failure gives 0 here, not -1 as in the other text functions, so a caller testing for a
  // negative result would miss it.
  return Call<int>(handle, "GetAutoSamplerTrayName", 0, 0, ErrorLine{"GetAutoSamplerTrayName (fallback 0)"},
                   [&](FileState& s) {
                     // Fetching the information and copying the name stay in one expression, so
                     // that a pointer returned by value lives until the copy is done.
                     return TextCopy::CutToFit(Require(Raw(s).AutoSamplerInformation()).TrayName(), buffer,
                                               buffer_size);
                   });
}

// Three outcomes: -1 for a bad handle or a failure, 0 for no method text, otherwise the answer of
// CutToFit. A caller must look at the result before reading the buffer, which after a 0 from an
// empty text still holds its earlier content.
VELMOR_C_EXPORT int get_instrument_method(int handle, int index, char* buffer, int buffer_size) {
  return Call<int>(handle, "GetInstrumentMethod", -1, -1, ErrorLine{"GetInstrumentMethod (fallback -1)"},
                   [&](FileState& s) {
                     const std::string text = Raw(s).GetInstrumentMethod(index);
                     // No method text leaves the buffer as it was, without even a NUL.
                     if (text.empty()) return 0;
                     // The lambda names no return type, so this answer must have the same type as
                     // the 0 above, an int.
                     return TextCopy::CutToFit(text, buffer, buffer_size);
                   });
}
