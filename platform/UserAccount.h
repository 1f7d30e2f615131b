#pragma once
#include <string>

namespace VelmorPexton::Platform {

// Login name of the process's effective user from the user database; the numeric user id
// as text when the database has no entry for it.
std::string EffectiveUserName();

}  // namespace VelmorPexton::Platform
