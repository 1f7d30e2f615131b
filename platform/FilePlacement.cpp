/*
 * Writes a byte span to a uniquely named hidden file in the target's own folder, gives it its
 * final permissions, flushes it to disk and only then moves it to the requested name. Sharing the
 * folder lets the last step be a plain rename, which cannot cross file systems. That step either
 * replaces what is there or refuses a taken name, as the caller chose. System errors are carried
 * as errno values to one function that turns them into an exception.
 */
#include "platform/FilePlacement.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "base/Exceptions.h"

namespace VelmorPexton::Platform {
namespace {

[[noreturn]] void Fail(const std::string& path, std::string_view what, int error) {
  throw Corvane::Data::IOException(
      fmt::format("Cannot write the file '{0}': {1} ({2}).", path, what, std::strerror(error)));
}

// The permissions a plain file created by this process gets: 0666 less the umask, which is
// read without changing it (changing it would race with other threads).
mode_t NewFileMode() {
  mode_t mask = 022;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) {
      // Skips the six characters of "Umask:" and reads octal: a value of 0027 gives mode 0640.
      // Without such a line the mask stays 022, giving 0644.
      mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
      break;
    }
  }
  return static_cast<mode_t>(0666 & ~mask);
}

// Moves `from` to `to` only when nothing stands at `to`.
int MoveWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  // File systems without the flag: a hard link fails just as atomically when the name exists.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  unlink(from.c_str());
  return 0;
}

}  // namespace

void PlaceFile(const std::string& path, std::span<const std::uint8_t> bytes, bool replaceExisting) {
  namespace fs = std::filesystem;
  if (path.empty()) Fail(path, "no file name", ENOENT);
  const fs::path target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // mkstemp overwrites the six X's in place, so afterwards this string holds the real temporary
  // name.
  std::string pattern = (folder / ("." + target.filename().string() + ".velmor-XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) Fail(path, "no temporary file beside it", errno);
  const std::string temporary = pattern;
  // The error comes in as an argument because close and unlink may change errno before the message
  // is built.
  auto failAndClean = [&](std::string_view what, int error) {
    unlink(temporary.c_str());
    Fail(path, what, error);
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A write that returns zero sets no errno, so EIO stands in for it.
      const int error = wrote < 0 ? errno : EIO;
      close(fd);
      failAndClean("writing failed", error);
    }
    done += static_cast<std::size_t>(wrote);
  }
  struct stat existing {};
  const mode_t mode =
      replaceExisting && stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
  // mkstemp creates the file as 0600, hence the explicit mode. The flush comes before the rename
  // so that the final name does not appear ahead of its data.
  if (fchmod(fd, mode) != 0 || fsync(fd) != 0) {
    const int error = errno;
    close(fd);
    failAndClean("writing failed", error);
  }
  if (close(fd) != 0) failAndClean("writing failed", errno);
  if (replaceExisting) {
    if (std::rename(temporary.c_str(), path.c_str()) != 0) failAndClean("it cannot be replaced", errno);
    return;
  }
  const int error = MoveWithoutReplacing(temporary, path);
  if (error != 0) failAndClean(error == EEXIST ? "a file of that name exists" : "it cannot be created", error);
}

}  // namespace VelmorPexton::Platform
