#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/CompletionQueue.h"
#include "platform/core/ComponentCast.h"
#include "platform/core/EngineSubsystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Invoker.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/StringHash.h"
#include "platform/core/Time.h"

namespace ws {

// One running game: the frame loop, the loaded scene and the kept objects,
// time, log, routines, delayed calls and the subsystems (input, physics, ...).
// Nothing here is global, so tests can run engines one after another.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Log& log() { return log_; }
  Application& application() { return application_; }
  SceneManager& sceneManager() { return sceneManager_; }
  RoutineScheduler& routines() { return routines_; }
  Invoker& invoker() { return invoker_; }
  // Results from outside sources, delivered at frame step 1 at any time scale.
  CompletionQueue& completions() { return completions_; }

  // The scene objects are created in: the loaded scene (or the one being built).
  Scene& activeScene() { return *activeScene_; }
  Scene& keptScene() { return *keptScene_; }

  // Subsystems: one per type, made on first use when default-constructible
  // from the engine.
  template <class T>
  T& GetSubsystem() {
    if (T* s = FindSubsystem<T>()) return *s;
    return AddSubsystem<T>(std::make_unique<T>(*this));
  }
  template <class T>
  T* FindSubsystem() const {
    const std::size_t slot = TypeSlot<T>();
    return slot < subsystemSlots_.size() ? static_cast<T*>(subsystemSlots_[slot]) : nullptr;
  }
  template <class T>
  T& AddSubsystem(std::unique_ptr<T> s) {
    T& ref = *s;
    SetSubsystemSlot(TypeSlot<T>(), s.get());
    InsertSubsystem(std::move(s));
    return ref;
  }
  // Registers an existing subsystem under an interface type as well.
  template <class Interface>
  void ProvideAs(Interface& s) {
    SetSubsystemSlot(TypeSlot<Interface>(), &s);
  }

  // Objects
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Deep copy of `original` and its descendants; references inside the copied
  // tree are remapped into the copy.
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
  // Removes the object and its descendants at the end of the frame.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  void DontDestroyOnLoad(GameObject& object);

