/*
 * Runs the check of a record count against the header's count, once with equal numbers and once
 * with different ones, where the exception text must give both numbers and the stream's name.
 */
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "devices/ms/MassSpecDevice.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Mirevo::DataModel::MassSpecDevice;

TEST(MassSpecDeviceTest, CountMismatchNamesTheStream) {
  EXPECT_NO_THROW(MassSpecDevice::ValidateCount(3, 3, "Trailer extra"));
  try {
    // The header's count goes in first and the count read second, so 4 and 3 appear in the
    // opposite order in the message.
    MassSpecDevice::ValidateCount(4, 3, "Trailer extra");
    ADD_FAILURE();
  } catch (const Corvane::Data::Exception& e) {
    EXPECT_STREQ(e.what(),
                 "The number of Trailer extra records read (3) does not match the number of Trailer extra items "
                 "recorded in the header(4).");
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
