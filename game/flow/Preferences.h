#pragma once
#include <memory>

#include "platform/store/KeyValueStore.h"

namespace ws {

// The player's saved progress. Every write goes straight through to the store
// (all eight keys, then a flush), so the store always equals the instance.
class Preferences {
 public:
  // The shared instance; made on first use with the stored values (or defaults).
  static Preferences& Instance();
  // The store progress lives in; not owned, so detach (nullptr) before it goes.
  // Without one, progress lives in memory only. Attach before the first
  // Instance(), or call ResetInstance() after, so the instance loads from it.
  static void Attach(KeyValueStore* store);
  // Drops the instance (and the in-memory stand-in) so that the next Instance()
  // loads anew (tests). The attached store stays attached.
  static void ResetInstance();

  void Load();
  void Save();
  // Deletes every key in the store, not only the ones above, then loads defaults.
  void Reset();

  int Level() const { return _level; }
  void SetLevel(int v);
  int LevelUnlock() const { return _levelUnlock; }
  void SetLevelUnlock(int v);
  int Score() const { return _score; }
  void SetScore(int v);
  int RateUs() const { return _rateUs; }
  void SetRateUs(int v);
  int SwordSelected() const { return _swordSelected; }
  void SetSwordSelected(int v);
  int Sword1Unlock() const { return _sword1Unlock; }
  void SetSword1Unlock(int v);
  int Sword2Unlock() const { return _sword2Unlock; }
  void SetSword2Unlock(int v);
  int Control() const { return _control; }
  void SetControl(int v);

  // Opens the missions up to `highest` in the level selection for this run only
  // (the autoplay's testers): nothing is stored, and LevelUnlock stays the
  // player's own, so completing a mission unlocks as it always does.
  void OpenForThisRun(int highest);
  // The highest mission the level selection offers.
  int SelectableUpTo() const;
  // True while progress reaches the disk (see KeyValueStore::saving).
  bool IsSaving() const;

 private:
  Preferences() = default;
  static KeyValueStore& Store();

  static std::unique_ptr<Preferences> _instance;
  static KeyValueStore* _store;
  // Stands in when no store is attached, so progress still works for the run.
  static std::unique_ptr<KeyValueStore> _memoryStore;

  int _level = 1;
  int _levelUnlock = 1;
  int _score = 0;
  int _rateUs = 1;
  int _swordSelected = 1;
  int _sword1Unlock = 0;
  int _sword2Unlock = 0;
  int _control = 1;
  int _openedForRun = 0;
};

}  // namespace ws
