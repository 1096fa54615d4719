/*
 * Runs the life of scene objects: creation, cloning, waking, starting, per-frame phases,
 * destruction and scene changes. RunFrame sets the order; Destroy only queues, and
 * ProcessDestroyed does the work late in the frame, so an object is not freed under the phase that
 * is running on it. Register puts each component in the phase lists, which it leaves once started,
 * once a base update method has run, or when destroyed. Instantiate and BuildScene raise
 * deferDepth_ to hold back Awake until the whole tree exists. Version counters tell cached lookups
 * when to rebuild.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/CloneMap.h"

namespace ws {

Engine::Engine()
    : keptScene_(std::make_unique<Scene>("DontDestroyOnLoad", -1)),
      activeScene_(std::make_unique<Scene>("Untitled", -1)) {}

Engine::~Engine() {
  // Components go first, while the subsystems they unregister from still exist.
  UnloadScene(*activeScene_);
  UnloadScene(*keptScene_);
  // Routines end while the subsystems still exist. The subsystems then go from the back, the
  // reverse of the order in which frames visit them.
  routines_.StopAll();
  while (!subsystems_.empty()) subsystems_.pop_back();
}

// Keeps the list in ascending priority, with equal values in order of insertion: a new 10 added to
// 0, 10, 20 lands between 10 and 20.
void Engine::InsertSubsystem(std::unique_ptr<EngineSubsystem> s) {
  const int p = s->priority();
  auto it =
      std::upper_bound(subsystems_.begin(), subsystems_.end(), p,
                       [](int value, const std::unique_ptr<EngineSubsystem>& e) { return value < e->priority(); });
  subsystems_.insert(it, std::move(s));
}

// Each call gives a different number. Relaxed order is enough, since only uniqueness matters and
// no other data is published with it.
std::size_t Engine::NextTypeSlot() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// A child is created in its parent's scene, so one added under a kept object is kept too. The list
// holds pointers, so the returned reference survives later growth of the list.
GameObject& Engine::CreateObject(std::string name, Transform* parent) {
  Scene& scene = parent ? parent->gameObject().scene() : *activeScene_;
  scene.objects_.push_back(std::make_unique<GameObject>(*this, scene, std::move(name)));
  GameObject& obj = *scene.objects_.back();
  ++objectsVersion_;
  if (parent) obj.transform().SetParent(parent, false);
  return obj;
}

// Joins all three phase lists, because whether a component overrides an update method is known
// only after the base version has run. engineIndex_ must match its slot in components_, which lets
// DestroyComponentNow clear it without a search.
void Engine::Register(Component& c) {
  c.engineIndex_ = components_.size();
  components_.push_back(&c);
  ++componentsVersion_;
  fixedUpdaters_.push_back(&c);
  updaters_.push_back(&c);
  notStarted_.push_back(&c);
  c.inFixedUpdaters_ = c.inUpdaters_ = c.inNotStarted_ = true;
  startDirty_ = true;
}

void Engine::AwakeOrDefer(Component& c) {
  // Awake is done and OnEnable needs the enabled flag, so nothing is left to run. A component that
  // has not woken goes on even when disabled.
  if (c.awoken_ && !c.enabled_) return;
  if (deferDepth_ > 0) {
    // A second entry would make OnEnable run twice for one activation.
    if (std::find(deferredAwake_.begin(), deferredAwake_.end(), &c) == deferredAwake_.end())
      deferredAwake_.push_back(&c);
    return;
  }
  ActivateComponent(c);
}

void Engine::ActivateComponent(Component& c) {
  // Tested here as well as on queuing, since an earlier Awake of the same batch may have switched
  // this object off.
  if (c.destroyed_ || !c.owner_->activeInHierarchy()) return;
  startDirty_ = true;
  if (!c.awoken_) {
    // Set before the call, so that a reactivation from inside Awake cannot run it a second time.
    c.awoken_ = true;
    c.Awake();
  }
  // Awake may have disabled, destroyed or deactivated the component, so the state is read again.
  if (c.enabled_ && !c.destroyed_ && c.owner_->activeInHierarchy()) c.OnEnable();
}

void Engine::DeactivateComponent(Component& c) {
  // Routines end here even for a disabled component and are not resumed on reactivation. Calls
  // made through Invoke are not cancelled.
  routines_.StopOwner(&c);
  if (c.awoken_ && c.enabled_) c.OnDisable();
}

void Engine::Destroy(GameObject& object) {
  if (object.destroyRequested_) return;
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // Marking the descendants makes a later Destroy on one of them a no-op. Only the top object is
    // queued, as DestroyNow takes its children along.
    o->destroyRequested_ = true;
    for (int i = 0; i < o->transform().childCount(); ++i) stack.push_back(&o->transform().GetChild(i)->gameObject());
  }
  pendingDestroy_.emplace_back(&object);
}

// Held as a Ref: an entry queued twice, or whose object is destroyed first, reads empty when its
// turn comes.
void Engine::Destroy(Component& component) { pendingComponentDestroy_.emplace_back(&component); }

void Engine::DontDestroyOnLoad(GameObject& object) {
  // Works on the root, so naming a child keeps its whole tree.
  GameObject& root = object.transform().root().gameObject();
  if (&root.scene() == keptScene_.get()) return;
  MoveToScene(root, *keptScene_);
}

std::unique_ptr<GameObject> Engine::TakeFromScene(GameObject& object) {
  auto& list = object.scene_->objects_;
  // From the back, where a scene being unloaded takes its objects from.
  auto rit = std::find_if(list.rbegin(), list.rend(), [&](const auto& p) { return p.get() == &object; });
  if (rit == list.rend()) return nullptr;
  // base() points one past the match: for index 4 of 5 it is end(), and prev gives index 4.
  auto it = std::prev(rit.base());
  std::unique_ptr<GameObject> owned = std::move(*it);
  list.erase(it);
  ++objectsVersion_;
  return owned;
}

void Engine::MoveToScene(GameObject& object, Scene& scene) {
  std::unique_ptr<GameObject> owned = TakeFromScene(object);
  if (!owned) return;
  owned->scene_ = &scene;
  // Only ownership moves. The object's address stays the same, so `object` is still valid for the
  // loop over its children.
  scene.objects_.push_back(std::move(owned));
  ++objectsVersion_;
  for (int i = 0; i < object.transform().childCount(); ++i)
    MoveToScene(object.transform().GetChild(i)->gameObject(), scene);
}

GameObject* Engine::Find(std::string_view name, bool includeInactive) const {
  // The active scene is searched before the kept one, and with duplicate names the first in list
  // order wins.
  for (const Scene* s : {activeScene_.get(), keptScene_.get()})
    for (auto& o : s->objects_)
      if (o->name == name && (includeInactive || o->activeInHierarchy())) return o.get();
  return nullptr;
}

std::vector<GameObject*> Engine::FindAll(std::string_view name, bool includeInactive) const {
  std::vector<GameObject*> out;
  for (const Scene* s : {activeScene_.get(), keptScene_.get()})
    for (auto& o : s->objects_)
      if (o->name == name && (includeInactive || o->activeInHierarchy())) out.push_back(o.get());
  return out;
}

const std::vector<GameObject*>& Engine::ObjectsWithTag(std::string_view tag) const {
  auto it = tagIndex_.find(tag);
  if (it == tagIndex_.end()) it = tagIndex_.emplace(std::string(tag), TagIndexEntry{}).first;
  TagIndexEntry& entry = it->second;
  // Rebuilt only when objects were added, moved or removed, or tags changed, since the last look.
  // The caller receives the cached list itself, which a later call for this tag may rewrite, so
  // copy it before creating or retagging objects while walking it.
  if (entry.objects != objectsVersion_ || entry.tags != tagChanges_) {
    entry.list.clear();
    for (const Scene* s : {activeScene_.get(), keptScene_.get()})
      for (auto& o : s->objects_)
        if (o->CompareTag(tag)) entry.list.push_back(o.get());
    entry.objects = objectsVersion_;
    entry.tags = tagChanges_;
  }
  return entry.list;
}

GameObject& Engine::CloneTree(const GameObject& src, Transform* parent, CloneMap& map,
                              std::vector<std::pair<const Component*, Component*>>& pairs) {
  GameObject& copy = CreateObject(src.name, nullptr);
  copy.tag = src.tag;
  copy.activeSelf_ = src.activeSelf_;
  if (parent) copy.transform().SetParent(parent, false);
  const Transform& st = src.transform();
  copy.transform().CopyLocalPose(st);
  copy.RefreshActive();
  map.Add(src, copy);
  for (auto& c : src.components_) {
    if (c->destroyed_) continue;
    std::unique_ptr<Component> cc = c->Clone();
    // The base Clone returns null, so a component that does not override it is left out while the
    // rest of the object is still copied.
    if (!cc) {
      log_.Write("Instantiate: " + c->typeName() + " cannot be copied and was left out");
      continue;
    }
    Component& added = copy.AddComponentCopy(std::move(cc));
    map.Add(*c, added);
    // References are not remapped yet, since they may point at objects further on in the tree that
    // have no copy so far.
    pairs.emplace_back(c.get(), &added);
  }
  for (int i = 0; i < st.childCount(); ++i) CloneTree(st.GetChild(i)->gameObject(), &copy.transform(), map, pairs);
  return copy;
}

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent) {
  CloneMap map;
  std::vector<std::pair<const Component*, Component*>> pairs;
  ++deferDepth_;
  GameObject& copy = CloneTree(original, parent, map, pairs);
  // The copied pose is local to the original's parent. An original at local x = 1 under an
  // unrotated, unscaled parent at x = 10 would otherwise yield a copy at 1 instead of 11.
  if (!parent) {
    copy.transform().SetPosition(original.transform().position());
    copy.transform().SetRotation(original.transform().rotation());
  }
  // Needs the complete map, and must come before waking so that Awake already sees references into
  // the copy.
  for (auto& [from, to] : pairs) to->RemapReferences(map);
  --deferDepth_;
  // Inside a scene build or another Instantiate the outermost level does the waking.
  if (deferDepth_ == 0) {
    std::vector<Component*> awake;
    // Swapped out first, because an Awake that instantiates adds to deferredAwake_ while this
    // batch is being walked.
    awake.swap(deferredAwake_);
    for (Component* c : awake) ActivateComponent(*c);
  }
  return copy;
}

void Engine::StartPending() {
  // Only something that woke, was enabled or was activated can be ready to start.
  if (!startDirty_) return;
  // Cleared before the pass, so that anything a Start wakes or enables raises it again for the
  // next call.
  startDirty_ = false;
  // Index loop: Start may add components, which start in the same pass.
  for (size_t i = 0; i < notStarted_.size(); ++i) {
    Component* c = notStarted_[i];
    if (!c || c->started_ || c->destroyed_ || !c->awoken_ || !c->enabled_ || !c->owner_->activeInHierarchy()) continue;
    c->started_ = true;
    c->Start();
  }
  notStarted_.erase(std::remove_if(notStarted_.begin(), notStarted_.end(),
                                   [](Component* c) {
                                     // Components still asleep, disabled or inactive stay listed
                                     // and get their Start later.
                                     if (c && !c->started_ && !c->destroyed_) return false;
                                     if (c) c->inNotStarted_ = false;
                                     return true;
                                   }),
                    notStarted_.end());
}

// `skip` is the flag the base method sets, `listed` the one saying that this list holds the
// component.
template <class Call>
void Engine::VisitPhase(std::vector<Component*>& list, bool Component::*skip, bool Component::*listed, Call call) {
  // Components added during the pass wait for the next frame; the list never
  // shrinks during a pass (destruction waits for the end of the frame), but
  // the bound is checked all the same.
  const size_t n = list.size();
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    Component* c = list[i];
    if (!c || !c->started_ || c->destroyed_ || !c->enabled_ || !c->owner_->activeInHierarchy()) continue;
    call(*c);
    // The base version ran: nothing to do in this phase, ever.
    if (c->*skip && list[i] == c) {
      // Leaves a hole instead of erasing, which would shift the entries still to be visited.
      // ProcessDestroyed closes it.
      list[i] = nullptr;
      c->*listed = false;
      componentsDirty_ = true;
    }
  }
}

void Engine::RunFrame(double unscaledDt) {
  inFrame_ = true;
  time_.frameCount++;
  time_.unscaledDeltaTime = static_cast<float>(unscaledDt);
  // At time scale 0.5 a frame of 0.02 s advances scaled time by 0.01 s.
  time_.deltaTime = static_cast<float>(unscaledDt * time_.timeScale);
  time_.unscaledTime += unscaledDt;
  time_.time += time_.deltaTime;

  // 1. Input, then what outside sources handed over since the last frame
  for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->BeginFrame(*this);
  completions_.Drain();

  // 2. Fixed steps
  StartPending();
  if (time_.timeScale > 0.0f) {
    const double step = time_.fixedDeltaTime;
    time_.fixedAccumulator += time_.deltaTime;
    int steps = 0;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over to the next
    // frame. The small tolerance keeps rounding from delaying a step that is due.
    while (time_.fixedAccumulator + 1e-7 >= step && steps < time_.maxFixedStepsPerFrame) {
      VisitPhase(fixedUpdaters_, &Component::noFixedUpdate_, &Component::inFixedUpdaters_,
                 [](Component& c) { c.FixedUpdate(); });
      for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->FixedStep(*this, time_.fixedDeltaTime);
      time_.fixedAccumulator -= step;
      time_.fixedTime += step;
      time_.fixedStepCount++;
      ++steps;
    }
    // A stalled frame drops the steps it could not make instead of catching up forever.
    if (steps == time_.maxFixedStepsPerFrame && time_.fixedAccumulator >= step)
      time_.fixedAccumulator = std::fmod(time_.fixedAccumulator, step);
  }

  // 3. Start and Update
  StartPending();
  // Components created during the fixed steps were started just above, so they get their first
  // Update in this same frame.
  VisitPhase(updaters_, &Component::noUpdate_, &Component::inUpdaters_, [](Component& c) { c.Update(); });

  // 4. Delayed calls, routines, tweens; at time scale 0 only the unscaled ones
  const bool paused = time_.timeScale <= 0.0f;
  invoker_.Advance(paused);
  routines_.Advance(paused);
  if (!paused)
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->AdvanceScaled(*this, time_.deltaTime);
  for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->AdvanceUnscaled(*this, time_.unscaledDeltaTime);

  // 5. Destroyed objects, scene load
  ProcessDestroyed();
  // Runs after destruction and before rendering: a new scene is built and woken in time to be
  // drawn, while RunFrame starts its components in the next frame.
  ProcessSceneLoad();

  // 6. Render
  for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Render(*this);
  for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->EndFrame(*this);
  inFrame_ = false;
}

void Engine::RunFrames(int count, double unscaledDt) {
  // Quit is tested between frames, so the frame that requests it still runs to its end.
  for (int i = 0; i < count && !application_.quitRequested(); ++i) RunFrame(unscaledDt);
}

void Engine::RunFor(double seconds, double unscaledDt) {
  // Rounded, so that a quotient of 59.9999 gives 60 frames and not 59. unscaledDt must not be
  // zero.
  const auto frames = static_cast<int>(std::llround(seconds / unscaledDt));
  RunFrames(frames, unscaledDt);
}

void Engine::RunUntil(const std::function<bool()>& done, double maxSeconds, double unscaledDt) {
  // Measured on the unscaled clock, so the limit is still reached at time scale 0.
  const double end = time_.unscaledTime + maxSeconds;
  while (!done() && time_.unscaledTime < end && !application_.quitRequested()) RunFrame(unscaledDt);
}

void Engine::DestroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  // Hooks come in pairs: a component that never woke gets neither OnDisable nor OnDestroy.
  if (c.awoken_ && c.enabled_ && c.owner_->activeInHierarchy()) c.OnDisable();
  if (c.awoken_) c.OnDestroy();
  c.destroyed_ = true;
  // After the hooks, so that routines and delayed calls they began are dropped as well.
  routines_.StopOwner(&c);
  invoker_.CancelAll(&c);
  // Unloading a scene must stay linear in its size: the list of all
  // components is cleared at the component's own index, and of the phase
  // lists only those that hold it are searched, from the back, where a scene
  // going newest first has its entries (a search for an absent entry read the
  // whole list). Trailing holes are dropped at once.
  const auto clear = [&c](std::vector<Component*>& list) {
    auto it = std::find(list.rbegin(), list.rend(), &c);
    if (it != list.rend()) *it = nullptr;
    while (!list.empty() && list.back() == nullptr) list.pop_back();
  };
  // The slot is compared with the component before it is cleared; on a mismatch the list is
  // searched.
  if (c.engineIndex_ < components_.size() && components_[c.engineIndex_] == &c)
    components_[c.engineIndex_] = nullptr;
  else
    clear(components_);
  while (!components_.empty() && components_.back() == nullptr) components_.pop_back();
  if (c.inFixedUpdaters_) clear(fixedUpdaters_);
  if (c.inUpdaters_) clear(updaters_);
  if (c.inNotStarted_) clear(notStarted_);
  c.inFixedUpdaters_ = c.inUpdaters_ = c.inNotStarted_ = false;
  ++componentsVersion_;
  componentsDirty_ = true;
}

void Engine::DestroyNow(GameObject& object) {
  // Children first, so a parent's OnDestroy still finds its own state intact.
  while (object.transform().childCount() > 0)
    DestroyNow(object.transform().GetChild(object.transform().childCount() - 1)->gameObject());
  for (size_t i = object.components_.size(); i-- > 0;) DestroyComponentNow(*object.components_[i]);
  // Shrinks the parent's child count, without which the loop in the parent's DestroyNow would not
  // end.
  object.transform().DetachFromParent();
  std::unique_ptr<GameObject> owned = TakeFromScene(object);
  // `owned` goes out of scope here: the life token expires and Refs read empty.
}

void Engine::ProcessDestroyed() {
  // Repeats because an OnDestroy may queue further objects or components. Each batch is swapped
  // out so that those additions do not disturb the walk.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    std::vector<Ref<GameObject>> objects;
    objects.swap(pendingDestroy_);
    for (auto& r : objects)
      if (GameObject* o = r.get()) DestroyNow(*o);
    std::vector<Ref<Component>> comps;
    comps.swap(pendingComponentDestroy_);
    for (auto& r : comps)
      if (Component* c = r.get()) {
        // Fetched first, since the erase below frees the component.
        GameObject& owner = c->gameObject();
        DestroyComponentNow(*c);
        auto& list = owner.components_;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; }), list.end());
      }
  }
  if (componentsDirty_) {
    size_t kept = 0;
    for (Component* c : components_)
      if (c) {
        // Closing holes moves components, so their stored index must follow: in [A, null, B], B
        // goes from 2 to 1.
        c->engineIndex_ = kept;
        components_[kept++] = c;
      }
    components_.resize(kept);
    for (auto* list : {&fixedUpdaters_, &updaters_, &notStarted_})
      list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    componentsDirty_ = false;
  }
}

void Engine::UnloadScene(Scene& scene) {
  // Tests the list anew each time, so objects that an OnDestroy creates in this scene are
  // destroyed too.
  while (!scene.objects_.empty()) {
    GameObject& root = scene.objects_.back()->transform().root().gameObject();
    DestroyNow(root);
  }
  ProcessDestroyed();
}

void Engine::BuildScene(const SceneEntry& entry) {
  UnloadScene(*activeScene_);
  activeScene_ = std::make_unique<Scene>(entry.name, entry.buildIndex);
  ++objectsVersion_;
  ++deferDepth_;
  // Awake is held back while the scene is built, so each Awake can find objects that were created
  // after its own.
  entry.build(*this, *activeScene_);
  --deferDepth_;
  std::vector<Component*> awake;
  // Taken out before waking, as an Awake may instantiate and queue more.
  awake.swap(deferredAwake_);
  for (Component* c : awake) ActivateComponent(*c);
  for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->OnSceneLoaded(*this);
}

void Engine::ProcessSceneLoad() {
  // pending_ is the only sign of a request, so it must be set for a load by index too; the index
  // then decides which scene is taken.
  if (!sceneManager_.pending_) return;
  const SceneEntry* entry = sceneManager_.pendingIndex_ ? sceneManager_.Get(*sceneManager_.pendingIndex_)
                                                        : sceneManager_.Get(*sceneManager_.pending_);
  const std::string requested =
      sceneManager_.pendingIndex_ ? std::to_string(*sceneManager_.pendingIndex_) : *sceneManager_.pending_;
  // Cleared before building, so that a load requested by an Awake in the new scene is kept for the
  // next call.
  sceneManager_.pending_.reset();
  sceneManager_.pendingIndex_.reset();
  // An unknown scene is logged and the current one stays as it was.
  if (!entry) {
    log_.Write("Scene '" + requested + "' couldn't be loaded because it has not been added to the build settings");
    return;
  }
  BuildScene(*entry);
}

// Swaps the scene before returning, so references to objects of the previous active scene are dead
// afterwards if the name was found.
void Engine::LoadSceneNow(std::string_view name) {
  sceneManager_.LoadScene(name);
  ProcessSceneLoad();
}

}  // namespace ws
