/*
 * Combines single advertisement calls into sequences and turns the host's optional answers into
 * plain values. What is on screen is not remembered here, so the sequences that show a banner or
 * box hide first.
 */
#include "bridge/BridgeClass.h"

#include "bridge/AdCall_Jni.h"
#include "bridge/HostMethods.h"
#include "engine/log.h"

void BridgeClass::Show_Top_Banner_Ad() {
    AdCall_Jni::HideBanner();
    AdCall_Jni::HideBoxAD();
    AdCall_Jni::ShowBanner();
}

void BridgeClass::Hide_Banner_Ad() {
    AdCall_Jni::HideBanner();
}

void BridgeClass::Hide_Banner_Box_Ad() {
    AdCall_Jni::HideBanner();
    AdCall_Jni::HideBoxAD();
}

void BridgeClass::Show_Box_Ad() {
    AdCall_Jni::HideBanner();
    AdCall_Jni::showBoxAD();
}

void BridgeClass::Hide_Box_Ad() {
    AdCall_Jni::HideBoxAD();
}

void BridgeClass::Show_Admob_FullAd() {
    AdCall_Jni::AdmobLoad();
    AdCall_Jni::AdmobFullAds();
}

void BridgeClass::AppOpenMethod() {
    const std::optional<bool> online = Connectivity();
    // Tests whether there is an answer, not what it says: a missing or throwing check ends here
    // unlogged, while an offline answer is logged as 0 and stops below.
    if (!online) return;
    eng::log("is connected: %d", *online ? 1 : 0);
    if (!*online) return;
    AdCall_Jni::LoadAppOpen_AD();
    AdCall_Jni::AppOpen_AD_Call();
}

bool BridgeClass::is_LoadAdCall() {
    return host::askBool(host::Method::IsAdLoaded).value_or(false);
}

bool BridgeClass::Get_Consent() {
    // The match is exact, so "yes" gives false, as do a missing method and an exception.
    return host::askString(host::Method::CheckConsent).value_or("") == "YES";
}

void BridgeClass::RateGame() {
    host::call(host::Method::ReviewPopup);
}

void BridgeClass::Screen_Name(const std::string& name) {
    host::call(host::Method::ScreenViewName, name);
}

std::optional<bool> BridgeClass::Connectivity() {
    return host::askBool(host::Method::IsConnected);
}
