#pragma once
// The character kit's named-event bus: events by name with typed arguments, local to one client
// (nothing on it crosses the network). Global events live on the world's bus; object events
// ("OnDeath") on a small bus carried by the object itself.
//
//   character::RegisterEvent<Ref<GameObject>>(world, "PlayerDeath", this, [this](Ref<GameObject> c) {...});
//   character::ExecuteEvent(world, "PlayerDeath", character.self());
//   character::UnregisterAll(world, this);   // in OnDisable / OnDestroy
//
// A handler receives the event only when its argument types match the raise exactly; a mismatch
// is a programmer error and is skipped silently (nothing is called with the wrong types).
#include <any>
#include <functional>
#include <string>
#include <tuple>

#include "engine/core/world.h"

namespace ash::character {

// The event names the game relies on.
inline constexpr const char* kOnPlayerEnteredRoom = "OnPlayerEnteredRoom";  // (net::Player, Ref<GameObject>)
inline constexpr const char* kOnPlayerLeftRoom = "OnPlayerLeftRoom";        // (net::Player, Ref<GameObject>)
inline constexpr const char* kPlayerDeath = "PlayerDeath";                  // (Ref<GameObject> character)
inline constexpr const char* kSpawnAi = "SpawnAi";                          // (int humans)
inline constexpr const char* kDamageEvent = "DamageEvent";                  // (float amount, Vec3 position, Vec3 force, Ref<GameObject> attacker)
inline constexpr const char* kOnDeath = "OnDeath";                          // object event (Vec3 position, Vec3 force, Ref<GameObject> attacker)

template <class... Args>
void RegisterEvent(EventBus& bus, const std::string& name, const void* owner, std::function<void(Args...)> fn) {
  bus.Subscribe(name, owner, [fn = std::move(fn)](const std::any& payload) {
    if (const auto* t = std::any_cast<std::tuple<Args...>>(&payload)) std::apply(fn, *t);
  });
}
template <class... Args, class F>
void RegisterEvent(World& w, const std::string& name, const void* owner, F&& fn) {
  RegisterEvent<Args...>(w.events, name, owner, std::function<void(Args...)>(std::forward<F>(fn)));
}
inline void UnregisterEvent(World& w, const std::string& name, const void* owner) { w.events.Unsubscribe(name, owner); }
inline void UnregisterAll(World& w, const void* owner) { w.events.UnsubscribeAll(owner); }

template <class... Args>
void ExecuteEvent(EventBus& bus, const std::string& name, Args... args) {
  bus.Raise(name, std::any(std::tuple<Args...>(std::move(args)...)));
}
template <class... Args>
void ExecuteEvent(World& w, const std::string& name, Args... args) {
  ExecuteEvent<Args...>(w.events, name, std::move(args)...);
}

// The bus of one object (its "OnDeath" and the like); added on first use.
class ObjectEvents : public Component {
 public:
  EventBus bus;
  static EventBus& Of(GameObject& obj) {
    ObjectEvents* e = obj.GetComponent<ObjectEvents>();
    if (!e) e = obj.AddComponent<ObjectEvents>();
    return e->bus;
  }
};

}  // namespace ash::character
