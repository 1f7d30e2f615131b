#pragma once
// Opens a raw file by path only to hand out the instrument method it embeds: the file's
// preamble is read once, the method record keeps the compound file's bytes, and the file is
// released before the constructor returns. Problems are recorded, and every later request
// then throws with their text.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "container/support/DeviceErrors.h"
#include "data/files/IInstrumentMethodExporter.h"
#include "methods/instrument/Method.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class RawFileInstrumentMethodAccessor : public Data::Interfaces::IInstrumentMethodExporter {
 public:
  static constexpr const char* FileKind = "Instrument Method";
  static constexpr const char* DisposedMessage = "Instrument method exporter has been disposed";

  explicit RawFileInstrumentMethodAccessor(const std::string& fileName);

  bool HasError() const override { return errors_.HasError(); }
  bool HasWarning() const override { return errors_.HasWarning(); }
  std::int32_t ErrorCode() const override { return errors_.ErrorCode(); }
  std::string ErrorMessage() const override { return errors_.ErrorMessage(); }
  std::string WarningMessage() const override { return errors_.WarningMessage(); }

  bool ExportInstrumentMethod(const std::string& fileName, bool overwrite) override;
  std::vector<std::string> GetAllInstrumentNamesFromInstrumentMethod() override;
  bool HasInstrumentMethod() const override { return hasInstrumentMethod_; }
  std::int32_t FileRevision() const noexcept { return fileRevision_; }
  // Records the disposal once, so that every later request throws.
  void Dispose();

 private:
  void ThrowWhenInError() const;

  DeviceErrors errors_;
  std::int32_t fileRevision_ = 0;
  std::shared_ptr<StructWrappers::Method> methodInfo_;
  bool disposed_ = false;
  bool hasInstrumentMethod_ = false;
};

class InstrumentMethodExporterAdapter {
 public:
  InstrumentMethodExporterAdapter() = delete;
  // A blank name, a missing file or a name not ending in ".raw" (any letter case) is an
  // argument error.
  static std::shared_ptr<Data::Interfaces::IInstrumentMethodExporter> OpenRawFile(const std::string& fileName);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
