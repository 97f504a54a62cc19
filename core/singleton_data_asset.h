#pragma once

#include "platform/base/data_folder.h"
#include "platform/base/data_reader.h"
#include "platform/base/log.h"

#include <memory>
#include <mutex>
#include <string>

namespace game {

/// Gives a data-asset class T (deriving from SingletonDataAsset<T>) one
/// instance, read on first use from the data folder's "<TYPE_NAME>.json",
/// where T names itself with `static constexpr const char* TYPE_NAME`. With
/// no such file, or one it cannot read, T starts empty and OnCreate() runs.
/// T's parameterless constructor must be reachable from this class.
template <class T>
class SingletonDataAsset {
 public:
  static T& Instance() {
    std::lock_guard<std::mutex> lock(Mutex());
    if (instance_) return *instance_;
    // Appended rather than built with +, which GCC 12 misreads as an overrun of the short name.
    std::string file = FileName();
    file += ".json";
    std::unique_ptr<T> loaded(new T());
    std::string text;
    if (DataFolder::ReadText(file, text)) {
      std::string error;
      SingletonDataAsset* asset = loaded.get();
      if (DataReader::Read(
              text, DataFolder::PathOf(file), [asset](DataRecord& root) { asset->ReadAsset(root); }, error)) {
        instance_ = std::move(loaded);
        return *instance_;
      }
      Log::Error(error + "; using an empty " + FileName());
      // The reading may have filled some fields before the fault: start again from nothing.
      loaded.reset(new T());
    }
    instance_ = std::move(loaded);
    static_cast<SingletonDataAsset*>(instance_.get())->OnCreate();
    return *instance_;
  }

  /// Both are the plain name of the type.
  static std::string FileName() { return T::TYPE_NAME; }
  static std::string ResourcePath() { return T::TYPE_NAME; }

 protected:
  SingletonDataAsset() = default;
  virtual ~SingletonDataAsset() = default;

  /// Runs only on an instance that had to be made empty.
  virtual void OnCreate() {}
  /// Reads the asset's fields from the file's root object; a field it does
  /// not ask for is refused, so an asset with no fields yet reads only {}.
  virtual void ReadAsset(DataRecord& root) = 0;

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static inline std::unique_ptr<T> instance_;
};

}  // namespace game
