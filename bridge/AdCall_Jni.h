// One host advertisement method each; a missing host method is skipped.
#pragma once

class AdCall_Jni {
  public:
    static void ShowBanner();
    static void HideBanner();
    static void showBoxAD();
    static void HideBoxAD();
    // Starts loading a full-screen advertisement.
    static void AdmobLoad();
    // Shows the full-screen advertisement if the host has one ready.
    static void AdmobFullAds();
    static void LoadAppOpen_AD();
    // Shows the app-open advertisement when the host has it ready.
    static void AppOpen_AD_Call();
};
