/*
 * Opens a compound file from memory or disk through libgsf and serves its storages and streams as
 * owned objects. Both open functions make a libgsf input and hand it to a shared step that builds
 * the root at depth 0. From there child storages are opened one level at a time, carrying the
 * depth and the size of the whole file along. The open, list and look-up steps each run under a
 * CompoundLibraryLog scope, so that failures surface as exceptions or null results rather than as
 * log messages.
 */
#include "methods/instrument/CompoundStorage.h"

#include <algorithm>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>

#include "base/Exceptions.h"
#include "methods/instrument/CompoundLibraryLog.h"
#include "platform/TextEncoding.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {
namespace {

// Takes over a GError and gives its message.
std::string TakeMessage(GError* error, const char* fallback) {
  // The text is copied before g_error_free releases the message buffer; a null error gives the
  // fallback.
  std::string text = error != nullptr && error->message != nullptr ? error->message : fallback;
  if (error != nullptr) g_error_free(error);
  return text;
}

char16_t Upper(char16_t unit) {
  if (unit < 0x80) return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 0x20) : unit;
  // Half of a surrogate pair has no upper case of its own, and a mapping above 0xFFFF would not
  // fit one unit, so both stay as they are.
  if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
  const gunichar upper = g_unichar_toupper(unit);
  return upper <= 0xFFFF ? static_cast<char16_t>(upper) : unit;
}

}  // namespace

CompoundStorage::CompoundStorage(GObjectHolder<GsfInfile> storage, std::string name, int depth, std::int64_t fileSize)
    : storage_(std::move(storage)), name_(std::move(name)), depth_(depth), fileSize_(fileSize) {}

std::shared_ptr<CompoundStorage> CompoundStorage::OpenInput(GObjectHolder<GsfInput> input) {
  // Both callers hold the quiet scope while this runs; a new caller needs one too.
  const auto size = static_cast<std::int64_t>(gsf_input_size(input.Get()));
  GError* error = nullptr;
  GObjectHolder<GsfInfile> root(gsf_infile_msole_new(input.Get(), &error));
  if (!root) throw Data::IOException(TakeMessage(error, "The compound file cannot be opened."));
  if (error != nullptr) g_error_free(error);
  return std::shared_ptr<CompoundStorage>(new CompoundStorage(std::move(root), "Root Entry", 0, size));
}

std::shared_ptr<CompoundStorage> CompoundStorage::OpenMemory(const std::vector<std::uint8_t>& bytes) {
  const CompoundLibraryLog quiet;
  if (bytes.empty()) throw Data::IOException("The compound file is empty.");
  // libgsf clones the bytes, so the caller's vector may go away while the storage lives on.
  GObjectHolder<GsfInput> input(gsf_input_memory_new_clone(bytes.data(), static_cast<gsf_off_t>(bytes.size())));
  if (!input) throw Data::IOException("The compound file cannot be opened.");
  return OpenInput(std::move(input));
}

std::shared_ptr<CompoundStorage> CompoundStorage::OpenFile(const std::string& path) {
  const CompoundLibraryLog quiet;
  GError* error = nullptr;
  GObjectHolder<GsfInput> input(gsf_input_stdio_new(path.c_str(), &error));
  if (!input) throw Data::IOException(TakeMessage(error, "The compound file cannot be opened."));
  if (error != nullptr) g_error_free(error);
  return OpenInput(std::move(input));
}

bool CompoundStorage::DirectoryOrderLess(const std::string& left, const std::string& right) {
  const std::u16string a = Platform::Utf8ToUtf16(left);
  const std::u16string b = Platform::Utf8ToUtf16(right);
  // Length counts UTF-16 units and comes first, so "Z" sorts before "AA". At equal length "ab" and
  // "AB" compare equal, and returning false for them keeps the strict ordering that
  // std::stable_sort requires.
  if (a.size() != b.size()) return a.size() < b.size();
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char16_t x = Upper(a[i]);
    const char16_t y = Upper(b[i]);
    if (x != y) return x < y;
  }
  return false;
}

std::vector<CompoundEntry> CompoundStorage::Entries() const {
  const CompoundLibraryLog quiet;
  std::vector<CompoundEntry> entries;
  const int count = gsf_infile_num_children(storage_.Get());
  for (int i = 0; i < count; ++i) {
    const char* name = gsf_infile_name_by_index(storage_.Get(), i);
    if (name == nullptr) continue;
    GObjectHolder<GsfInput> child(gsf_infile_child_by_index(storage_.Get(), i));
    // An entry the library cannot open counts as a stream: reading it then fails by name.
    const bool isStorage = child && GSF_IS_INFILE(child.Get()) && gsf_infile_num_children(GSF_INFILE(child.Get())) >= 0;
    entries.push_back({name, isStorage});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const CompoundEntry& a, const CompoundEntry& b) { return DirectoryOrderLess(a.Name, b.Name); });
  return entries;
}

GObjectHolder<GsfInput> CompoundStorage::Child(const std::string& name, bool wantStorage) const {
  const CompoundLibraryLog quiet;
  // By index rather than by name: the library's look-up by name returns the first match
  // whatever its kind, while a storage and a stream may share a name.
  const int count = gsf_infile_num_children(storage_.Get());
  for (int i = 0; i < count; ++i) {
    const char* childName = gsf_infile_name_by_index(storage_.Get(), i);
    // Names must match byte for byte here, case included, though the sort order above ignores
    // case.
    if (childName == nullptr || name != childName) continue;
    GObjectHolder<GsfInput> child(gsf_infile_child_by_index(storage_.Get(), i));
    if (!child) continue;
    // A stream inside a compound file is a GsfInfile too, so the type check alone cannot tell them
    // apart: a stream reports -1 children, an empty storage 0.
    const bool isStorage = GSF_IS_INFILE(child.Get()) && gsf_infile_num_children(GSF_INFILE(child.Get())) >= 0;
    if (isStorage == wantStorage) return child;
  }
  return {};
}

std::shared_ptr<CompoundStorage> CompoundStorage::OpenStorage(const std::string& name) const {
  // From depth 31 a child at 32 still opens; from depth 32 this throws, even before the name is
  // looked up.
  if (depth_ + 1 > MaximumDepth) throw Data::FormatException("The compound file nests storages too deeply.");
  GObjectHolder<GsfInput> child = Child(name, true);
  if (!child) return nullptr;
  // The local child holder ends with this function, so the new storage needs a reference of its
  // own.
  GObjectHolder<GsfInfile> storage = GObjectHolder<GsfInfile>::Share(GSF_INFILE(child.Get()));
  return std::shared_ptr<CompoundStorage>(new CompoundStorage(std::move(storage), name, depth_ + 1, fileSize_));
}

std::unique_ptr<StreamIo> CompoundStorage::OpenStream(const std::string& name) const {
  GObjectHolder<GsfInput> child = Child(name, false);
  if (!child) return nullptr;
  return std::make_unique<StreamIo>(std::move(child), name, fileSize_);
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
