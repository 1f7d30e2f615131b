/*
 * Builds a compound file in a libgsf memory sink and returns a copy of its bytes. Write adds the
 * root streams, then each storage with its own streams, checking every name before its entry is
 * created. Each child is closed before its next sibling is opened, and the root is closed last,
 * before the bytes are taken. Failures surface as exceptions after the open outputs have been
 * closed.
 */
#include "methods/instrument/writing/CompoundFileWriter.h"

#include <set>

#include <fmt/format.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>

#include "base/Exceptions.h"
#include "methods/instrument/CompoundLibraryLog.h"
#include "methods/instrument/GObjectHolder.h"
#include "platform/Culture.h"
#include "platform/TextEncoding.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {
namespace {

// Sector sizes of format version 3.
constexpr guint kBigBlockSize = 512;
constexpr guint kSmallBlockSize = 64;

// Names the format compares without regard to letter case must differ that way too.
void CheckName(const std::string& name, std::set<std::string>& taken) {
  // Length is counted in UTF-16 units, not UTF-8 bytes: a character outside the basic plane takes
  // 2 of the 31.
  const std::size_t units = Platform::Utf8ToUtf16(name).size();
  if (units == 0 || units > CompoundFileWriter::MaximumNameLength ||
      name.find_first_of("/\\:!") != std::string::npos) {
    throw Data::IOException(fmt::format("The compound file cannot hold an entry named \"{0}\".", name));
  }
  // The upper-cased name is the key, so "Text" and "TEXT" in one storage collide; the set belongs
  // to one storage, so two storages may each hold "Text".
  if (!taken.insert(Platform::Culture::ToUpperInvariant(name)).second) {
    throw Data::IOException(fmt::format("The compound file cannot hold two entries named \"{0}\".", name));
  }
}

void CloseChild(GsfOutput* child, const std::string& name) {
  const bool closed = gsf_output_close(child) != FALSE;
  // The reference is given up before the throw, so a failed close does not leak the child; callers
  // must not use it afterwards.
  g_object_unref(child);
  if (!closed) throw Data::IOException(fmt::format("The compound-file entry \"{0}\" cannot be written.", name));
}

void WriteStreams(GsfOutfile* parent, const CompoundFileWriter::Streams& streams, std::set<std::string>& taken) {
  for (const auto& [name, bytes] : streams) {
    CheckName(name, taken);
    GsfOutput* child = gsf_outfile_new_child(parent, name.c_str(), FALSE);
    if (child == nullptr)
      throw Data::IOException(fmt::format("The compound-file stream \"{0}\" cannot be created.", name));
    // An empty vector skips the write but still leaves an entry of length zero.
    if (!bytes.empty() && !gsf_output_write(child, bytes.size(), bytes.data())) {
      gsf_output_close(child);
      g_object_unref(child);
      throw Data::IOException(fmt::format("The compound-file stream \"{0}\" cannot be written.", name));
    }
    CloseChild(child, name);
  }
}

}  // namespace

std::vector<std::uint8_t> CompoundFileWriter::Write(const Streams& rootStreams, const std::vector<Storage>& storages) {
  const CompoundLibraryLog quiet;
  GObjectHolder<GsfOutput> sink(gsf_output_memory_new());
  GObjectHolder<GsfOutfile> file(gsf_outfile_msole_new_full(sink.Get(), kBigBlockSize, kSmallBlockSize));
  if (!sink || !file) throw Data::IOException("The compound file cannot be created.");
  std::set<std::string> rootNames;
  try {
    WriteStreams(file.Get(), rootStreams, rootNames);
    for (const auto& storage : storages) {
      // Storages share the name set of the root streams, since both are entries of the same
      // directory.
      CheckName(storage.Name, rootNames);
      GsfOutput* child = gsf_outfile_new_child(file.Get(), storage.Name.c_str(), TRUE);
      if (child == nullptr) {
        throw Data::IOException(fmt::format("The compound-file storage \"{0}\" cannot be created.", storage.Name));
      }
      std::set<std::string> names;
      // The raw child pointer has no holder, so it is closed and released here before the
      // exception goes on. CloseChild stays outside this block because it releases the child
      // itself, and a second release would be an error.
      try {
        WriteStreams(GSF_OUTFILE(child), storage.Children, names);
      } catch (...) {
        gsf_output_close(child);
        g_object_unref(child);
        throw;
      }
      CloseChild(child, storage.Name);
    }
  } catch (...) {
    gsf_output_close(GSF_OUTPUT(file.Get()));
    throw;
  }
  // Closing the root completes the file's tables and directory in the sink, so the bytes are not
  // whole before this.
  if (!gsf_output_close(GSF_OUTPUT(file.Get()))) throw Data::IOException("The compound file cannot be written.");
  const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.Get()));
  const auto size = static_cast<std::size_t>(gsf_output_size(sink.Get()));
  if (data == nullptr && size != 0) throw Data::IOException("The compound file cannot be written.");
  // The sink owns the buffer and frees it on return, hence the copy.
  return std::vector<std::uint8_t>(data, data + size);
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
