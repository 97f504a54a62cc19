#pragma once

#include "core/event_id.h"
#include "core/event_param.h"
#include "core/singleton_object.h"

#include <map>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace game {

/// A handler bound to its receiver. Two callbacks are equal when they call
/// the same handler operation on the same receiver, so a component that
/// builds its callback again on disable removes the one it registered on
/// enable. A default-constructed callback is absent.
class EventCallback {
 public:
  EventCallback() = default;

  /// HANDLER of RECEIVER; RECEIVER must outlive its registration.
  template <class T>
  static EventCallback Bind(std::type_identity_t<T>* receiver, void (T::*handler)(const EventParam&)) {
    EventCallback callback;
    if (receiver && handler) callback.target_ = std::make_shared<MemberTarget<T>>(receiver, handler);
    return callback;
  }

  explicit operator bool() const { return static_cast<bool>(target_); }
  bool operator==(const EventCallback& other) const;
  void operator()(const EventParam& param) const { target_->Invoke(param); }

 private:
  struct Target {
    virtual ~Target() = default;
    virtual void Invoke(const EventParam& param) const = 0;
    virtual bool Equals(const Target& other) const = 0;
  };
  template <class T>
  struct MemberTarget final : Target {
    MemberTarget(T* r, void (T::*h)(const EventParam&)) : receiver(r), handler(h) {}
    void Invoke(const EventParam& param) const override { (receiver->*handler)(param); }
    bool Equals(const Target& other) const override {
      const auto* same = dynamic_cast<const MemberTarget*>(&other);
      return same && same->receiver == receiver && same->handler == handler;
    }
    T* receiver;
    void (T::*handler)(const EventParam&);
  };

  std::shared_ptr<const Target> target_;
};

/// The game's publish/subscribe bus, keyed by EventID. A post runs, on the
/// poster's thread and before it returns, every callback registered for the
/// event at the moment of the post, in registration order. Catches nothing:
/// a callback that throws ends that post and the exception reaches the poster.
/// Main thread only; the map has no lock.
class EventDispatcher : public SingletonObject<EventDispatcher> {
 public:
  /// Appends CALLBACK to the event's list; the same callback twice runs twice.
  /// Ignored for EventID::None or an absent callback.
  void RegisterListener(EventID eventID, const EventCallback& callback);
  /// Removes the last-registered entry equal to CALLBACK. The event keeps its
  /// (possibly empty) entry until its next post. Ignored when there is nothing to remove.
  void RemoveListener(EventID eventID, const EventCallback& callback);
  /// Runs the callbacks registered now, each with PARAM. Changes the callbacks
  /// make to the lists take effect from the next post; a nested post runs to
  /// its end before this one goes on.
  void PostEvent(EventID eventID, const EventParam& param = {});
  /// Removes every entry.
  void ClearAllListener();

  /// Whether the event has an entry in the map (possibly with an empty list).
  bool HasEntry(EventID eventID) const { return listeners_.count(eventID) != 0; }

 protected:
  void OnCreated() override;

 private:
  std::map<EventID, std::vector<EventCallback>> listeners_;
};

/// The forms components use: the first argument names the caller and is
/// ignored; each forwards to EventDispatcher::Instance().
class EventDispatcherExtension {
 public:
  static void RegisterListener(const void* listener, EventID eventID, const EventCallback& callback);
  static void RemoveListener(const void* listener, EventID eventID, const EventCallback& callback);
  static void PostEvent(const void* sender, EventID eventID, const EventParam& param);
  /// Posts with the argument absent.
  static void PostEvent(const void* sender, EventID eventID);
};

}  // namespace game
