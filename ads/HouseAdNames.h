#pragma once

namespace ws {

// Object names inside the house-ad screens: the components find their parts
// by these when the scene has not wired them.
namespace HouseAdNames {
inline constexpr const char* kCrossPromoCanvas = "CrossPromoCanvas";
inline constexpr const char* kCrossPromo = "CrossPromo";
inline constexpr const char* kTitle = "_t8t_title";
inline constexpr const char* kPromo512 = "_promo512";
inline constexpr const char* kInstallButton = "PromoInstallButton";
inline constexpr const char* kCloseButton = "PromoCloseButton";
inline constexpr const char* kPromoBanner = "PromoBanner";
inline constexpr const char* kPromoIcon = "PromoIcon";
inline constexpr const char* kPicture = "PromoPicture";
inline constexpr const char* kCaption = "Label";  // a button's label, as on every button
}  // namespace HouseAdNames

}  // namespace ws
