#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/files/IInstrumentMethodWriter.h"

namespace VelmorPexton::Corvane::Data::Business {

class InstrumentMethodWriterExtensions {
 public:
  InstrumentMethodWriterExtensions() = delete;
  // The stream that holds a device's binary method data.
  static constexpr const char* DataSection = "Data";

  // Sets the text and binary data of one device's method, adding the device when new. Answers
  // the empty text, or the message of what went wrong: it never raises.
  static std::string WriteSection(const std::shared_ptr<Interfaces::IInstrumentMethodWriter>& writer,
                                  const std::vector<std::uint8_t>& binaryData, const std::string& textData,
                                  const std::string& deviceName);
};

}  // namespace VelmorPexton::Corvane::Data::Business
