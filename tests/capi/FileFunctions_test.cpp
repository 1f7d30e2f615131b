/*
 * Calls the C functions on handles of files that MakeFile builds, and checks the numbers, the
 * copied texts, the failure lines and the fallbacks they give. A test that needs an unusual file
 * changes the object from MakeFile before passing it to Open. Plain text values go through TextOf,
 * while tests about the buffer itself call the function directly on bytes they filled beforehand.
 * Calls wrapped in StderrOf are checked twice: the inner expectation holds the result, the outer
 * one the line written, where an empty string means a quiet failure.
 */
#include <cstring>
#include <string>

#include "tests/capi/CapiFixture.h"

namespace VelmorPexton::Testing {
namespace {

using FileFunctionsTest = CapiTest;

// Trusts the count the function returns, not a NUL in the buffer. A negative count becomes a text
// of its own, so -1 reads as "<-1>" and a failed call cannot pass for an empty text.
template <class Fn>
std::string TextOf(Fn fn, int handle, int size = 256) {
  std::string buffer(static_cast<std::size_t>(size), '#');
  const int n = fn(handle, buffer.data(), size);
  return n < 0 ? "<" + std::to_string(n) + ">" : buffer.substr(0, static_cast<std::size_t>(n));
}

TEST_F(FileFunctionsTest, ValuesOfTheFileItsSampleAndItsInstrument) {
  const int h = Open(MakeFile());
  EXPECT_EQ(get_first_scan(h), 1);
  EXPECT_EQ(get_last_scan(h), 6);
  EXPECT_DOUBLE_EQ(get_start_time(h), 1.0);
  EXPECT_DOUBLE_EQ(get_end_time(h), 1.5);
  EXPECT_EQ(get_revision(h), 66);
  EXPECT_EQ(get_number_of_times_calibrated(h), 2);
  EXPECT_EQ(get_number_of_times_modified(h), 3);
  EXPECT_EQ(TextOf(get_file_description, h), "A description");
  EXPECT_EQ(TextOf(get_who_created_logon, h), "alice");
  EXPECT_EQ(TextOf(get_who_modified_id, h), "bob-id");
  EXPECT_EQ(TextOf(get_who_modified_logon, h), "bob");
  EXPECT_EQ(TextOf(get_creator_id, h), "tester");
  EXPECT_EQ(TextOf(get_computer_name, h), "bench");
  EXPECT_EQ(TextOf(get_instrument_model, h), "Model-X");
  EXPECT_EQ(TextOf(get_instrument_name, h), "Orbit");
  // An empty text is a success with count 0; a failure would show here as "<-1>".
  EXPECT_EQ(TextOf(get_instrument_serial_number, h), "");
  EXPECT_EQ(get_instrument_is_valid(h), 1);
  EXPECT_EQ(get_instrument_units(h), 0);
  // The two functions are held to each other, not to a fixed value, so they must change together.
  EXPECT_EQ(get_instrument_has_accurate_mass_precursors(h), get_instrument_is_zqt_sorvel_file(h));
  EXPECT_EQ(TextOf(get_sample_name, h), "Sample one");
  EXPECT_EQ(TextOf(get_sample_vial, h), "A:12");
  EXPECT_EQ(get_sample_type(h), 2);
  EXPECT_EQ(get_sample_row_number(h), 7);
  EXPECT_DOUBLE_EQ(get_sample_dilution_factor(h), 2.5);
  EXPECT_DOUBLE_EQ(get_sample_istd_amount(h), 1.25);
  EXPECT_EQ(get_sample_barcode_status(h), 0);
  EXPECT_EQ(TextOf(get_sample_calibration_file, h), "cal.xml");
  EXPECT_EQ(TextOf(get_autosampler_tray_name, h), "Tray North");
  EXPECT_EQ(get_autosampler_tray_index(h), 3);
  EXPECT_EQ(get_autosampler_vials_per_tray_x(h), 8);
  EXPECT_EQ(in_acquisition(h), 0);
}

TEST_F(FileFunctionsTest, CutToFitTextsCountBytes) {
  auto file = MakeFile();
  file->FileName = "abcdefghij";
  const int h = Open(file);
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  // Size 4 leaves room for three bytes and the NUL, and the result counts the bytes copied, not
  // the ten of the whole name.
  EXPECT_EQ(get_file_name(h, buffer, 4), 3);
  // The explicit length 5 carries the NUL into the comparison and shows that the byte behind it
  // was not touched.
  EXPECT_EQ(std::string(buffer, 5), std::string("abc\0#", 5));
  EXPECT_EQ(get_file_name(h, buffer, 1), 0);
  EXPECT_EQ(buffer[0], '\0');
  // Without room for even the NUL the result is the size minus one: 0 gives -1 and -5 gives -6.
  EXPECT_EQ(get_file_name(h, buffer, 0), -1);
  EXPECT_EQ(get_file_name(h, buffer, -5), -6);
  // A null buffer fails like any other failure of the function.
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_file_name(h, nullptr, 8), -1); }),
            ExceptionLine("GetFileName", "Value cannot be null."));
}

