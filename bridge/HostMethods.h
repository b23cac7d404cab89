// The contract with the host's Java side: every static method the game calls, by class path,
// name and JNI signature, and the typed calls that reach them. A missing class or method skips
// the call; queries then read as no answer. No Java exception is left pending and every local
// reference a call makes is deleted before it returns. Main thread only.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace host {

inline constexpr const char* kAppActivity = "org/kivra/cpp/AppActivity";
inline constexpr const char* kConnectivity = "org/kivra/cpp/Connectivity";
inline constexpr const char* kAdActivity = "org/kivra/cpp/AdActivity";

inline constexpr const char* kNoArgs = "()V";
inline constexpr const char* kStringArg = "(Ljava/lang/String;)V";
inline constexpr const char* kBoolQuery = "()Z";
inline constexpr const char* kStringQuery = "()Ljava/lang/String;";

enum class Method {
    ShowBanner,
    HideBanner,
    ShowBoxAd,
    HideBoxAd,
    LoadFullAd,
    ShowFullAd,
    LoadAppOpenAd,
    ShowAppOpenAd,
    IsAdLoaded,
    CheckConsent,
    ReviewPopup,
    ScreenViewName,
    ShareDialog,
    IsConnected,
};

struct MethodEntry {
    Method id;
    const char* classPath;
    const char* name;
    const char* signature;
};

inline constexpr std::array<MethodEntry, 14> kMethods{{
    {Method::ShowBanner, kAppActivity, "CallShowBannerAd", kNoArgs},
    {Method::HideBanner, kAppActivity, "HideBanner_Ad", kNoArgs},
    {Method::ShowBoxAd, kAppActivity, "BoxAD_Call", kNoArgs},
    {Method::HideBoxAd, kAppActivity, "HideBox_Ad", kNoArgs},
    {Method::LoadFullAd, kAppActivity, "LoadAds", kNoArgs},
    {Method::ShowFullAd, kAppActivity, "CallAdmobAdsNative", kNoArgs},
    {Method::LoadAppOpenAd, kAppActivity, "AppOpen_load", kNoArgs},
    {Method::ShowAppOpenAd, kAppActivity, "AppOpen_load_1", kNoArgs},
    {Method::IsAdLoaded, kAppActivity, "isAdLoader", kBoolQuery},
    {Method::CheckConsent, kAppActivity, "CheckConsent", kStringQuery},
    {Method::ReviewPopup, kAppActivity, "Review_Popup", kNoArgs},
    {Method::ScreenViewName, kAppActivity, "Screen_View_Name", kStringArg},
    {Method::ShareDialog, kAppActivity, "ShareDialog", kStringArg},
    {Method::IsConnected, kConnectivity, "isConnectedToInternet", kBoolQuery},
}};

constexpr const MethodEntry& entry(Method m) {
    return kMethods[static_cast<size_t>(m)];
}

// The table is indexed by its ids; keep the two in the same order.
constexpr bool tableInOrder() {
    for (size_t i = 0; i < kMethods.size(); ++i) {
        if (static_cast<size_t>(kMethods[i].id) != i) return false;
    }
    return true;
}
static_assert(tableInOrder());

// Each call checks that the method's signature is the one its form expects.
void call(Method m);
void call(Method m, const std::string& argument);
// No answer when the method is missing or threw.
std::optional<bool> askBool(Method m);
// A null string from the host reads as no text (""); no answer when the method is missing.
std::optional<std::string> askString(Method m);

}  // namespace host
