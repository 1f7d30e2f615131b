/*
 * Builds the constructors of the reader's exception classes from one macro, so that they differ
 * only in the type name inside the default message.
 */
#include "data/core/BusinessExceptions.h"

#include <utility>

namespace VelmorPexton::Corvane::Data::Business {

// #Name turns the argument into text, so the default message reads "Exception of type
// 'VelmorPexton.Corvane.Data.Business.NoSelectedDeviceException' was thrown."
#define VELMOR_DEFINE_BUSINESS_EXCEPTION(Name)                                                          \
  Name::Name() : Exception("Exception of type '" + std::string("VelmorPexton.Corvane.Data.Business." #Name) + \
                           "' was thrown.") {}                                                         \
  Name::Name(std::string message) : Exception(std::move(message)) {}                                  \
  Name::Name(std::string message, std::exception_ptr inner) : Exception(std::move(message), std::move(inner)) {}

// Each class declared in the header needs its line here, or using its constructors fails at link
// time.
VELMOR_DEFINE_BUSINESS_EXCEPTION(InvalidFilterFormatException)
VELMOR_DEFINE_BUSINESS_EXCEPTION(NewerFileFormatException)
VELMOR_DEFINE_BUSINESS_EXCEPTION(NoSelectedDeviceException)
VELMOR_DEFINE_BUSINESS_EXCEPTION(NoSelectedMsDeviceException)
VELMOR_DEFINE_BUSINESS_EXCEPTION(RequiresChromatographicDeviceException)

#undef VELMOR_DEFINE_BUSINESS_EXCEPTION

}  // namespace VelmorPexton::Corvane::Data::Business
