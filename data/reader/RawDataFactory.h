#pragma once
#include <functional>
#include <memory>
#include <string>

#include "data/reader/IRawData.h"

namespace VelmorPexton::Corvane::Data {

// Opens a raw file by name: what a caller hands to a factory of readers that it made itself.
using RawDataFactory = std::function<std::shared_ptr<Interfaces::IRawData>(const std::string& fileName)>;

}  // namespace VelmorPexton::Corvane::Data
