/*
 * Pins down the library's fixed message texts and the rules of DeviceErrors, which holds one error
 * text with its code and, apart from these, a log of warnings and information. Clearing the error
 * leaves the log alone, and writing to the log leaves the error code alone. Exceptions enter
 * through Utilities, whose text is stored as the message while the exception's HResult becomes the
 * code. The tests with a table of lambdas run each case on a new record, so no case depends on the
 * one before it.
 */
#include "container/support/DeviceErrors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "container/support/Resources.h"
#include "container/support/Utilities.h"
#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo {
namespace {

// Each text is read both through its getter and through its key. The key is the string GetString
// is called with, so respelling one changes the lookup and not just a label.
TEST(ResourcesTest, TextsByteForByte) {
  struct Case {
    const char* key;
    // A plain function pointer is enough, as the getters are static and hand out a reference to
    // the text.
    const std::string& (*getter)();
    const char* text;
  };
  const Case cases[] = {
      {"ErrorCannotConvertToMsDevice", &Resources::ErrorCannotConvertToMsDevice, "Cannot convert device to MS Device!"},
      {"ErrorEmptyNullFileName", &Resources::ErrorEmptyNullFileName, "File path is empty or null!"},
      {"ErrorInvalidAccurateMassType", &Resources::ErrorInvalidAccurateMassType, "Invalid Accurate mass Type."},
      {"ErrorInvalidBarcodeStatusType", &Resources::ErrorInvalidBarcodeStatusType, "Invalid Barcode Status Type."},
      {"ErrorInvalidDeviceType", &Resources::ErrorInvalidDeviceType, "Invalid Device Type."},
      {"ErrorInvalidFileName", &Resources::ErrorInvalidFileName, "The file name is invalid"},
      {"ErrorInvalidInstrumentType", &Resources::ErrorInvalidInstrumentType, "Invalid Instrument type."},
      {"ErrorInvalidInstrumentTypeIndex", &Resources::ErrorInvalidInstrumentTypeIndex,
       "Invalid instrument type index."},
      {"ErrorInvalidPacketType", &Resources::ErrorInvalidPacketType, "Invalid Packet Type."},
      {"ErrorInvalidSampleType", &Resources::ErrorInvalidSampleType, "Invalid Sample Type."},
      {"ErrorInvalidToleranceUnit", &Resources::ErrorInvalidToleranceUnit, "Invalid tolerance unit."},
      {"ErrorInvalidVirtualDeviceType", &Resources::ErrorInvalidVirtualDeviceType, "Invalid Virtual Device Type"},
      {"ErrorMapAZeroLenghtFile", &Resources::ErrorMapAZeroLenghtFile, "Cannot map a zero-length file."},
      {"ErrorMissingInstrumentIdInfo", &Resources::ErrorMissingInstrumentIdInfo, "Missing instrument id information"},
      {"ErrorMissingRawFileInfo", &Resources::ErrorMissingRawFileInfo, "Missing raw file information."},
      {"ErrorNoInstrumentSelected", &Resources::ErrorNoInstrumentSelected, "No instrument selected."},
      {"ErrorNonMsDevice", &Resources::ErrorNonMsDevice, "This is not MS device."},
      {"ErrorNoOpenRawFile", &Resources::ErrorNoOpenRawFile, "No open raw file."},
      {"ErrorNullChromatogramSettingsArgrument", &Resources::ErrorNullChromatogramSettingsArgrument,
       "Null chromatogram settings argument"},
      {"ErrorNullFileHeaderArgument", &Resources::ErrorNullFileHeaderArgument, "Null file header argument."},
      {"ErrorNullInstrumentIdArgument", &Resources::ErrorNullInstrumentIdArgument, "Null instrument id argument."},
      {"ErrorNullRunHeader", &Resources::ErrorNullRunHeader, "Null run header returned from Mirevo"},
      {"ErrorNullRunHeaderArgument", &Resources::ErrorNullRunHeaderArgument, "Null run header argument."},
      {"ErrorNullScanIndexArgument", &Resources::ErrorNullScanIndexArgument, "Null scan index argument."},
      {"ErrorNullSequenceRowArgument", &Resources::ErrorNullSequenceRowArgument, "Null sequence row argument."},
      {"ErrorNullUvScanIndexArgument", &Resources::ErrorNullUvScanIndexArgument, "Null UV scan index argument."},
      {"TraceSourceName", &Resources::TraceSourceName, "MirevoTracer"},
  };
  // Stops the build when an entry is added or dropped without the count being changed with it.
  static_assert(std::size(cases) == 27);
  for (const auto& c : cases) {
    EXPECT_EQ(c.getter(), c.text) << c.key;
    // GetString returns an optional, so an unknown key fails this comparison as an empty value and
    // is never dereferenced.
    EXPECT_EQ(Resources::GetString(c.key), c.text) << c.key;
  }
  EXPECT_FALSE(Resources::GetString("NoSuchKey").has_value());
  EXPECT_EQ(Resources::BaseName, "VelmorPexton.Corvane.Mirevo.Resources");
  // Another culture changes nothing: there are only neutral texts.
  EXPECT_FALSE(Resources::Culture().has_value());
  Resources::SetCulture("de-DE");
  EXPECT_EQ(Resources::ErrorNoOpenRawFile(), "No open raw file.");
  EXPECT_EQ(Resources::Culture(), "de-DE");
  // The culture belongs to the whole process, not to an object, so it is unset again for the tests
  // that run later.
  Resources::SetCulture(std::nullopt);
}

// Code 0 together with empty texts is the state that means no error; ClearError brings the error
// half back to it.
TEST(DeviceErrorsTest, NewRecordIsClean) {
  DeviceErrors e;
  EXPECT_EQ(e.ErrorCode(), 0);
  EXPECT_FALSE(e.HasError());
  EXPECT_FALSE(e.HasWarning());
  EXPECT_EQ(e.WarningMessage(), "");
  EXPECT_EQ(e.ErrorMessage(), "");
}

// HasError follows from the code that ErrorCode reports. A code given to UpdateError is reported
// as it is, even when the text is missing. AppendError takes no code, so "broken" on a new record
// reports 2, while an empty text adds nothing and the code stays 0. Warnings never count towards
// it.
TEST(DeviceErrorsTest, CodeRules) {
  struct Case {
    const char* what;
    std::function<void(DeviceErrors&)> act;
    std::int32_t code;
    bool hasError;
  };
  const Case cases[] = {
      {"stored code wins", [](DeviceErrors& e) { e.UpdateError("x", 5); }, 5, true},
      {"missing text with code", [](DeviceErrors& e) { e.UpdateError(std::nullopt, 3); }, 3, true},
      {"text without code", [](DeviceErrors& e) { e.AppendError("broken"); }, 2, true},
      {"blank text without code", [](DeviceErrors& e) { e.AppendError(""); }, 0, false},
      {"cleared", [](DeviceErrors& e) { e.UpdateError("x", -1); e.ClearError(); }, 0, false},
      {"warnings are not errors", [](DeviceErrors& e) { e.AppendWarning("w"); }, 0, false},
  };
  for (const auto& c : cases) {
    DeviceErrors e;
    c.act(e);
    EXPECT_EQ(e.ErrorCode(), c.code) << c.what;
    EXPECT_EQ(e.HasError(), c.hasError) << c.what;
  }
}

// ErrorText tells a missing text from an empty one, while ErrorMessage gives "" for both. The
// record is still in error because of code -1, which shows that an empty message does not mean
// success.
TEST(DeviceErrorsTest, MissingTextIsKeptApartFromEmpty) {
  DeviceErrors e;
  e.UpdateError(std::nullopt, -1);
  EXPECT_FALSE(e.ErrorText().has_value());
  EXPECT_EQ(e.ErrorMessage(), "");
  EXPECT_TRUE(e.HasError());
  e.ClearError();
  // Clearing leaves an empty text, not a missing one.
  EXPECT_EQ(e.ErrorText(), "");
}

// Zero means no error, so storing it with a text would make a record that contradicts itself.
// Callers that want to clear must use ClearError.
TEST(DeviceErrorsTest, UpdateErrorRefusesCodeZero) {
  DeviceErrors e;
  e.UpdateError("first", -1);
  try {
    e.UpdateError("x", 0);
    // Reached only if UpdateError accepted the zero.
    FAIL() << "no exception";
  } catch (const Data::ArgumentException& ex) {
    // Compared byte for byte, so the spelling here has to stay the same as in the thrown text.
    EXPECT_STREQ(ex.what(),
                 "This method is inteneded for setting error code and error message. It's not used for clearing "
                 "error.");
  }
  // The refusal comes before anything is stored: the earlier text survives.
  EXPECT_EQ(e.ErrorMessage(), "first");
  // The result is false although the update took place, so it must not be read as a failure to
  // store. A second update replaces both text and code.
  EXPECT_FALSE(e.UpdateError("second", 9));
  EXPECT_EQ(e.ErrorMessage(), "second");
  EXPECT_EQ(e.ErrorCode(), 9);
}

// The append calls add a line with a prefix and a newline, in call order. SetInformataion and
// UpdateWarning replace the whole log instead, and UpdateWarning writes its text without a prefix.
TEST(DeviceErrorsTest, LogLines) {
  struct Case {
    const char* what;
    std::function<void(DeviceErrors&)> act;
    const char* log;
    bool hasWarning;
  };
  const Case cases[] = {
      {"warning then information",
       [](DeviceErrors& e) {
         e.AppendWarning("w");
         e.AppendInformataion("i");
       },
       "Warning: w\nInformation: i\n", true},
      {"information then warning",
       [](DeviceErrors& e) {
         // Information neither raises the warning flag nor lowers it when appended; the warning
         // after it does the raising.
         e.AppendInformataion("i");
         e.AppendWarning("w");
       },
       "Information: i\nWarning: w\n", true},
      {"set information replaces",
       [](DeviceErrors& e) {
         // Two warnings come first to show that both lines go, and that the flag they raised is
         // lowered as well.
         e.AppendWarning("a");
         e.AppendWarning("b");
         e.SetInformataion("c");
       },
       "Information: c\n", false},
      {"update warning has no prefix",
       [](DeviceErrors& e) {
         e.AppendInformataion("i");
         e.UpdateWarning("plain");
       },
       "plain\n", true},
      {"update warning with flag off", [](DeviceErrors& e) { e.UpdateWarning("plain", false); }, "plain\n", false},
      {"clear all",
       [](DeviceErrors& e) {
         e.AppendWarning("w");
         // The error is set only so that there is something of each kind to clear; the loop below
         // checks just the log and the flag.
         e.UpdateError("x");
         e.ClearAllErrorsAndWarnings();
       },
       "", false},
  };
  for (const auto& c : cases) {
    DeviceErrors e;
    c.act(e);
    EXPECT_EQ(e.WarningMessage(), c.log) << c.what;
    EXPECT_EQ(e.HasWarning(), c.hasWarning) << c.what;
  }
}

// The counterpart of ClearAllErrorsAndWarnings: only the error text and code are reset, while the
// log line and the warning flag stay.
TEST(DeviceErrorsTest, ClearErrorKeepsTheLog) {
  DeviceErrors e;
  e.AppendWarning("w");
  e.UpdateError("x", -1);
  e.ClearError();
  EXPECT_FALSE(e.HasError());
  EXPECT_TRUE(e.HasWarning());
  EXPECT_EQ(e.WarningMessage(), "Warning: w\n");
}

TEST(DeviceErrorsTest, AppendingErrors) {
  DeviceErrors e;
  // A newline goes between two texts, not after the last, unlike the log, where every line ends
  // with one.
  e.AppendError("first");
  e.AppendError("second");
  EXPECT_EQ(e.ErrorMessage(), "first\nsecond");
  EXPECT_EQ(e.ErrorCode(), 2);

  const Data::InvalidOperationException failure("bad state");
  EXPECT_FALSE(e.AppendError(failure));
  // No separator is expected here because the exception text begins with its own newline. The code
  // moves from 2 to the exception's HResult, so the latest exception decides it.
  EXPECT_EQ(e.ErrorMessage(), "first\nsecond" + Utilities::ToMessageAndCompleteStacktrace(failure));
  EXPECT_EQ(e.ErrorCode(), failure.HResult());

  // The newline depends on the old text being more than blanks, not merely non-empty: "  "
  // followed by "text" gives "  text" on one line.
  DeviceErrors blank;
  blank.UpdateError("  ", -1);
  blank.AppendError("text");
  EXPECT_EQ(blank.ErrorMessage(), "  text");
}

// Unlike AppendError, this replaces the message, so the text is the exception's alone.
TEST(DeviceErrorsTest, UpdateErrorFromException) {
  DeviceErrors e;
  const Data::FormatException failure("bad number");
  EXPECT_FALSE(e.UpdateError(failure));
  EXPECT_EQ(e.ErrorMessage(), Utilities::ToMessageAndCompleteStacktrace(failure));
  EXPECT_EQ(e.ErrorCode(), failure.HResult());
  // A foreign exception still gets a non-zero code (code 0 would be refused).
  EXPECT_FALSE(e.UpdateError(std::runtime_error("plain")));
  EXPECT_NE(e.ErrorCode(), 0);
}

// The outer exception comes first and its inner one after it, each as a block that starts with a
// newline. Exceptions of the Data namespace are shown under System type names, others under their
// C++ type. Nothing follows the stack trace heading but a blank line.
TEST(UtilitiesErrorsTest, FullExceptionText) {
  const Data::ArgumentException inner("inner text");
  const Data::IOException outer("outer text", std::make_exception_ptr(inner));
  EXPECT_EQ(Utilities::ToMessageAndCompleteStacktrace(outer),
            "\nException type: System.IO.IOException\nMessage       : outer text\nStacktrace:\n\n"
            "\nException type: System.ArgumentException\nMessage       : inner text\nStacktrace:\n\n");
  EXPECT_EQ(Utilities::ToMessageAndCompleteStacktrace(std::make_exception_ptr(std::runtime_error("r"))),
            "\nException type: std::runtime_error\nMessage       : r\nStacktrace:\n\n");
}

TEST(UtilitiesErrorsTest, UpdateErrorsFirstErrorWins) {
  // A null record is allowed and the message is dropped, so callers need no check of their own.
  Utilities::UpdateErrors(nullptr, "nobody listens");
  DeviceErrors e;
  Utilities::UpdateErrors(&e, "first");
  EXPECT_EQ(e.ErrorCode(), -1);
  // UpdateErrors keeps what is already recorded, the reverse of calling UpdateError directly,
  // where the last one wins. Both "second" and its code 4 are ignored, leaving "first" with the
  // default code -1.
  Utilities::UpdateErrors(&e, "second", 4);
  EXPECT_EQ(e.ErrorMessage(), "first");
  EXPECT_EQ(e.ErrorCode(), -1);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Mirevo
