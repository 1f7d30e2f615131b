#pragma once
// A storage of a compound (structured-storage) file, read through libgsf. The root storage
// owns the file; child storages keep it alive through the library's own references.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gsf/gsf-fwd.h>

#include "methods/instrument/GObjectHolder.h"
#include "methods/instrument/StreamIo.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

// One direct entry of a storage.
struct CompoundEntry {
  std::string Name;
  bool IsStorage = false;
};

class CompoundStorage {
 public:
  // Storages nested deeper than this below the root are refused: no instrument method nests
  // at all, and a hostile file must not drive the walks into unbounded recursion.
  static constexpr int MaximumDepth = 32;

  // Opens compound-file bytes held in memory (copied) or a file at a path; failures throw
  // Data::IOException with the library's message.
  static std::shared_ptr<CompoundStorage> OpenMemory(const std::vector<std::uint8_t>& bytes);
  static std::shared_ptr<CompoundStorage> OpenFile(const std::string& path);

  const std::string& Name() const noexcept { return name_; }
  int Depth() const noexcept { return depth_; }

  // The direct entries in directory order: shorter names first, names of equal length by
  // their upper-cased UTF-16 code units. Entries whose names do not decode are left out.
  std::vector<CompoundEntry> Entries() const;
  // A direct child storage or stream by name; null when there is no such entry of that kind.
  std::shared_ptr<CompoundStorage> OpenStorage(const std::string& name) const;
  std::unique_ptr<StreamIo> OpenStream(const std::string& name) const;

  // Orders two entry names as the compound-file directory does.
  static bool DirectoryOrderLess(const std::string& left, const std::string& right);

 private:
  CompoundStorage(GObjectHolder<GsfInfile> storage, std::string name, int depth, std::int64_t fileSize);
  static std::shared_ptr<CompoundStorage> OpenInput(GObjectHolder<GsfInput> input);
  GObjectHolder<GsfInput> Child(const std::string& name, bool wantStorage) const;

  GObjectHolder<GsfInfile> storage_;
  std::string name_;
  int depth_ = 0;
  std::int64_t fileSize_ = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
