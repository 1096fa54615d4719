#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ws {

class Engine;
class GameObject;

// The objects of one loaded scene. Builders fill it; the engine owns it.
class Scene {
 public:
  Scene(std::string sceneName, int index) : name(std::move(sceneName)), buildIndex(index) {}
  const std::string name;
  const int buildIndex;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::vector<GameObject*> rootObjects() const;

 private:
  friend class Engine;
  std::vector<std::unique_ptr<GameObject>> objects_;
};

// Builds a scene's objects. Awake of the built components runs after the builder
// returns, so builders may set fields after AddComponent.
using SceneBuilder = std::function<void(Engine&, Scene&)>;

struct SceneEntry {
  std::string name;
  int buildIndex;
  SceneBuilder build;
};

// Registered scenes by name and build index, and the pending load request.
class SceneManager {
 public:
  // Registers at the next build index; returns it.
  int Register(std::string name, SceneBuilder build);
  const SceneEntry* Get(std::string_view name) const;
  const SceneEntry* Get(int buildIndex) const;
  int sceneCountInBuildSettings() const { return static_cast<int>(entries_.size()); }

  // Loads happen at the end of the frame; the last request of a frame wins.
  void LoadScene(std::string_view name);
  void LoadScene(int buildIndex);
  bool loadPending() const { return pending_.has_value(); }

 private:
  friend class Engine;
  std::vector<SceneEntry> entries_;
  std::optional<std::string> pending_;
  std::optional<int> pendingIndex_;
};

}  // namespace ws
