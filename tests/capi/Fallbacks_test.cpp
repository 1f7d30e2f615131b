// Every built function on a handle that is not open: its result, its line (or none), and the
// caller's buffers left as they were.
#include <cstring>
#include <functional>

#include "tests/capi/CapiFixture.h"

namespace VelmorPexton::Testing {
namespace {

struct Row {
  const char* function;
  // Calls the function under test with the row's own fixed arguments. The three pointers are the
  // text, number and charge buffers of the test loop; a row takes only those its function writes
  // to and leaves the other parameters unnamed. Only get_centroid_stream_full uses the int buffer.
  // An int result is converted to double by the std::function.
  std::function<double(char*, double*, int*)> call;
  // The fallback differs by function and can't be guessed from the return type:
  // get_sample_dilution_factor gives 1.0, get_sample_injection_volume 0.0 and
  // get_sample_istd_amount -1.0.
  double result;
  // This is the name as printed, which is not always a plain recasing of the C name:
  // get_autosampler_tray_name prints GetAutoSamplerTrayName, and get_creator_id prints
  // GetCreatorID.
  const char* line;  // message name of the bad-handle line; null: silent
};

// A short name that keeps the rows readable. It is undefined right after the table, so H can't
// leak into the tests below.
#define H kBadHandle
// The helper macros make the row's name from the function itself with #fn, so the label can't
// drift from the call. TEXT passes an 8-byte buffer and fixes the result at -1, VALUE passes only
// the handle, and SCAN passes scan 1. TEXT(get_path, "GetPath") becomes a row that calls
// get_path(H, b, 8) and expects -1. A function with another shape or fallback is written out, as
// get_autosampler_tray_name is, because it returns 0 where TEXT would demand -1.
const Row kRows[] = {
    {"is_open", [](char*, double*, int*) { return is_open(H); }, 0, "IsOpen"},
    {"is_error", [](char*, double*, int*) { return is_error(H); }, 1, "IsError"},
    {"in_acquisition", [](char*, double*, int*) { return in_acquisition(H); }, 0, "InAcquisition"},
    {"has_ms_data", [](char*, double*, int*) { return has_ms_data(H); }, 0, "HasMsData"},
    {"get_instrument_count", [](char*, double*, int*) { return get_instrument_count(H); }, -1, "GetInstrumentCount"},
    {"get_instrument_count_of_type", [](char*, double*, int*) { return get_instrument_count_of_type(H, 0); }, -1,
     "GetInstrumentCountOfType"},
    {"get_instrument_method_count", [](char*, double*, int*) { return get_instrument_method_count(H); }, 0, nullptr},
    {"get_first_scan", [](char*, double*, int*) { return get_first_scan(H); }, -1, nullptr},
    {"get_last_scan", [](char*, double*, int*) { return get_last_scan(H); }, -1, nullptr},
    {"get_start_time", [](char*, double*, int*) { return get_start_time(H); }, -1.0, nullptr},
    {"get_end_time", [](char*, double*, int*) { return get_end_time(H); }, -1.0, nullptr},
    {"get_mass_resolution", [](char*, double*, int*) { return get_mass_resolution(H); }, 0.0, nullptr},
    {"get_expected_runtime", [](char*, double*, int*) { return get_expected_runtime(H); }, 0.0, nullptr},
    {"get_max_integrated_intensity", [](char*, double*, int*) { return get_max_integrated_intensity(H); }, 0.0,
     nullptr},
    {"get_max_intensity", [](char*, double*, int*) { return get_max_intensity(H); }, 0, nullptr},
    {"get_low_mass", [](char*, double*, int*) { return get_low_mass(H); }, 0.0, nullptr},
    {"get_high_mass", [](char*, double*, int*) { return get_high_mass(H); }, 0.0, nullptr},
    {"get_tune_data_count", [](char*, double*, int*) { return get_tune_data_count(H); }, -1, nullptr},
    {"get_number_of_times_calibrated", [](char*, double*, int*) { return get_number_of_times_calibrated(H); }, -1,
     nullptr},
    {"get_number_of_times_modified", [](char*, double*, int*) { return get_number_of_times_modified(H); }, -1,
     nullptr},
    {"get_revision", [](char*, double*, int*) { return get_revision(H); }, -1, nullptr},
#define TEXT(fn, name) {#fn, [](char* b, double*, int*) { return fn(H, b, 8); }, -1, name}
    TEXT(get_file_name, "GetFileName"),
    TEXT(get_path, "GetPath"),
    TEXT(get_creation_date, "GetCreationDate"),
    TEXT(get_computer_name, "GetComputerName"),
    TEXT(get_creator_id, "GetCreatorID"),
    TEXT(get_file_description, "GetFileDescription"),
    TEXT(get_modified_date, "GetModifiedDate"),
    TEXT(get_who_created_logon, "GetWhoCreatedLogon"),
    TEXT(get_who_modified_id, "GetWhoModifiedId"),
    TEXT(get_who_modified_logon, "GetWhoModifiedLogon"),
    TEXT(get_instrument_model, "GetInstrumentModel"),
    TEXT(get_instrument_name, "GetInstrumentName"),
    TEXT(get_instrument_serial_number, "GetInstrumentSerialNumber"),
    TEXT(get_instrument_software_version, "GetInstrumentSoftwareVersion"),
    TEXT(get_instrument_hardware_version, "GetInstrumentHardwareVersion"),
    TEXT(get_instrument_axis_label_x, "GetInstrumentAxisLabelX"),
    TEXT(get_instrument_axis_label_y, "GetInstrumentAxisLabelY"),
    TEXT(get_instrument_flags, "GetInstrumentFlags"),
    TEXT(get_sample_barcode, "GetSampleBarcode"),
    TEXT(get_sample_id, "GetSampleId"),
    TEXT(get_sample_name, "GetSampleName"),
    TEXT(get_sample_vial, "GetSampleVial"),
    TEXT(get_sample_comment, "GetSampleComment"),
    TEXT(get_sample_instrument_method_file, "GetSampleInstrumentMethodFile"),
    TEXT(get_sample_calibration_file, "GetSampleCalibrationFile"),
    TEXT(get_sample_calibration_level, "GetSampleCalibrationLevel"),
    TEXT(get_sample_processing_method_file, "GetSampleProcessingMethodFile"),
    TEXT(get_sample_user_text, "GetSampleUserText"),
#undef TEXT
    {"get_autosampler_tray_name", [](char* b, double*, int*) { return get_autosampler_tray_name(H, b, 8); }, 0,
     "GetAutoSamplerTrayName"},
    {"get_instrument_method", [](char* b, double*, int*) { return get_instrument_method(H, 0, b, 8); }, -1,
     "GetInstrumentMethod"},
#define VALUE(fn, result, name) {#fn, [](char*, double*, int*) { return static_cast<double>(fn(H)); }, result, name}
    VALUE(get_instrument_units, -1, "GetInstrumentUnits"),
    VALUE(get_instrument_is_valid, -1, "GetInstrumentIsValid"),
    VALUE(get_instrument_has_accurate_mass_precursors, -1, "GetInstrumentHasAccurateMassPrecursors"),
    VALUE(get_instrument_is_zqt_sorvel_file, -1, "GetInstrumentIsZqtSorvelFile"),
    VALUE(get_sample_type, 0, "GetSampleType"),
    VALUE(get_sample_row_number, 0, "GetSampleRowNumber"),
    VALUE(get_sample_dilution_factor, 1.0, "GetSampleDilutionFactor"),
    VALUE(get_sample_injection_volume, 0.0, "GetSampleInjectionVolume"),
    VALUE(get_sample_barcode_status, -1, "GetSampleBarcodeStatus"),
    VALUE(get_sample_istd_amount, -1.0, "GetSampleIstdAmount"),
    VALUE(get_sample_sample_volume, -1.0, "GetSampleSampleVolume"),
    VALUE(get_sample_sample_weight, -1.0, "GetSampleSampleWeight"),
    VALUE(get_autosampler_tray_index, -1, "GetAutoSamplerTrayIndex"),
    VALUE(get_autosampler_vial_index, -1, "GetAutoSamplerVialIndex"),
    VALUE(get_autosampler_tray_shape, 0, "GetAutoSamplerTrayShape"),
    VALUE(get_autosampler_vials_per_tray, -1, "GetAutoSamplerVialsPerTray"),
    VALUE(get_autosampler_vials_per_tray_x, -1, "GetAutoSamplerVialsPerTrayX"),
    VALUE(get_autosampler_vials_per_tray_y, -1, "GetAutoSamplerVialsPerTrayY"),
    VALUE(get_num_scans, -1, nullptr),
#undef VALUE
#define SCAN(fn, result, name) {#fn, [](char*, double*, int*) { return static_cast<double>(fn(H, 1)); }, result, name}
    SCAN(get_scan_rt, -1.0, "GetScanRT"),
    SCAN(is_centroid, 0, "IsCentroid"),
    SCAN(get_ms_order, -1, "GetMsOrder"),
    SCAN(get_mass_analyzer, -1, "GetMassAnalyzer"),
    SCAN(get_precursor_mass, -1.0, "GetPrecursorMass"),
#undef SCAN
    {"get_scan_number_from_rt", [](char*, double*, int*) { return get_scan_number_from_rt(H, 1.0); }, -1,
     "GetScanNumberFromRT"},
    {"get_ms1_scan_number_from_rt", [](char*, double*, int*) { return get_ms1_scan_number_from_rt(H, 1.0); }, -1,
     "GetMs1ScanNumberFromRT"},
    {"get_ms2_scan_number_from_rt", [](char*, double*, int*) { return get_ms2_scan_number_from_rt(H, 1.0, 0.0); },
     -1, "GetMs2ScanNumberFromRT"},
    {"get_spectrum", [](char*, double* d, int*) { return get_spectrum(H, 1, d, d + 4, 4); }, -1, "GetSpectrum"},
    {"get_centroid_stream_full",
     [](char*, double* d, int* c) { return get_centroid_stream_full(H, 1, d, d + 4, d + 8, d + 12, c, d + 16, 4); },
     -1, "GetCentroidStreamFull"},
    {"get_scan_filter_string", [](char* b, double*, int*) { return get_scan_filter_string(H, 1, b, 8); }, 0,
     "GetScanFilterString"},
    {"get_scan_stats", [](char*, double* d, int*) { return get_scan_stats(H, 1, d); }, -1, "GetScanStats"},
    {"get_scan_stats_scan_type", [](char* b, double*, int*) { return get_scan_stats_scan_type(H, 1, b, 8); }, -1,
     "GetScanStatsScanType"},
    {"get_status_log_values", [](char* b, double*, int*) { return get_status_log_values(H, 1, b, 8); }, -1,
     "GetStatusLogValues"},
    {"get_status_log_values_for_rt", [](char* b, double*, int*) { return get_status_log_values_for_rt(H, 1.0, b, 8); },
     -1, "GetStatusLogValuesForRt"},
    {"get_status_log_header", [](char* b, double*, int*) { return get_status_log_header(H, b, 8); }, -1,
     "GetStatusLogHeader"},
    {"get_status_log_count", [](char*, double*, int*) { return get_status_log_count(H); }, -1, "GetStatusLogCount"},
    {"get_trailer_extra_values", [](char* b, double*, int*) { return get_trailer_extra_values(H, 1, b, 8); }, -1,
     "GetTrailerExtraValues"},
    {"get_trailer_extra_labels", [](char* b, double*, int*) { return get_trailer_extra_labels(H, 1, b, 8); }, -1,
     "GetTrailerExtraLabels"},
    {"get_trailer_extra_header", [](char* b, double*, int*) { return get_trailer_extra_header(H, b, 8); }, -1,
     "GetTrailerExtraHeader"},
    {"get_trailer_extra_count", [](char*, double*, int*) { return get_trailer_extra_count(H); }, -1,
     "GetTrailerExtraCount"},
    {"get_error_log_items_count", [](char*, double*, int*) { return get_error_log_items_count(H); }, -1,
     "GetErrorLogItemsCount"},
    {"get_error_log_item_message", [](char* b, double*, int*) { return get_error_log_item_message(H, 0, b, 8); }, -1,
     "GetErrorLogItemMessage"},
    {"get_error_log_item_retention_time", [](char*, double*, int*) { return get_error_log_item_retention_time(H, 0); },
     -1.0, "GetErrorLogItemRetentionTime"},
    {"get_scan_dependents_instrument_type",
     [](char*, double*, int*) { return get_scan_dependents_instrument_type(H, 1, 0); }, -1, nullptr},
    {"get_scan_dependents_count", [](char*, double*, int*) { return get_scan_dependents_count(H, 1, 0); }, -1, nullptr},
    {"get_scan_dependent_detail_scan_index",
     [](char*, double*, int*) { return get_scan_dependent_detail_scan_index(H, 1, 0, 0); }, -1, nullptr},
    {"get_scan_dependent_detail_filter_string",
     [](char* b, double*, int*) { return get_scan_dependent_detail_filter_string(H, 1, 0, 0, b, 8); }, -1, nullptr},
    {"get_scan_dependent_detail_precursor_mass_array",
     [](char*, double* d, int*) { return get_scan_dependent_detail_precursor_mass_array(H, 1, 0, 0, d, 4); }, -1,
     nullptr},
    {"get_scan_dependent_detail_isolation_width_array",
     [](char*, double* d, int*) { return get_scan_dependent_detail_isolation_width_array(H, 1, 0, 0, d, 4); }, -1,
     nullptr},
};
#undef H

// A plain TEST without the fixture, since no file is opened here. For each row it fills fresh
// buffers with marker values, makes the call while capturing stderr, then checks the result, the
// printed line and the markers. The checks are EXPECT, so one wrong row doesn't hide the rows
// after it, and each message carries the function name to tell the rows apart.
TEST(FallbackTest, EveryFunctionAnswersAnUnknownHandleWithItsFallback) {
  for (const Row& row : kRows) {
    // The buffers are declared inside the loop and refilled for each row, so a stray write is
    // blamed on the function that made it and not on a later one.
    char text[8];
    // Fills all 8 bytes and leaves no terminator, so even an empty string written as a single zero
    // byte would show up as a change.
    std::memset(text, '#', sizeof text);
    // Large enough for the widest row: get_centroid_stream_full gets blocks of 4 at offsets 0, 4,
    // 8, 12 and 16, which end at index 19. Indexes 20 to 23 lie beyond them and are checked as
    // well. A row that needs more room needs a larger array here and in the check.
    double numbers[24];
    for (double& n : numbers) n = 42.0;
    // Seven is neither zero nor a fallback value used in the table, so clearing the buffer or
    // storing a fallback in it would be noticed.
    int charges[4] = {7, 7, 7, 7};
    double result = 0;
    // The result is stored through the reference capture because StderrOf returns the captured
    // text, not the value of the call.
    const std::string line = StderrOf([&] { result = row.call(text, numbers, charges); });
    EXPECT_EQ(result, row.result) << row.function;
    // A null line demands empty output, so an unexpected message fails too. For is_open the text
    // must equal BadHandleLine("IsOpen"); for get_first_scan it must be empty.
    EXPECT_EQ(line, row.line ? BadHandleLine(row.line) : std::string()) << row.function;
    // The length is passed explicitly because text has no terminator; building the string from the
    // pointer alone would read past the array.
    EXPECT_EQ(std::string(text, sizeof text), std::string(8, '#')) << row.function;
    for (double n : numbers) EXPECT_EQ(n, 42.0) << row.function;
    EXPECT_EQ(charges[0], 7) << row.function;
  }
}

// Every built function on a handle whose file did not open: its fallback, its failure line
// (message name or C name, and the middle of each family), and the caller's buffers left as
// they were.
struct FailureRow {
  // Filled from the macro's #fn and used only to label a failed check; the expected line comes
  // from head, which may be spelled differently.
  const char* function;
  // Takes the handle as an argument, unlike Row, because it is only known once the test has opened
  // the file. There is no charge buffer, since the one function that needs it,
  // get_centroid_stream_full, has its own test below.
  std::function<double(int, char*, double*)> call;
  double result;
  // The head has three forms: the C name (get_first_scan), the message name (GetFileName), or the
  // message name with its fallback (GetMsOrder (fallback -1)). The fallback is part of the
  // compared text, so its spelling counts: get_precursor_mass needs -1.0, not -1.
  const char* head;  // "Exception in <head>: No open raw file."; null: no line
};

// The call's arguments come as one parenthesised list, which keeps their commas from splitting the
// macro's arguments and lets "fn args" form the call. ROW(get_path, (h, b, 8), -1, "GetPath")
// calls get_path(h, b, 8). The names h, b and d in a row refer to the lambda's parameters; b and d
// are marked maybe_unused because many rows need only h.
#define ROW(fn, args, result, head) \
  {#fn, [](int h, [[maybe_unused]] char* b, [[maybe_unused]] double* d) { return static_cast<double>(fn args); }, \
   result, head}
// Seven functions of kRows are absent because their output has another shape: get_num_scans,
// get_centroid_stream_full, get_scan_stats_scan_type, get_status_log_count,
// get_trailer_extra_values, get_trailer_extra_labels and get_trailer_extra_count. The two tests
// after the loop cover them. Whether a function prints can also differ from kRows: is_open is
// silent here but reports an unknown handle, while get_first_scan does the opposite. Only
// get_instrument_method_count is silent in both.
const FailureRow kFailureRows[] = {
    ROW(is_open, (h), 0, nullptr),
    ROW(is_error, (h), 1, nullptr),
    ROW(in_acquisition, (h), 0, "InAcquisition"),
    ROW(has_ms_data, (h), 0, "HasMsData"),
    ROW(get_instrument_count, (h), -1, "GetInstrumentCount"),
    ROW(get_instrument_count_of_type, (h, 0), -1, "GetInstrumentCountOfType"),
    ROW(get_instrument_method_count, (h), 0, nullptr),
    ROW(get_first_scan, (h), -1, "get_first_scan"),
    ROW(get_last_scan, (h), -1, "get_last_scan"),
    ROW(get_start_time, (h), -1.0, "get_start_time"),
    ROW(get_end_time, (h), -1.0, "get_end_time"),
    ROW(get_mass_resolution, (h), 0.0, "get_mass_resolution"),
    ROW(get_expected_runtime, (h), 0.0, "get_expected_runtime"),
    ROW(get_max_integrated_intensity, (h), 0.0, "get_max_integrated_intensity"),
    ROW(get_max_intensity, (h), 0, "get_max_intensity"),
    ROW(get_low_mass, (h), 0.0, "get_low_mass"),
    ROW(get_high_mass, (h), 0.0, "get_high_mass"),
    ROW(get_tune_data_count, (h), -1, "get_tune_data_count"),
    ROW(get_number_of_times_calibrated, (h), -1, "get_number_of_times_calibrated"),
    ROW(get_number_of_times_modified, (h), -1, "get_number_of_times_modified"),
    ROW(get_revision, (h), -1, "get_revision"),
    ROW(get_file_name, (h, b, 8), -1, "GetFileName"),
    ROW(get_path, (h, b, 8), -1, "GetPath"),
    ROW(get_creation_date, (h, b, 8), -1, "GetCreationDate"),
    ROW(get_computer_name, (h, b, 8), -1, "GetComputerName"),
    ROW(get_creator_id, (h, b, 8), -1, "GetCreatorID"),
    ROW(get_file_description, (h, b, 8), -1, "GetFileDescription"),
    ROW(get_modified_date, (h, b, 8), -1, "GetModifiedDate"),
    ROW(get_who_created_logon, (h, b, 8), -1, "GetWhoCreatedLogon"),
    ROW(get_who_modified_id, (h, b, 8), -1, "GetWhoModifiedId"),
    ROW(get_who_modified_logon, (h, b, 8), -1, "GetWhoModifiedLogon"),
    ROW(get_instrument_model, (h, b, 8), -1, "GetInstrumentModel"),
    ROW(get_instrument_name, (h, b, 8), -1, "GetInstrumentName"),
    ROW(get_instrument_serial_number, (h, b, 8), -1, "GetInstrumentSerialNumber"),
    ROW(get_instrument_software_version, (h, b, 8), -1, "GetInstrumentSoftwareVersion"),
    ROW(get_instrument_hardware_version, (h, b, 8), -1, "GetInstrumentHardwareVersion"),
    ROW(get_instrument_axis_label_x, (h, b, 8), -1, "GetInstrumentAxisLabelX"),
    ROW(get_instrument_axis_label_y, (h, b, 8), -1, "GetInstrumentAxisLabelY"),
    ROW(get_instrument_flags, (h, b, 8), -1, "GetInstrumentFlags"),
    ROW(get_instrument_units, (h), -1, "GetInstrumentUnits"),
    ROW(get_instrument_is_valid, (h), -1, "GetInstrumentIsValid"),
    ROW(get_instrument_has_accurate_mass_precursors, (h), -1, "GetInstrumentHasAccurateMassPrecursors"),
    ROW(get_instrument_is_zqt_sorvel_file, (h), -1, "GetInstrumentIsZqtSorvelFile"),
    ROW(get_sample_barcode, (h, b, 8), -1, "GetSampleBarcode"),
    ROW(get_sample_id, (h, b, 8), -1, "GetSampleId"),
    ROW(get_sample_name, (h, b, 8), -1, "GetSampleName"),
    ROW(get_sample_vial, (h, b, 8), -1, "GetSampleVial"),
    ROW(get_sample_comment, (h, b, 8), -1, "GetSampleComment"),
    ROW(get_sample_instrument_method_file, (h, b, 8), -1, "GetSampleInstrumentMethodFile"),
    ROW(get_sample_calibration_file, (h, b, 8), -1, "GetSampleCalibrationFile"),
    ROW(get_sample_calibration_level, (h, b, 8), -1, "GetSampleCalibrationLevel"),
    ROW(get_sample_processing_method_file, (h, b, 8), -1, "GetSampleProcessingMethodFile"),
    ROW(get_sample_user_text, (h, b, 8), -1, "GetSampleUserText"),
    ROW(get_sample_type, (h), 0, "GetSampleType"),
    ROW(get_sample_row_number, (h), 0, "GetSampleRowNumber"),
    ROW(get_sample_dilution_factor, (h), 1.0, "GetSampleDilutionFactor"),
    ROW(get_sample_injection_volume, (h), 0.0, "GetSampleInjectionVolume"),
    ROW(get_sample_barcode_status, (h), -1, "GetSampleBarcodeStatus"),
    ROW(get_sample_istd_amount, (h), -1.0, "GetSampleIstdAmount"),
    ROW(get_sample_sample_volume, (h), -1.0, "GetSampleSampleVolume"),
    ROW(get_sample_sample_weight, (h), -1.0, "GetSampleSampleWeight"),
    ROW(get_autosampler_tray_index, (h), -1, "GetAutoSamplerTrayIndex (fallback -1)"),
    ROW(get_autosampler_vial_index, (h), -1, "GetAutoSamplerVialIndex (fallback -1)"),
    ROW(get_autosampler_tray_name, (h, b, 8), 0, "GetAutoSamplerTrayName (fallback 0)"),
    ROW(get_autosampler_tray_shape, (h), 0, "GetAutoSamplerTrayShape (fallback 0)"),
    ROW(get_autosampler_vials_per_tray, (h), -1, "GetAutoSamplerVialsPerTray (fallback -1)"),
    ROW(get_autosampler_vials_per_tray_x, (h), -1, "GetAutoSamplerVialsPerTrayX (fallback -1)"),
    ROW(get_autosampler_vials_per_tray_y, (h), -1, "GetAutoSamplerVialsPerTrayY (fallback -1)"),
    ROW(get_instrument_method, (h, 0, b, 8), -1, "GetInstrumentMethod (fallback -1)"),
    ROW(get_scan_rt, (h, 1), -1.0, "GetScanRT"),
    ROW(is_centroid, (h, 1), 0, "IsCentroid (fallback 0)"),
    ROW(get_spectrum, (h, 1, d, d + 4, 4), -1, "GetSpectrum"),
    ROW(get_scan_number_from_rt, (h, 1.0), -1, "GetScanNumberFromRT"),
    ROW(get_ms1_scan_number_from_rt, (h, 1.0), -1, "GetMs1ScanNumberFromRT (fallback -1)"),
    ROW(get_ms2_scan_number_from_rt, (h, 1.0, 500.0), -1, "GetMs2ScanNumberFromRT (fallback -1)"),
    ROW(get_ms_order, (h, 1), -1, "GetMsOrder (fallback -1)"),
    ROW(get_mass_analyzer, (h, -1), -1, "GetMassAnalyzer (fallback -1)"),
    ROW(get_precursor_mass, (h, 1), -1.0, "GetPrecursorMass (fallback -1.0)"),
    ROW(get_scan_filter_string, (h, 1, b, 8), 0, "GetScanFilterString"),
    ROW(get_scan_stats, (h, 1, d), -1, "GetScanStats (fallback -1)"),
    ROW(get_status_log_values, (h, 1, b, 8), -1, "GetStatusLogValues (fallback -1)"),
    ROW(get_status_log_values_for_rt, (h, 1.0, b, 8), -1, "GetStatusLogValuesForRt (fallback -1)"),
    ROW(get_status_log_header, (h, b, 8), -1, "GetStatusLogHeader (fallback -1)"),
    ROW(get_trailer_extra_header, (h, b, 8), -1, "GetTrailerExtraHeader (fallback -1)"),
    ROW(get_error_log_items_count, (h), -1, "GetErrorLogItemsCount"),
    ROW(get_error_log_item_message, (h, 0, b, 8), -1, "GetErrorLogItemMessage"),
    ROW(get_error_log_item_retention_time, (h, 0), -1.0, "GetErrorLogItemRetentionTime"),
    ROW(get_scan_dependents_instrument_type, (h, 1, 0), -1, "GetScanDependentsInstrumentType"),
    ROW(get_scan_dependents_count, (h, 1, 0), -1, "GetScanDependentsCount"),
    ROW(get_scan_dependent_detail_scan_index, (h, 1, 0, 0), -1, "GetScanDependentDetailScanIndex"),
    ROW(get_scan_dependent_detail_filter_string, (h, 1, 0, 0, b, 8), -1, "GetScanDependentDetailFilterString"),
    ROW(get_scan_dependent_detail_precursor_mass_array, (h, 1, 0, 0, d, 4), -1,
        "GetScanDependentDetailPrecursorMassArray"),
    ROW(get_scan_dependent_detail_isolation_width_array, (h, 1, 0, 0, d, 4), -1,
        "GetScanDependentDetailIsolationWidthArray"),
};
#undef ROW

using FailureTest = CapiTest;

// Opens one unreadable path and runs each row on that same handle, so no call may close it or
// change its state in a way that alters the answers of later rows. The first two rows fix that
// state: is_open gives 0 and is_error gives 1.
TEST_F(FailureTest, EveryFunctionOnAFileThatDidNotOpenGivesItsLineAndFallback) {
  const int handle = open_raw_file(kUnreadablePath);
  // Recorded before the assertion, because ASSERT_GT returns from the test at once when it fails
  // and would skip anything after it.
  handles_.push_back(handle);
  // A failed open must still give a positive handle; the failure shows only through later calls.
  // Without this stop, a bad handle value would make the whole table fail with misleading
  // messages.
  ASSERT_GT(handle, 0);
  for (const FailureRow& row : kFailureRows) {
    // Fresh markers for each row, as in the unknown-handle test, so a write is tied to the
    // function that made it.
    char text[8];
    std::memset(text, '#', sizeof text);
    double numbers[24];
    for (double& n : numbers) n = 42.0;
    double result = 0;
    const std::string line = StderrOf([&] { result = row.call(handle, text, numbers); });
    EXPECT_EQ(result, row.result) << row.function;
    // The message is the same for each row that prints, even where an argument is odd:
    // get_mass_analyzer is called with scan -1 and must still report the missing file, not the
    // scan number. A null head demands no output at all.
    EXPECT_EQ(line, row.head ? ExceptionLine(row.head, "No open raw file.") : std::string()) << row.function;
    EXPECT_EQ(std::string(text, sizeof text), std::string(8, '#')) << row.function;
    for (double n : numbers) EXPECT_EQ(n, 42.0) << row.function;
  }
}

// Covers get_centroid_stream_full, get_num_scans and get_scan_stats_scan_type, whose stream,
// wording or result doesn't fit a FailureRow. The expected lines are written out in full, so a
// change to a prefix, a stop or the final newline shows here.
TEST_F(FailureTest, TheFunctionsWithOtherLinesOnAFileThatDidNotOpen) {
  const int h = open_raw_file(kUnreadablePath);
  handles_.push_back(h);
  ASSERT_GT(h, 0);
  double numbers[24];
  for (double& n : numbers) n = 42.0;
  int charges[4] = {7, 7, 7, 7};
  char text[8];
  std::memset(text, '#', sizeof text);
  std::string out;
  // Two nested captures watch both streams during a single call: the inner one hands stdout to
  // out, and the outer one returns stderr. The result is checked with EXPECT inside the lambda,
  // since an ASSERT there would leave only the lambda and not the test.
  const std::string err = StderrOf([&] {
    out = StdoutOf([&] {
      EXPECT_EQ(get_centroid_stream_full(h, 1, numbers, numbers + 4, numbers + 8, numbers + 12, charges,
                                         numbers + 16, 4),
                -1);
    });
  });
  // This function reports on stdout with its own "Native Error" prefix, while the others checked
  // in these tests report on stderr. The empty stderr check that follows makes sure the failure
  // isn't reported twice.
  EXPECT_EQ(out, "Native Error in GetCentroidStreamFull: No open raw file.\n");
  EXPECT_EQ(err, "");
  for (double n : numbers) EXPECT_EQ(n, 42.0);
  EXPECT_EQ(charges[0], 7);
  // Kind, message and origin.
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_num_scans(h), -1); }),
            "[native-pexton-py] Exception in GetNumScans: System.Exception: No open raw file. (in get_num_scans)\n");
  // The result here is 0 with a "Warning" line, whereas the same function gives -1 for an unknown
  // handle in kRows. The two cases are kept apart on purpose by these tests, so don't merge their
  // fallbacks.
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_scan_stats_scan_type(h, 1, text, 8), 0); }),
            "[native-pexton-py] Warning in GetScanStatsScanType: System.Exception: No open raw file. "
            "(in get_scan_stats_scan_type)\n");
  // Only get_scan_stats_scan_type was given this buffer, so a changed byte points to that call.
  EXPECT_EQ(std::string(text, sizeof text), std::string(8, '#'));
}

