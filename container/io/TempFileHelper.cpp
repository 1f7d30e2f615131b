#include "container/io/TempFileHelper.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <regex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "base/Exceptions.h"
#include "container/support/Utilities.h"
#include "platform/Culture.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {
namespace {

namespace fs = std::filesystem;

struct FolderRegistry {
  std::shared_mutex lock;
  std::unordered_map<std::string, std::string> folders{31};
};

FolderRegistry& Registry() {
  static FolderRegistry registry;
  return registry;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return home;
  }
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  throw Data::IOException("The home folder of this user cannot be found.");
}

std::string RandomName() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[8];
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw Data::IOException(std::string("No random name: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  std::string name;
  for (const unsigned char b : bytes) name += kAlphabet[b % 36];
  return name;
}

const std::regex& StreamFilePattern() {
  static const std::regex pattern("(MS|MSA|AD|PDA|UV|OTR|UKW)_-?[0-9]+_[A-Za-z0-9_]+\\.tmp", std::regex::icase);
  return pattern;
}

const std::regex& FallbackFilePattern() {
  static const std::regex pattern("VARQ[a-z0-9]{8}\\.tmp", std::regex::icase);
  return pattern;
}

int LockFile(int fd, int operation) {
  int rc = 0;
  do {
    rc = ::flock(fd, operation);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// Whether `path` still names the file open on `fd` (a sweeper may have removed it between
// its creation and the hold, or removed it and another file taken the name).
bool NamesFile(const std::string& path, int fd) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

bool IsStreamName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The folder a name lies in, resolved, or empty when it cannot be resolved.
std::string ResolvedFolder(const fs::path& folder) {
  std::error_code error;
  const fs::path resolved = fs::weakly_canonical(folder, error);
  return error ? std::string() : resolved.string();
}

}  // namespace

void TempFileHelper::SetStreamDataFolder(const std::string& rawFileName, const std::string& folder) {
  std::unique_lock<std::shared_mutex> guard(Registry().lock);
  Registry().folders[rawFileName] = folder;
}

void TempFileHelper::RemoveStreamDataFolder(const std::string& rawFileName) {
  std::unique_lock<std::shared_mutex> guard(Registry().lock);
  Registry().folders.erase(rawFileName);
}

std::optional<std::string> TempFileHelper::StreamDataFolder(const std::string& rawFileName) {
  std::shared_lock<std::shared_mutex> guard(Registry().lock);
  auto found = Registry().folders.find(rawFileName);
  if (found == Registry().folders.end()) return std::nullopt;
  return found->second;
}

std::string TempFileHelper::TempFileFolder() {
  static std::once_flag once;
  static std::string folder;
  std::call_once(once, [] {
    std::string candidate = (fs::path(HomeFolder()) / "Velmor_Scientific" / "Temp").string();
    ValidatePathLength(candidate);
    folder = std::move(candidate);
  });
  // A writer without a stream folder would otherwise fail on every host that has not made it.
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    CreateDirectoryIfDoesNotExist(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
  }
  return folder;
}

void TempFileHelper::ValidatePathLength(std::string_view path) {
  if (path.size() >= 260) {
    throw Data::ArgumentOutOfRangeException("path", "Temporary file path length is greater than 260 chars : " +
                                                        std::string(path));
  }
}

void TempFileHelper::CreateDirectoryIfDoesNotExist(const std::string& path) {
  std::error_code error;
  if (fs::is_directory(path, error)) return;
  fs::create_directories(path, error);
  if (error && !fs::is_directory(path)) {
    throw Data::IOException("Not able to create directory: " + path + ", error: " + error.message());
  }
}

bool TempFileHelper::CreateTempFile(const std::string& rawFileName, std::unique_ptr<std::ofstream>& writer,
                                    std::string& path, std::string_view streamName, bool writeInitialCount,
                                    bool resetPosition, TempFileHold* hold) {
  const auto folder = StreamDataFolder(rawFileName);
  if (folder && !IsStreamName(streamName)) {
    throw Data::ArgumentException("A stream name holds letters, digits and \"_\" only: " + std::string(streamName),
                                  "streamName");
  }
  std::string name;
  TempFileHold held;
  // A sweeper that met the new file before it was held may have removed it: the file is made
  // again (under a new name in the fallback folder) until the hold is on the file its name
  // names. A sweeper never removes a held file, so a few rounds always do.
  for (int attempt = 0; !held.Held(); ++attempt) {
    const fs::path target = folder ? fs::path(*folder) / (std::string(streamName) + ".tmp")
                                   : fs::path(TempFileFolder()) / ("VARQ" + RandomName() + ".tmp");
    name = target.string();
    ValidatePathLength(name);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR | S_IRGRP);
    if (fd < 0) {
      throw Data::IOException("Cannot create the temporary file " + name + ": " + std::strerror(errno));
    }
    if (LockFile(fd, LOCK_SH) == 0 && NamesFile(name, fd)) {
      held = TempFileHold(fd);
    } else {
      ::close(fd);
      if (attempt >= 16) throw Data::IOException("Cannot hold the temporary file " + name + ".");
    }
  }
  auto stream = std::make_unique<std::ofstream>();
  stream->open(name, std::ios::binary | std::ios::out | std::ios::in);
  if (!*stream) {
    throw Data::IOException("Cannot open the temporary file " + name);
  }
  if (writeInitialCount) {
    const char zero[4] = {0, 0, 0, 0};
    stream->write(zero, 4);
    stream->flush();
    if (resetPosition) stream->seekp(0);
    if (!*stream) throw Data::IOException("Cannot write to the temporary file " + name);
  }
  writer = std::move(stream);
  path = name;
  if (hold) *hold = std::move(held);
  return true;
}

std::string TempFileHelper::ExistingTempFileFolder() noexcept {
  try {
    const std::string folder = (fs::path(HomeFolder()) / "Velmor_Scientific" / "Temp").string();
    std::error_code error;
    return fs::is_directory(folder, error) ? folder : std::string();
  } catch (...) {
    return {};
  }
}

std::size_t TempFileHelper::RemoveAbandonedTempFiles(const std::string& folder, bool fallbackNames,
                                                    std::string_view keepName) noexcept {
  std::size_t removed = 0;
  try {
    // Every look-up below is made relative to the folder opened here, so that no part of its
    // path can be swapped for a link to elsewhere while it is swept. A stream folder is one
    // the library makes itself: a link in its place was put there by someone else and is not
    // followed.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (fallbackNames ? 0 : O_NOFOLLOW);
    const int folderFd = ::open(folder.c_str(), flags);
    if (folderFd < 0) return 0;
    struct stat folderInfo {};
    if (::fstat(folderFd, &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode) || folderInfo.st_uid != ::geteuid()) {
      ::close(folderFd);
      return 0;
    }
    const int listFd = ::dup(folderFd);
    DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (dir == nullptr) {
      if (listFd >= 0) ::close(listFd);
      ::close(folderFd);
      return 0;
    }
    const std::regex& pattern = fallbackNames ? FallbackFilePattern() : StreamFilePattern();
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
      // The raw file beside its streams may carry a name of the same form; it is never swept.
      if (!keepName.empty() && keepName == entry->d_name) continue;
      if (std::regex_match(entry->d_name, pattern)) names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    auto sameFile = [&](const std::string& name, int fd) {
      struct stat held {};
      struct stat named {};
      return ::fstat(fd, &held) == 0 && ::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
             held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    };
    for (const auto& name : names) {
      struct stat st {};
      if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
          st.st_uid != ::geteuid()) {
        continue;
      }
      const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      // Every writer of the file, and every raw-file writer that will copy it, holds a shared
      // lock on it: an exclusive one is granted only when all of them are gone.
      if (LockFile(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(name, fd) && ::unlinkat(folderFd, name.c_str(), 0) == 0) {
        ++removed;
      }
      ::close(fd);
    }
    ::close(folderFd);
  } catch (...) {
  }
  return removed;
}

TempFileHold::TempFileHold(TempFileHold&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

TempFileHold& TempFileHold::operator=(TempFileHold&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

TempFileHold::~TempFileHold() { Release(); }

void TempFileHold::Release() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

TempFileHold TempFileHold::Take(const std::string& path) {
  if (Platform::IsBlank(path) || !TempFileHelper::IsLibraryTempFile(path)) return {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || LockFile(fd, LOCK_SH) != 0 || !NamesFile(path, fd)) {
    ::close(fd);
    return {};
  }
  return TempFileHold(fd);
}

bool TempFileHelper::IsLibraryTempFile(const std::string& fileName) {
  const std::regex& kStreamFile = StreamFilePattern();
  const std::regex& kFallbackFile = FallbackFilePattern();
  const fs::path file(fileName);
  const std::string name = file.filename().string();
  const std::string folder = ResolvedFolder(file.parent_path().empty() ? fs::path(".") : file.parent_path());
  if (folder.empty()) return false;
  {
    // A raw file being written may carry a name of the temporary files' form; it is never one.
    const std::string resolved = ResolvedFolder(file);
    std::shared_lock<std::shared_mutex> guard(Registry().lock);
    for (const auto& [raw, registered] : Registry().folders) {
      if (ResolvedFolder(raw) == resolved) return false;
    }
  }
  if (std::regex_match(name, kFallbackFile)) {
    std::string fallback;
    try {
      fallback = ResolvedFolder(TempFileFolder());
    } catch (const Data::Exception&) {
      return false;
    }
    if (folder == fallback) return true;
  }
  if (!std::regex_match(name, kStreamFile) && !std::regex_match(name, kFallbackFile)) return false;
  std::shared_lock<std::shared_mutex> guard(Registry().lock);
  for (const auto& [raw, registered] : Registry().folders) {
    if (ResolvedFolder(registered) == folder) return true;
  }
  return false;
}

void TempFileHelper::DeleteTempFile(const std::string& fileName, std::string_view extension) {
  if (Platform::IsBlank(fileName)) return;
  const std::string actual = fs::path(fileName).extension().string();
  if (Platform::Culture::ToLowerInvariant(actual) != Platform::Culture::ToLowerInvariant(extension)) return;
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(fileName, error))) return;
  if (!IsLibraryTempFile(fileName)) return;
  Utilities::RetryMethod(
      [&] {
        std::error_code removeError;
        fs::remove(fileName, removeError);
        if (removeError) {
          throw Data::IOException("Cannot delete the temporary file " + fileName + ": " + removeError.message());
        }
      },
      1, 100);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
