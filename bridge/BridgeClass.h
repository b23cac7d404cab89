// What the scenes ask of the host: composite advertisement operations and the services.
// Main thread only; a missing host method is skipped and a query then reads false.
#pragma once

#include <optional>
#include <string>

class BridgeClass {
  public:
    // Hides the banner and the box, then shows the banner: a box left by a popup goes.
    static void Show_Top_Banner_Ad();
    static void Hide_Banner_Ad();
    static void Hide_Banner_Box_Ad();
    static void Show_Box_Ad();
    static void Hide_Box_Ad();
    // Asks the host to load and show a full-screen advertisement in one go.
    static void Show_Admob_FullAd();
    // Logs the connectivity and, when online, loads and shows an app-open advertisement.
    static void AppOpenMethod();

    // Whether the host has an advertisement loaded.
    static bool is_LoadAdCall();
    // True once the host's consent answer is exactly "YES".
    static bool Get_Consent();
    static void RateGame();
    static void Screen_Name(const std::string& name);
    // The host's connectivity answer; empty when the host has no connectivity check.
    static std::optional<bool> Connectivity();
};
