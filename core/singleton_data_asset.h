#pragma once

#include "core/data_assets.h"
#include "platform/base/log.h"

#include <nlohmann/json.hpp>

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
    std::unique_ptr<T> loaded(new T());
    std::string text;
    if (DataAssets::ReadText(FileName() + ".json", text)) {
      std::string error;
      const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
      if (json.is_discarded()) {
        error = "not valid JSON";
      } else if (static_cast<SingletonDataAsset*>(loaded.get())->FromJson(json, error)) {
        instance_ = std::move(loaded);
        return *instance_;
      }
      Log::Error(DataAssets::PathOf(FileName() + ".json") + ": " + error + "; using an empty " + FileName());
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
  /// Reads the asset's fields; answers false with ERROR naming the field at fault.
  virtual bool FromJson(const nlohmann::json& json, std::string& error) = 0;

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static inline std::unique_ptr<T> instance_;
};

}  // namespace game
