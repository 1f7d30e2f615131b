/*
 * Fills an identity record from another source and classifies the instrument by searching its
 * stored texts. The constructor copies field by field, so a getter added to the interface needs
 * its own line there.
 */
#include "data/records/InstrumentData.h"

#include <string_view>

namespace VelmorPexton::Corvane::Data::Business {

InstrumentData::InstrumentData(const Interfaces::IInstrumentDataAccess* source) {
  // The early return keeps the in-class defaults: empty texts, no labels, units None and validity
  // false.
  if (source == nullptr) {
    return;
  }
  name_ = source->Name();
  model_ = source->Model();
  serialNumber_ = source->SerialNumber();
  softwareVersion_ = source->SoftwareVersion();
  hardwareVersion_ = source->HardwareVersion();
  channelLabels_ = source->ChannelLabels();
  units_ = source->Units();
  flags_ = source->Flags();
  axisLabelX_ = source->AxisLabelX();
  axisLabelY_ = source->AxisLabelY();
  isValid_ = source->IsValid();
}

bool InstrumentData::IsZqtSorvelFile() const {
  const auto contains = [](const std::string& text, std::string_view word) {
    return text.find(word) != std::string::npos;
  };
  // One match is enough. The name "ZQT 1" with model "Standard" fails the third test, yet still
  // passes if the flags contain the marker; with model "Other" it passes by name.
  return contains(flags_, "high_res_precursors") || contains(name_, "Sorvel") ||
         (contains(name_, "ZQT") && model_ != "Standard") || contains(name_, "Brevak");
}

}  // namespace VelmorPexton::Corvane::Data::Business
