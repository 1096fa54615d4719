#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ws {

// The ad sources a sequence can name. Log lines write a value by its member name.
enum class AdNetwork : std::int32_t {
  EMPTY = 0,               // no ad; showing it counts as success
  ADMOBINTERSTITIAL = 1,   // Google ad network interstitial
  TARVEXINTERSTITIAL = 2,  // the house interstitial (CrossPromo)
  ADMOBREWARDEDVIDEO = 3,  // Google ad network rewarded video
  APPLOVIN = 4,            // AppLovin interstitial
  VIDEOADS = 5,            // the engine's video ad service, placement "video"
};

// "ADMOBINTERSTITIAL", ...; the decimal value for a value outside the members.
std::string AdNetworkName(AdNetwork network);

// One configured ad sequence: the networks to rotate through, one per request,
// and the network tried when the one whose turn it is has nothing to show.
struct AdSequence {
  int count = 0;  // index of the network whose turn is next (code only)
  std::vector<AdNetwork> adSequence;
  AdNetwork failOver = AdNetwork::EMPTY;
  bool skipFirst = true;  // the first request after start-up shows nothing
  bool isFirst = true;    // still waiting for the first request (code only)

  // Reading consumes the flag.
  bool IsFirst() {
    const bool first = isFirst;
    isFirst = false;
    return first;
  }
  int Count() const { return count; }
  void SetCount(int value) { count = value; }
};

}  // namespace ws
