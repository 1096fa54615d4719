#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ws {

class Application;

// Reading the values of the ad feeds the way their format defines them.
namespace feed {

// A decimal integer in the signed 16-bit range, with optional surrounding
// white space and sign; none for anything else (including a missing value).
std::optional<int> ParseInt16(const std::optional<std::string>& text);

// A whole-numbered counter in its shortest decimal form ("2", not "2.0").
std::string ShortestDecimal(double value);

// The address a feed component uses on the running platform.
const std::string& ChooseAddress(const Application& app, const std::string& iOS, const std::string& web,
                                 const std::string& android);

}  // namespace feed
}  // namespace ws
