#pragma once
// Creates objects of an interface through a function bound by name (type name and function
// name). The data layer declares the interfaces but does not link the code behind them, so
// the functions are registered by name at start-up by the layers that hold them; nothing is
// ever loaded from a file or a path. A name that nobody registered leaves the factory
// unbound, and every call through it fails with the invocation error.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <typeindex>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data {

// The registry of bound functions: (type name, function name, parameter types) -> function
// of its arguments. The parameter types tell apart functions of one name.
class ObjectFactoryRegistry {
 public:
  using Function = std::function<std::any(const std::vector<std::any>&)>;
  using ParameterTypes = std::vector<std::type_index>;

  static void Register(const std::string& typeName, const std::string& methodName, Function function,
                       ParameterTypes parameterTypes = {typeid(std::string)}) {
    std::lock_guard lock(Mutex());
    Table()[{typeName, methodName, std::move(parameterTypes)}] = std::move(function);
  }
  // An empty function when nothing is registered under the names and parameter types.
  static Function Find(const std::string& typeName, const std::string& methodName,
                       const ParameterTypes& parameterTypes) {
    std::lock_guard lock(Mutex());
    auto it = Table().find({typeName, methodName, parameterTypes});
    return it == Table().end() ? Function() : it->second;
  }

 private:
  using Key = std::tuple<std::string, std::string, ParameterTypes>;
  static std::map<Key, Function>& Table() {
    static std::map<Key, Function> table;
    return table;
  }
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
};

template <typename T>
class ObjectFactory {
 public:
  static constexpr const char* DefaultMethodName = "FileFactory";

  ObjectFactory(std::string extension, std::string typeToInitialize, std::string assemblyToLoad)
      : fileExtension_(std::move(extension)),
        assemblyToLoad_(std::move(assemblyToLoad)),
        typeToInit_(std::move(typeToInitialize)) {
    openFile_ = [this](const std::string& fileName) { return FileFactory(fileName); };
  }
  ObjectFactory(std::string extension, std::string typeToInitialize, std::string assemblyToLoad,
                const std::string& methodName, bool initialize = false)
      : ObjectFactory(std::move(extension), std::move(typeToInitialize), std::move(assemblyToLoad)) {
    if (!methodName.empty()) methodName_ = methodName;
    if (initialize) Initialize();
  }
  ObjectFactory(std::function<std::shared_ptr<T>(const std::string&)> method, std::string extension)
      : openFile_(std::move(method)), fileExtension_(std::move(extension)), initialized_(true) {}
  ObjectFactory(std::string typeToInitialize, std::string assemblyToLoad, const std::string& methodName,
                ObjectFactoryRegistry::ParameterTypes paramTypes, bool initialize = false)
      : assemblyToLoad_(std::move(assemblyToLoad)),
        typeToInit_(std::move(typeToInitialize)),
        parameterTypes_(std::move(paramTypes)) {
    if (!methodName.empty()) methodName_ = methodName;
    specifiedMethod_ = [this](const std::vector<std::any>& parameters) { return SpecifiedMethodFactory(parameters); };
    if (initialize) Initialize();
  }
  ObjectFactory(const ObjectFactory&) = delete;
  ObjectFactory& operator=(const ObjectFactory&) = delete;

  const std::function<std::shared_ptr<T>(const std::string&)>& OpenFile() const { return openFile_; }
  // Set only by the constructor that takes parameter types.
  const std::function<std::shared_ptr<T>(const std::vector<std::any>&)>& SpecifiedMethod() const {
    return specifiedMethod_;
  }
  const std::string& FileExtension() const { return fileExtension_; }
  void SetFileExtension(std::string value) { fileExtension_ = std::move(value); }
  bool Initialized() const { return initialized_; }

  // Binds the named function; true when bound. A missing binding is not an error here: the
  // factory stays unbound and calls through it fail.
  bool Initialize() {
    if (initialized_) return true;
    method_ = ObjectFactoryRegistry::Find(typeToInit_, methodName_, parameterTypes_);
    initialized_ = static_cast<bool>(method_);
    return initialized_;
  }

  std::shared_ptr<T> FileFactory(const std::string& fileName) { return Invoke({std::any(fileName)}); }
  std::shared_ptr<T> SpecifiedMethodFactory(const std::vector<std::any>& parameters) { return Invoke(parameters); }

 private:
  std::shared_ptr<T> Invoke(const std::vector<std::any>& arguments) {
    if (!method_) throw TargetInvocationException(InvocationMessage());
    std::any result;
    try {
      result = method_(arguments);
    } catch (const ArgumentException&) {
      throw;
    } catch (...) {
      throw TargetInvocationException(InvocationMessage(), std::current_exception());
    }
    if (auto* object = std::any_cast<std::shared_ptr<T>>(&result)) return *object;
    throw InvalidCastException("Failed to cast returned object to T.");
  }
  std::string InvocationMessage() const {
    return fmt::format("Method invocation failed on Method[{0}] Type[{1}] Assembly[{2}]", methodName_, typeToInit_,
                       assemblyToLoad_);
  }

  std::function<std::shared_ptr<T>(const std::string&)> openFile_;
  std::function<std::shared_ptr<T>(const std::vector<std::any>&)> specifiedMethod_;
  std::string fileExtension_;
  bool initialized_ = false;
  std::string assemblyToLoad_;
  std::string typeToInit_;
  std::string methodName_ = DefaultMethodName;
  ObjectFactoryRegistry::ParameterTypes parameterTypes_{typeid(std::string)};
  ObjectFactoryRegistry::Function method_;
};

}  // namespace VelmorPexton::Corvane::Data
