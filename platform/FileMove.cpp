#include "platform/FileMove.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/Exceptions.h"

namespace VelmorPexton::Platform {

void MoveFileWithoutOverwrite(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  int error = errno;
  // File systems without the flag: a hard link fails on an existing name, so nothing is replaced.
  if (error == EINVAL || error == ENOSYS) {
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return;
    }
    error = errno;
  }
  if (error == EEXIST) throw Corvane::Data::IOException("The file exists.");
  throw Corvane::Data::IOException("Cannot move \"" + from + "\" to \"" + to + "\": " + std::strerror(error));
}

}  // namespace VelmorPexton::Platform
