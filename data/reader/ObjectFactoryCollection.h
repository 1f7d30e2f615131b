#pragma once
// Chooses among name-bound factories by the extension of the file to open.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Exceptions.h"
#include "data/reader/ObjectFactory.h"

namespace VelmorPexton::Corvane::Data {

template <typename T>
class ObjectFactoryCollection {
 public:
  using Factory = std::shared_ptr<ObjectFactory<T>>;

  ObjectFactoryCollection() = default;
  // Adds, in order, each factory whose extension is not served yet and that binds.
  explicit ObjectFactoryCollection(const std::vector<Factory>& objectFactories) { Initialize(objectFactories); }

  const std::string& DefaultExtension() const { return defaultExtension_; }
  void SetDefaultExtension(std::string value) { defaultExtension_ = std::move(value); }
  bool TryAllAdapters() const { return tryAllAdapters_; }
  void SetTryAllAdapters(bool value) { tryAllAdapters_ = value; }
  bool DynamicDefault() const { return dynamicDefault_; }
  void SetDynamicDefault(bool value) { dynamicDefault_ = value; }

  // List operations.
  std::int32_t IndexOf(const Factory& item) const {
    for (std::size_t i = 0; i < factoryCollection_.size(); ++i) {
      if (factoryCollection_[i] == item) return static_cast<std::int32_t>(i);
    }
    return -1;
  }
  void Insert(std::int32_t index, Factory item) {
    if (index < 0 || static_cast<std::size_t>(index) > factoryCollection_.size()) {
      throw ArgumentOutOfRangeException("index");
    }
    factoryCollection_.insert(factoryCollection_.begin() + index, std::move(item));
  }
  void RemoveAt(std::int32_t index) { factoryCollection_.erase(factoryCollection_.begin() + CheckedIndex(index)); }
  const Factory& operator[](std::int32_t index) const { return factoryCollection_[CheckedIndex(index)]; }
  void Set(std::int32_t index, Factory item) { factoryCollection_[CheckedIndex(index)] = std::move(item); }
  void Add(Factory item) { factoryCollection_.push_back(std::move(item)); }
  void AddRange(const std::vector<Factory>& itemArray) {
    factoryCollection_.insert(factoryCollection_.end(), itemArray.begin(), itemArray.end());
  }
  void Clear() { factoryCollection_.clear(); }
  // Copies the factories into `array` from `arrayIndex` on.
  void CopyTo(std::vector<Factory>& array, std::int32_t arrayIndex) const {
    if (arrayIndex < 0) throw ArgumentOutOfRangeException("arrayIndex");
    if (static_cast<std::size_t>(arrayIndex) + factoryCollection_.size() > array.size()) {
      throw ArgumentException("Destination array was not long enough.", "array");
    }
    std::copy(factoryCollection_.begin(), factoryCollection_.end(), array.begin() + arrayIndex);
  }
  std::int32_t Count() const { return static_cast<std::int32_t>(factoryCollection_.size()); }
  bool IsReadOnly() const { return false; }
  bool Remove(const Factory& item) {
    const std::int32_t index = IndexOf(item);
    if (index < 0) return false;
    RemoveAt(index);
    return true;
  }
  auto begin() const { return factoryCollection_.begin(); }
  auto end() const { return factoryCollection_.end(); }

  // True when a factory of the list serves the item's extension (in any letter case).
  bool Contains(const Factory& item) const {
    if (!item) throw ArgumentNullException("item");
    for (const auto& factory : factoryCollection_) {
      if (factory && SameExtension(factory->FileExtension(), item->FileExtension())) return true;
    }
    return false;
  }

  // The first factory serving the extension; an empty extension means the default one.
  Factory GetObjectCreatorFromExtension(const std::string& extension) const {
    const std::string& wanted = extension.empty() ? defaultExtension_ : extension;
    for (const auto& factory : factoryCollection_) {
      if (factory && SameExtension(factory->FileExtension(), wanted)) return factory;
    }
    return nullptr;
  }

  // Opens the file with the factory of its extension. A name without extension, when every
  // adapter may be tried, goes to the default factory first and then to each other one.
  std::shared_ptr<T> FileFactory(const std::string& fileName) {
    const std::string extension = ExtensionOf(fileName);
    if (!extension.empty() || !tryAllAdapters_) {
      const Factory factory = GetObjectCreatorFromExtension(extension);
      return factory ? Open(*factory, fileName) : nullptr;
    }
    std::exception_ptr defaultFailure;
    const Factory defaultFactory = GetObjectCreatorFromExtension(defaultExtension_);
    if (defaultFactory) {
      try {
        if (auto result = Open(*defaultFactory, fileName)) return result;
      } catch (const Exception&) {
        defaultFailure = std::current_exception();
      }
    }
    // Copied: a factory's failure must not leave this loop walking a changed list.
    const std::vector<Factory> others = factoryCollection_;
    for (const auto& factory : others) {
      if (!factory || factory == defaultFactory) continue;
      try {
        if (auto result = Open(*factory, fileName)) {
          if (dynamicDefault_) defaultExtension_ = factory->FileExtension();
          return result;
        }
      } catch (const Exception&) {
      }
    }
    if (defaultFailure) std::rethrow_exception(defaultFailure);
    return nullptr;
  }

  // The extension of a file name with its dot, as a path gives it: after the last directory
  // separator, and empty for a name ending in a dot.
  static std::string ExtensionOf(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) ||
        dot + 1 == fileName.size()) {
      return {};
    }
    return std::string(fileName.substr(dot));
  }

 private:
  void Initialize(const std::vector<Factory>& objectFactories) {
    for (const auto& factory : objectFactories) {
      if (factory && !Contains(factory) && factory->Initialize()) factoryCollection_.push_back(factory);
    }
  }
  std::size_t CheckedIndex(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= factoryCollection_.size()) {
      throw ArgumentOutOfRangeException("index");
    }
    return static_cast<std::size_t>(index);
  }
  // A factory made for argument lists has no file opener and opens nothing.
  static std::shared_ptr<T> Open(ObjectFactory<T>& factory, const std::string& fileName) {
    return factory.OpenFile() ? factory.OpenFile()(fileName) : nullptr;
  }
  static bool SameExtension(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
  }
  static char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

  std::vector<Factory> factoryCollection_;
  std::string defaultExtension_;
  bool tryAllAdapters_ = false;
  bool dynamicDefault_ = false;
};

}  // namespace VelmorPexton::Corvane::Data
