/*
 * Forwards each advertisement request to the host through the no-argument form of host::call,
 * which returns nothing, so a caller cannot tell a skipped or throwing call from one that ran.
 */
#include "bridge/AdCall_Jni.h"

#include "bridge/HostMethods.h"

void AdCall_Jni::ShowBanner() {
    host::call(host::Method::ShowBanner);
}
void AdCall_Jni::HideBanner() {
    host::call(host::Method::HideBanner);
}
void AdCall_Jni::showBoxAD() {
    host::call(host::Method::ShowBoxAd);
}
void AdCall_Jni::HideBoxAD() {
    host::call(host::Method::HideBoxAd);
}
void AdCall_Jni::AdmobLoad() {
    host::call(host::Method::LoadFullAd);
}
void AdCall_Jni::AdmobFullAds() {
    host::call(host::Method::ShowFullAd);
}
void AdCall_Jni::LoadAppOpen_AD() {
    host::call(host::Method::LoadAppOpenAd);
}
void AdCall_Jni::AppOpen_AD_Call() {
    host::call(host::Method::ShowAppOpenAd);
}
