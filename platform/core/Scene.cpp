/*
 * Keeps the list of registered scenes and records which one to load next. A scene's build index is
 * its position in entries_, and LoadScene only stores the request, by name or by index, without
 * checking that such a scene exists.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"

namespace ws {

std::vector<GameObject*> Scene::rootObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->transform().parent()) out.push_back(o.get());
  return out;
}

int SceneManager::Register(std::string name, SceneBuilder build) {
  const int index = static_cast<int>(entries_.size());
  entries_.push_back({std::move(name), index, std::move(build)});
  return index;
}

const SceneEntry* SceneManager::Get(std::string_view name) const {
  for (auto& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

const SceneEntry* SceneManager::Get(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(entries_.size())) return nullptr;
  return &entries_[static_cast<size_t>(buildIndex)];
}

void SceneManager::LoadScene(std::string_view name) {
  pending_ = std::string(name);
  pendingIndex_.reset();
}

void SceneManager::LoadScene(int buildIndex) {
  // Setting pending_ here as well keeps loadPending() true, since it looks at nothing else.
  pending_ = std::string();
  pendingIndex_ = buildIndex;
}

}  // namespace ws
