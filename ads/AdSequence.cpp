#include "ads/AdSequence.h"

namespace ws {

std::string AdNetworkName(AdNetwork network) {
  switch (network) {
    case AdNetwork::EMPTY:
      return "EMPTY";
    case AdNetwork::ADMOBINTERSTITIAL:
      return "ADMOBINTERSTITIAL";
    case AdNetwork::TARVEXINTERSTITIAL:
      return "TARVEXINTERSTITIAL";
    case AdNetwork::ADMOBREWARDEDVIDEO:
      return "ADMOBREWARDEDVIDEO";
    case AdNetwork::APPLOVIN:
      return "APPLOVIN";
    case AdNetwork::VIDEOADS:
      return "VIDEOADS";
  }
  // As the enumeration's text of a value without a member: its number.
  return std::to_string(static_cast<std::int32_t>(network));
}

}  // namespace ws