  // Lookups across the loaded scene and the kept objects, in creation order.
  // Objects destroyed this frame are still found until the frame ends.
  GameObject* Find(std::string_view name, bool includeInactive = false) const;
  std::vector<GameObject*> FindAll(std::string_view name, bool includeInactive = false) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : ComponentsOfType<T>())
      if (c && !c->destroyed_ && (includeInactive || c->gameObject().activeInHierarchy()))
        if (auto* t = ComponentCast<T>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : ComponentsOfType<T>())
      if (c && !c->destroyed_ && (includeInactive || c->gameObject().activeInHierarchy()))
        if (auto* t = ComponentCast<T>(c)) out.push_back(t);
    return out;
  }
  // Every live component that is a T (or derives from it), in creation order.
  // Kept per type and rebuilt only after components come or go, so lookups
  // made every frame (the current camera, the covering ad) cost a short walk.
  template <class T>
  const std::vector<Component*>& ComponentsOfType() const {
    const std::size_t slot = TypeSlot<T>();
    if (slot >= typeIndex_.size()) typeIndex_.resize(slot + 1);
    TypeIndexEntry& entry = typeIndex_[slot];
    if (entry.version != componentsVersion_) {
      entry.list.clear();
      for (Component* c : components_)
        if (c && ComponentCast<T>(c)) entry.list.push_back(c);
      entry.version = componentsVersion_;
    }
    return entry.list;
  }

  // Every object with the tag, active or not, in creation order (loaded scene,
  // then kept objects); objects destroyed this frame are there until it ends.
  // Kept per tag and rebuilt only after objects come or go or a tag changes,
  // so the bots' lookups made every frame cost a short walk.
  const std::vector<GameObject*>& ObjectsWithTag(std::string_view tag) const;

  // Scenes. Loading happens at the end of the current frame.
  void LoadScene(std::string_view name) { sceneManager_.LoadScene(name); }
  void LoadScene(int buildIndex) { sceneManager_.LoadScene(buildIndex); }
  // Loads at once; for start-up and tests (never from inside a frame).
  void LoadSceneNow(std::string_view name);

  // The frame loop: one frame of `unscaledDt` seconds.
  void RunFrame(double unscaledDt);
  // Convenience for tests and headless runs.
  void RunFrames(int count, double unscaledDt = 1.0 / 60.0);
  void RunFor(double seconds, double unscaledDt = 1.0 / 60.0);
  void RunUntil(const std::function<bool()>& done, double maxSeconds, double unscaledDt = 1.0 / 60.0);
  bool inFrame() const { return inFrame_; }

  // Every live component, for subsystems that iterate (entries may be null).
  const std::vector<Component*>& components() const { return components_; }

 private:
  // A small number per type, the same in every engine of the process.
  static std::size_t NextTypeSlot();
  template <class T>
  static std::size_t SlotOf() {
    static const std::size_t slot = NextTypeSlot();
    return slot;
  }
  template <class T>
  static std::size_t TypeSlot() {
    return SlotOf<std::remove_cv_t<T>>();  // as typeid, const T is T
  }
  void SetSubsystemSlot(std::size_t slot, EngineSubsystem* s) {
    if (slot >= subsystemSlots_.size()) subsystemSlots_.resize(slot + 1, nullptr);
    subsystemSlots_[slot] = s;
  }
  friend class GameObject;
  friend class Component;
  void InsertSubsystem(std::unique_ptr<EngineSubsystem> s);
  void Register(Component& c);
  void AwakeOrDefer(Component& c);
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);
  void StartPending();
  void MarkStartPending() { startDirty_ = true; }
  template <class Call>
  void VisitPhase(std::vector<Component*>& list, bool Component::*skip, bool Component::*listed, Call call);
  void ProcessDestroyed();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& c);
  void ProcessSceneLoad();
  void BuildScene(const SceneEntry& entry);
  void UnloadScene(Scene& scene);
  void MoveToScene(GameObject& object, Scene& scene);
  std::unique_ptr<GameObject> TakeFromScene(GameObject& object);
  GameObject& CloneTree(const GameObject& src, Transform* parent, CloneMap& map,
                        std::vector<std::pair<const Component*, Component*>>& pairs);

  Time time_;
  Log log_;
  Application application_{log_};
  SceneManager sceneManager_;
  RoutineScheduler routines_{time_};
  Invoker invoker_{time_, log_};
  CompletionQueue completions_;
  std::vector<std::unique_ptr<EngineSubsystem>> subsystems_;
  // By TypeSlot: a lookup made many times a frame is an array read, where a
  // map by type_index hashed the type's whole name on every call.
  std::vector<EngineSubsystem*> subsystemSlots_;
  std::unique_ptr<Scene> keptScene_;
  std::unique_ptr<Scene> activeScene_;
  std::vector<Component*> components_;
  // Per-phase lists, so a frame visits only what has work in that phase.
  std::vector<Component*> fixedUpdaters_;
  std::vector<Component*> updaters_;
  std::vector<Component*> notStarted_;
  bool startDirty_ = false;
  struct TypeIndexEntry {
    std::uint64_t version = ~std::uint64_t{0};
    std::vector<Component*> list;
  };
  mutable std::vector<TypeIndexEntry> typeIndex_;  // by TypeSlot
  std::uint64_t componentsVersion_ = 0;            // changes whenever a component comes or goes
  std::uint64_t objectsVersion_ = 0;               // changes whenever an object comes, goes or changes scene
  std::uint64_t tagChanges_ = 0;                   // counted by every object's Tag
  struct TagIndexEntry {
    std::uint64_t objects = ~std::uint64_t{0};
    std::uint64_t tags = ~std::uint64_t{0};
    std::vector<GameObject*> list;
  };
  mutable std::unordered_map<std::string, TagIndexEntry, StringHash, std::equal_to<>> tagIndex_;
  std::vector<Component*> deferredAwake_;
  std::vector<Ref<GameObject>> pendingDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  int deferDepth_ = 0;
  bool inFrame_ = false;
  bool componentsDirty_ = false;
};

}  // namespace ws
