#pragma once
// One event of the Aldane integrator: an initial setting or a timed change of integration.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::Business {

// The integrator event's operation; 4 and 9 are not used.
enum class EventCode : std::int32_t {
  NoCode = 0, StartThreshold = 1, EndThreshold = 2, AreaThreshold = 3, PPResolution = 5, NegativePeaks = 6,
  BunchFactor = 7, Tension = 8, TangentSkim = 10, ShouldersOn = 11, ShouldersOff = 12, AldaneOff = 13, AldaneOn = 14,
  ForceClusterOn = 15, ForceClusterOff = 16, DisableClusterOn = 17, DisableClusterOff = 18
};

enum class EventKind : std::int32_t { Initial = 0, Timed = 1 };

inline constexpr EnumMember<EventCode> kEventCodeMembers[] = {
    {EventCode::NoCode, "NoCode", std::nullopt},
    {EventCode::StartThreshold, "StartThreshold", std::nullopt},
    {EventCode::EndThreshold, "EndThreshold", std::nullopt},
    {EventCode::AreaThreshold, "AreaThreshold", std::nullopt},
    {EventCode::PPResolution, "PPResolution", std::nullopt},
    {EventCode::NegativePeaks, "NegativePeaks", std::nullopt},
    {EventCode::BunchFactor, "BunchFactor", std::nullopt},
    {EventCode::Tension, "Tension", std::nullopt},
    {EventCode::TangentSkim, "TangentSkim", std::nullopt},
    {EventCode::ShouldersOn, "ShouldersOn", std::nullopt},
    {EventCode::ShouldersOff, "ShouldersOff", std::nullopt},
    {EventCode::AldaneOff, "AldaneOff", std::nullopt},
    {EventCode::AldaneOn, "AldaneOn", std::nullopt},
    {EventCode::ForceClusterOn, "ForceClusterOn", std::nullopt},
    {EventCode::ForceClusterOff, "ForceClusterOff", std::nullopt},
    {EventCode::DisableClusterOn, "DisableClusterOn", std::nullopt},
    {EventCode::DisableClusterOff, "DisableClusterOff", std::nullopt},
};
constexpr std::span<const EnumMember<EventCode>> EnumMembersFor(EventCode) noexcept { return kEventCodeMembers; }
inline constexpr EnumMember<EventKind> kEventKindMembers[] = {
    {EventKind::Initial, "Initial", std::nullopt},
    {EventKind::Timed, "Timed", std::nullopt},
};
constexpr std::span<const EnumMember<EventKind>> EnumMembersFor(EventKind) noexcept { return kEventKindMembers; }

// The display text of an event's operation as an initial or a timed event ("Initial Tension",
// "Tension"); a code without a text of that kind shows its member name.
std::string EventCodeText(EventCode code, EventKind kind);

class IntegratorEvent {
 public:
  IntegratorEvent() = default;

  EventCode Opcode() const noexcept { return opcode_; }
  void SetOpcode(EventCode value) noexcept { opcode_ = value; }
  EventKind Kind() const noexcept { return kind_; }
  void SetKind(EventKind value) noexcept { kind_ = value; }
  double Time() const noexcept { return time_; }
  void SetTime(double value) noexcept { time_ = value; }
  double Value1() const noexcept { return val1_; }
  void SetValue1(double value) noexcept { val1_ = value; }
  double Value2() const noexcept { return val2_; }
  void SetValue2(double value) noexcept { val2_ = value; }

  // An initial event of `eventCode` at time 0 with `value` as its first value.
  void SetInitialValue(EventCode eventCode, std::int32_t value) {
    SetOpcode(eventCode);
    SetKind(EventKind::Initial);
    SetTime(0);
    SetValue1(value);
    SetValue2(0);
  }

 private:
  EventCode opcode_ = EventCode::NoCode;
  EventKind kind_ = EventKind::Initial;
  double time_ = 0;
  double val1_ = 0;
  double val2_ = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
