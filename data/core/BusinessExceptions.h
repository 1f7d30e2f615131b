#pragma once
// Failures of the public reader interface; the raiser always supplies the message.
#include <exception>
#include <string>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data::Business {

#define VELMOR_DECLARE_BUSINESS_EXCEPTION(Name)                                               \
  class Name : public Exception {                                                             \
   public:                                                                                    \
    Name();                                                                                   \
    explicit Name(std::string message);                                                       \
    Name(std::string message, std::exception_ptr inner);                                      \
    const char* TypeName() const noexcept override { return "VelmorPexton.Corvane.Data.Business." #Name; } \
  };

// A filter text given to select scans or chromatogram data cannot be parsed.
VELMOR_DECLARE_BUSINESS_EXCEPTION(InvalidFilterFormatException)
// A raw file or device record is newer than this reader supports.
VELMOR_DECLARE_BUSINESS_EXCEPTION(NewerFileFormatException)
// The operation needs a selected device and none is selected.
VELMOR_DECLARE_BUSINESS_EXCEPTION(NoSelectedDeviceException)
// The operation needs a mass-spectrometer device and another kind is selected.
VELMOR_DECLARE_BUSINESS_EXCEPTION(NoSelectedMsDeviceException)
// The operation needs a chromatographic (non-MS) device.
VELMOR_DECLARE_BUSINESS_EXCEPTION(RequiresChromatographicDeviceException)

#undef VELMOR_DECLARE_BUSINESS_EXCEPTION

}  // namespace VelmorPexton::Corvane::Data::Business
