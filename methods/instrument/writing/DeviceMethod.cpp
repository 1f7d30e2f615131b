/*
 * Keeps a device's method text as an ordinary entry of its stream table, so text and binary
 * streams are saved the same way. Reading and setting both search the table by name and convert
 * between UTF-8 and UTF-16LE.
 */
#include "methods/instrument/writing/DeviceMethod.h"

#include <algorithm>
#include <memory>

#include "platform/TextEncoding.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

std::string DeviceMethod::MethodText() const {
  const auto text = std::find_if(streamBytes_.begin(), streamBytes_.end(),
                                 [](const auto& entry) { return entry.first == TextStreamName; });
  if (text == streamBytes_.end()) return {};
  // The length is passed in UTF-16 units: "Hi" is 4 bytes, so 2 units.
  return Platform::Utf16LeToUtf8(text->second.data(), text->second.size() / 2);
}

void DeviceMethod::SetMethodText(std::string value) {
  std::vector<std::uint8_t> bytes = Platform::Utf8ToUtf16LeBytes(value);
  const auto text = std::find_if(streamBytes_.begin(), streamBytes_.end(),
                                 [](const auto& entry) { return entry.first == TextStreamName; });
  if (text != streamBytes_.end()) {
    // Replacing in place keeps the stream's position in the table, and so its order in the saved
    // file.
    text->second = std::move(bytes);
  } else {
    streamBytes_.emplace_back(TextStreamName, std::move(bytes));
  }
}

std::shared_ptr<Data::Interfaces::IDeviceMethod> DeviceMethodAdapter::CreateDeviceMethod() {
  return std::make_shared<DeviceMethod>();
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
