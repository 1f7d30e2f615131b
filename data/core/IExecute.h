#pragma once

namespace VelmorPexton::Corvane::Data {

// One small job: it keeps its own inputs and writes its result into itself.
class IExecute {
 public:
  virtual ~IExecute() = default;
  virtual void Execute() = 0;
};

}  // namespace VelmorPexton::Corvane::Data