// The functions whose failure line carries the failure's full description.
TEST_F(FailureTest, FullDescriptionsOfTheLogFunctionsOnAFileThatDidNotOpen) {
  // Opens its own handle instead of relying on one from another test, so it can run alone or in
  // any order.
  const int h = open_raw_file(kUnreadablePath);
  handles_.push_back(h);
  ASSERT_GT(h, 0);
  char text[8];
  std::memset(text, '#', sizeof text);
  // A local table whose lambdas capture h and text by reference, which holds because the rows are
  // used only within this test. It needs both names: the message name goes at the front of the
  // line and the C name at its end, as the origin.
  const struct {
    const char* name;
    const char* function;
    std::function<int()> call;
  } rows[] = {
      {"GetStatusLogCount", "get_status_log_count", [&] { return get_status_log_count(h); }},
      {"GetTrailerExtraValues", "get_trailer_extra_values", [&] { return get_trailer_extra_values(h, 1, text, 8); }},
      {"GetTrailerExtraLabels", "get_trailer_extra_labels", [&] { return get_trailer_extra_labels(h, 1, text, 8); }},
      {"GetTrailerExtraCount", "get_trailer_extra_count", [&] { return get_trailer_extra_count(h); }}};
  for (const auto& row : rows) {
    // Each line is built from the row's two names. For get_status_log_count it reads
    // "[native-pexton-py] Exception in GetStatusLogCount (fallback -1): System.Exception: No open
    // raw file. (in get_status_log_count)" plus a newline. Wrapping row.name in std::string is
    // what makes the + operators work, since a literal and a char pointer can't be added.
    EXPECT_EQ(StderrOf([&] { EXPECT_EQ(row.call(), -1) << row.function; }),
              "[native-pexton-py] Exception in " + std::string(row.name) +
                  " (fallback -1): System.Exception: No open raw file. (in " + row.function + ")\n");
  }
  // Checked once after the loop, because text is filled only once and shared by the two rows that
  // pass it, get_trailer_extra_values and get_trailer_extra_labels.
  EXPECT_EQ(std::string(text, sizeof text), std::string(8, '#'));
}

}  // namespace
}  // namespace VelmorPexton::Testing
