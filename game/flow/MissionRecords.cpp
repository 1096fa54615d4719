/*
 * Keeps two integers per mission in the store and turns times into text. Each finish sets the
 * completed flag, but the best time is written only when it is beaten.
 */
#include "game/flow/MissionRecords.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/store/KeyValueStore.h"

namespace ws::records {
namespace {
std::string CompletedKey(int mission) { return "completed" + std::to_string(mission); }
std::string BestKey(int mission) { return "bestTime" + std::to_string(mission); }
}  // namespace

bool Completed(const KeyValueStore& store, int mission) { return store.GetInt(CompletedKey(mission), 0) == 1; }

// A missing or negative entry reads as 0, which RecordFinish takes as no best yet.
int BestTenths(const KeyValueStore& store, int mission) { return std::max(0, store.GetInt(BestKey(mission), 0)); }

bool RecordFinish(KeyValueStore& store, int mission, double seconds) {
  // At least a tenth, so a recorded finish never reads as "never finished".
  const double tenths = std::clamp(std::round(seconds * 10.0), 1.0, static_cast<double>(INT_MAX));
  const int t = static_cast<int>(tenths);
  const int best = BestTenths(store, mission);
  store.SetInt(CompletedKey(mission), 1);
  // A tie is not a new best: with 702 stored, 702 returns false and 701 is written.
  if (best > 0 && best <= t) return false;
  store.SetInt(BestKey(mission), t);
  return true;
}

std::string FormatTime(double seconds) {
  // Rounding before splitting carries over: 59.96 becomes 600 tenths and reads 1:00.0, not 0:60.0.
  const long long tenths = std::llround(std::max(0.0, seconds) * 10.0);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lld:%02lld.%lld", tenths / 600, (tenths / 10) % 60, tenths % 10);
  return buffer;
}

}  // namespace ws::records
