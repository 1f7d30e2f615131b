/*
 * Copies an instrument's identity record field by field into a new public InstrumentData object.
 * Most values go over as they are; the absorbance unit is converted to the public unit type, and
 * the channel labels are reduced to a plain list.
 */
#include "devices/adapters/InstrumentDataConverter.h"

#include <string>
#include <vector>

#include "container/support/TypeConverters.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

std::shared_ptr<Data::Business::InstrumentData> InstrumentDataConverter::CopyFrom(const InstrumentId& identity) {
  auto data = std::make_shared<Data::Business::InstrumentData>();
  data->SetName(identity.Name());
  data->SetModel(identity.Model());
  data->SetSerialNumber(identity.SerialNumber());
  data->SetSoftwareVersion(identity.SoftwareVersion());
  data->SetHardwareVersion(identity.HardwareVersion());
  data->SetFlags(identity.Flags());
  data->SetAxisLabelX(identity.AxisLabelX());
  data->SetAxisLabelY(identity.AxisLabelY());
  data->SetIsValid(identity.IsValid());
  data->SetUnits(TypeConverters::ToDataUnits(identity.AbsorbanceUnit()));
  std::vector<std::string> labels;
  labels.reserve(identity.ChannelLabels().size());
  // Only the second part of each pair is kept, in the container's order, so a label's place in the
  // list is all that identifies it afterwards.
  for (const auto& label : identity.ChannelLabels()) labels.push_back(label.second);
  data->SetChannelLabels(std::move(labels));
  return data;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
