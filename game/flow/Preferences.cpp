/*
 * Keeps progress in fields that are filled from a key-value store by Load and written back whole
 * by each stored setter. Instance() creates and loads the object once, and later reads come from
 * the fields. Store() picks the attached store or the in-memory one at every load and save.
 */
#include "game/flow/Preferences.h"

#include <algorithm>

namespace ws {

std::unique_ptr<Preferences> Preferences::_instance;
KeyValueStore* Preferences::_store = nullptr;
std::unique_ptr<KeyValueStore> Preferences::_memoryStore;

Preferences& Preferences::Instance() {
  if (!_instance) {
    // The constructor is private, so std::make_unique could not call it.
    _instance.reset(new Preferences());
    _instance->Load();
  }
  return *_instance;
}

// Swaps the pointer only. An existing instance keeps its fields, and its next setter writes all
// eight of them into the new store.
void Preferences::Attach(KeyValueStore* store) { _store = store; }

void Preferences::ResetInstance() {
  _instance.reset();
  _memoryStore.reset();
}

KeyValueStore& Preferences::Store() {
  if (_store) return *_store;
  if (!_memoryStore) _memoryStore = KeyValueStore::OpenInMemory();
  return *_memoryStore;
}

void Preferences::Load() {
  KeyValueStore& s = Store();
  _level = s.GetInt("level", 1);
  _levelUnlock = s.GetInt("levelUnlock", 1);
  _score = s.GetInt("score", 0);
  _rateUs = s.GetInt("rateUs", 1);
  _control = s.GetInt("control", 1);
  _swordSelected = s.GetInt("swordSelected", 1);
  _sword1Unlock = s.GetInt("sword1Unlock", 0);
  _sword2Unlock = s.GetInt("sword2Unlock", 0);
}

void Preferences::Save() {
  KeyValueStore& s = Store();
  s.SetInt("level", _level);
  s.SetInt("levelUnlock", _levelUnlock);
  s.SetInt("score", _score);
  s.SetInt("rateUs", _rateUs);
  s.SetInt("control", _control);
  s.SetInt("swordSelected", _swordSelected);
  s.SetInt("sword1Unlock", _sword1Unlock);
  s.SetInt("sword2Unlock", _sword2Unlock);
  s.Flush();
}

void Preferences::Reset() {
  KeyValueStore& s = Store();
  s.DeleteAll();
  s.Flush();
  // Every key is missing by now, so each GetInt returns its default. _openedForRun is not a stored
  // key and keeps its value.
  Load();
}

void Preferences::SetLevel(int v) {
  _level = v;
  Save();
}
void Preferences::SetLevelUnlock(int v) {
  _levelUnlock = v;
  Save();
}
void Preferences::SetScore(int v) {
  _score = v;
  Save();
}
void Preferences::SetRateUs(int v) {
  _rateUs = v;
  Save();
}
void Preferences::SetSwordSelected(int v) {
  _swordSelected = v;
  Save();
}
void Preferences::SetSword1Unlock(int v) {
  _sword1Unlock = v;
  Save();
}
void Preferences::SetSword2Unlock(int v) {
  _sword2Unlock = v;
  Save();
}
void Preferences::SetControl(int v) {
  _control = v;
  Save();
}

void Preferences::OpenForThisRun(int highest) { _openedForRun = std::max(_openedForRun, highest); }

// With 3 unlocked and 5 opened for the run this gives 5; once the player's own unlock reaches 6 it
// gives 6.
int Preferences::SelectableUpTo() const { return std::max(_levelUnlock, _openedForRun); }

bool Preferences::IsSaving() const { return Store().saving(); }

}  // namespace ws
