#pragma once
// Scenes, object templates and the resource store.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/object.h"

namespace ash {

enum class LoadSceneMode { Single, Additive };
const char* ToString(LoadSceneMode m);

class Scene {
 public:
  Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  bool isLoaded() const { return loaded_; }

 private:
  friend class World;
  friend class SceneManager;
  std::string name_;
  int handle_;
  bool loaded_ = false;
};

// A scene builder creates and wires the scene's objects (World::CreateObject, AddComponent ...).
using SceneBuilder = std::function<void(World&, Scene&)>;

// An object template: a named builder that fills a freshly created root object.
struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
  explicit operator bool() const { return bool(build); }
};

class TemplateRegistry {
 public:
  void Register(Template t) { templates_[t.name] = std::move(t); }
  const Template* Find(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : &it->second;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& [n, _] : templates_) out.push_back(n);
    return out;
  }

 private:
  std::map<std::string, Template> templates_;
};

class SceneManager {
 public:
  explicit SceneManager(World& world) : world_(world) {}

  // Registers a scene builder under its name; more names may be added as aliases.
  void Register(const std::string& name, SceneBuilder builder);
  void AddAlias(const std::string& alias, const std::string& name);
  bool Has(const std::string& name) const { return !Canonical(name).empty(); }
  // The registered name a (possibly aliased) name resolves to; empty when unknown.
  std::string Canonical(const std::string& name) const;

  // Queued; applied at the end of the current frame (or by World::ApplyPendingLoads).
  void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  Scene* GetActiveScene() const { return active_; }
  void SetActiveScene(Scene* s) { active_ = s; }
  const std::vector<std::unique_ptr<Scene>>& loadedScenes() const { return scenes_; }
  Scene* persistentScene() const { return persistent_; }
  bool hasPendingLoads() const { return !pending_.empty(); }

  // Raised after a scene has been built, with the mode it was loaded in.
  Event<Scene&, LoadSceneMode> sceneLoaded;

 private:
  friend class World;
  struct Pending {
    std::string name;
    LoadSceneMode mode;
  };
  void ApplyPending();
  void Apply(const Pending& p);

  World& world_;
  std::map<std::string, SceneBuilder> builders_;
  std::map<std::string, std::string> aliases_;
  std::vector<Pending> pending_;
  std::vector<std::unique_ptr<Scene>> scenes_;  // loaded scenes, in load order
  Scene* active_ = nullptr;
  Scene* persistent_ = nullptr;  // holds the objects that survive scene loads
  int nextHandle_ = 1;
};

}  // namespace ash
