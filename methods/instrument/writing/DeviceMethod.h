#pragma once
// The method of one device as an instrument-method writer builds it: its streams in the
// order they were added, the method text among them as the "Text" stream (UTF-16LE, no
// terminator).
#include <memory>
#include <string>

#include "data/files/IDeviceMethod.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class DeviceMethod : public Data::Interfaces::IDeviceMethod {
 public:
  static constexpr const char* TextStreamName = "Text";

  // The "Text" stream as text; empty when there is none.
  std::string MethodText() const override;
  // Adds or replaces the "Text" stream.
  void SetMethodText(std::string value) override;
  StreamTable& GetStreamBytes() override { return streamBytes_; }

 private:
  StreamTable streamBytes_;
};

class DeviceMethodAdapter {
 public:
  DeviceMethodAdapter() = delete;
  static std::shared_ptr<Data::Interfaces::IDeviceMethod> CreateDeviceMethod();
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