TEST_F(FileFunctionsTest, UserTextsAreJoinedWholeOrNotAtAll) {
  const int h = Open(MakeFile());
  // The sample row holds its 20 user-text fields; empty ones stay as empty pieces.
  std::string joined = "a###|######|###c";
  // Seventeen more separators end the text with empty pieces: 20 fields have 19 separators of 7
  // bytes, which with "a" and "c" makes 135 bytes.
  for (int i = 3; i < 20; ++i) joined += "###|###";
  std::string buffer(256, '#');
  const int exact = static_cast<int>(joined.size());
  // 135 bytes would hold the text but not its NUL, so the call fails and must leave every byte as
  // it was; with 136 it succeeds and returns 135.
  EXPECT_EQ(get_sample_user_text(h, buffer.data(), exact), -1);
  EXPECT_EQ(buffer, std::string(256, '#'));
  EXPECT_EQ(get_sample_user_text(h, buffer.data(), exact + 1), exact);
  EXPECT_EQ(buffer.substr(0, joined.size() + 1), joined + '\0');
  // An empty text fits any buffer that holds its NUL.
  EXPECT_EQ(get_sample_calibration_level(h, buffer.data(), 1), 0);
}

TEST_F(FileFunctionsTest, SampleVialRefusesABufferWithoutRoom) {
  const int h = Open(MakeFile());
  char buffer[4] = "xyz";
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_sample_vial(h, buffer, 0), -1); }),
            ExceptionLine("GetSampleVial", "Specified argument was out of the range of valid values."));
  EXPECT_STREQ(buffer, "xyz");
}

TEST_F(FileFunctionsTest, InstrumentMethodWithoutTextLeavesTheBuffer) {
  const int h = Open(MakeFile());
  char buffer[8] = "#######";
  // A result of 0 here comes without a NUL in the buffer, so a caller must look at the result
  // before reading the text. The same holds for an index past the last method.
  EXPECT_EQ(get_instrument_method(h, 1, buffer, 8), 0);
  EXPECT_EQ(get_instrument_method(h, 5, buffer, 8), 0);
  EXPECT_STREQ(buffer, "#######");
  EXPECT_EQ(get_instrument_method(h, 0, buffer, 8), 7);
  EXPECT_STREQ(buffer, "method ");
  // Unlike an index past the end, a negative one is a failure with a line.
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_instrument_method(h, -1, buffer, 8), -1); }),
            ExceptionLine("GetInstrumentMethod (fallback -1)",
                          "Specified argument was out of the range of valid values."));
}

TEST_F(FileFunctionsTest, MissingRecordsGiveTheFallbacks) {
  auto file = MakeFile();
  file->AutoSamplerInformation = nullptr;
  file->FileHeader = nullptr;
  file->SampleInformation = nullptr;
  const int h = Open(file);
  const std::string nullReference = "Object reference not set to an instance of an object.";
  // The autosampler functions report the missing record, and the fallback named in the line
  // differs by function: -1 for the index, 0 for the shape and the name.
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_autosampler_tray_index(h), -1); }),
            ExceptionLine("GetAutoSamplerTrayIndex (fallback -1)", nullReference));
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_autosampler_tray_shape(h), 0); }),
            ExceptionLine("GetAutoSamplerTrayShape (fallback 0)", nullReference));
  char buffer[8] = "#######";
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_autosampler_tray_name(h, buffer, 8), 0); }),
            ExceptionLine("GetAutoSamplerTrayName (fallback 0)", nullReference));
  // These three are quiet about their missing record, yet do not share a fallback: -1, 0 and -1.
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_revision(h), -1); }), "");
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_file_description(h, buffer, 8), 0); }), "");
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_sample_calibration_file(h, buffer, 8), -1); }), "");
  // The fallback 1.0 could also be a stored factor, so only the line tells the two apart.
  EXPECT_EQ(StderrOf([&] { EXPECT_DOUBLE_EQ(get_sample_dilution_factor(h), 1.0); }),
            ExceptionLine("GetSampleDilutionFactor", nullReference));
  EXPECT_EQ(StderrOf([&] { EXPECT_DOUBLE_EQ(get_sample_sample_weight(h), -1.0); }),
            ExceptionLine("GetSampleSampleWeight", nullReference));
}

TEST_F(FileFunctionsTest, DatesAreRoundTripAndLocaleTexts) {
  const int h = Open(MakeFile());
  const std::string created = TextOf(get_creation_date, h);
  // Seven fraction digits, then the local zone's offset.
  EXPECT_EQ(created.substr(0, 27), "2023-04-05T06:07:08.1234567");
  // The 27 characters of date and time plus six of offset, such as "+02:00", make 33. The
  // assertion stops the test before the sign at 27 and the colon at 30 are read from a shorter
  // text.
  ASSERT_EQ(created.size(), 33u) << created;
  EXPECT_TRUE(created[27] == '+' || created[27] == '-') << created;
  EXPECT_EQ(created[30], ':');
  EXPECT_FALSE(TextOf(get_modified_date, h).empty());
}

}  // namespace
}  // namespace VelmorPexton::Testing
