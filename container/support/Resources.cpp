/*
 * Serves fixed texts in two ways, by key at run time and through one getter per key, both
 * generated from the same macro list so that they cannot drift apart. The culture name is separate
 * state behind a mutex and plays no part in a look-up.
 */
#include "container/support/Resources.h"

#include <array>
#include <mutex>
#include <utility>

namespace VelmorPexton::Corvane::Mirevo {
namespace {

struct Entry {
  std::string_view key;
  std::string_view text;
};

// Stringizing the key makes the table's key equal to the getter's name.
#define VELMOR_RESOURCE_ENTRY(Key, Text) Entry{#Key, Text},
constexpr std::array kEntries = {VELMOR_RESOURCE_TEXTS(VELMOR_RESOURCE_ENTRY)};
#undef VELMOR_RESOURCE_ENTRY

std::mutex& CultureGuard() {
  static std::mutex guard;
  return guard;
}

// Hold CultureGuard for as long as the returned reference is used.
std::optional<std::string>& CultureSlot() {
  static std::optional<std::string> culture;
  return culture;
}

}  // namespace

std::optional<std::string> Resources::GetString(std::string_view key) {
  for (const auto& entry : kEntries) {
    if (entry.key == key) return std::string(entry.text);
  }
  return std::nullopt;
}

std::optional<std::string> Resources::Culture() {
  std::lock_guard<std::mutex> lock(CultureGuard());
  return CultureSlot();
}

void Resources::SetCulture(std::optional<std::string> cultureName) {
  std::lock_guard<std::mutex> lock(CultureGuard());
  CultureSlot() = std::move(cultureName);
}

// Each text is built on the first call of its getter and then lives on, so the reference stays
// valid.
#define VELMOR_RESOURCE_DEFINE(Key, Text) \
  const std::string& Resources::Key() {   \
    static const std::string text(Text);  \
    return text;                          \
  }
VELMOR_RESOURCE_TEXTS(VELMOR_RESOURCE_DEFINE)
#undef VELMOR_RESOURCE_DEFINE

}  // namespace VelmorPexton::Corvane::Mirevo
