// What tests/scripts/shell_walk.txt must show, for the game test that replays it and the runner
// test that runs it: the scene changes, the level changes and the host's advertisement calls,
// in the order the trace has them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace shellwalk {

// The trace line as one step of the walk ("scene <Class>", "WhichLevel==<n>" or the bare name of
// an advertisement call), or "" for a line the walk does not look at.
inline std::string walkStep(const std::string& kind, const std::string& text) {
    if (kind == "scene") return "scene " + text;
    if (kind == "log" && text.rfind("WhichLevel==", 0) == 0) return text;
    if (kind != "host") return "";
    for (const char* call : {"HideBanner_Ad", "HideBox_Ad", "BoxAD_Call", "CallShowBannerAd",
                             "LoadAds", "CallAdmobAdsNative"})
        if (text == std::string("AppActivity.") + call) return call;
    return "";
}

// The activities after the bath, in the order the next button reaches them, and the wrap.
inline const std::vector<std::string>& activitiesAfterTheBath() {
    static const std::vector<std::string> names = {"CareView",     "Panda_Eating", "Dental",
                                                   "EatingView",   "PandaPlaying", "Scooter",
                                                   "ShoppingView", "ToyRepair",    "BathView"};
    return names;
}

inline std::vector<std::string> expectedWalk() {
    std::vector<std::string> out;
    auto add = [&out](std::initializer_list<const char*> steps) {
        for (const char* s : steps)
            out.push_back(s);
    };
    // The host calls of the bridge's composite operations.
    const auto topBanner = [&] { add({"HideBanner_Ad", "HideBox_Ad", "CallShowBannerAd"}); };
    const auto boxAd = [&] { add({"HideBanner_Ad", "BoxAD_Call"}); };
    const auto fullScreenAd = [&] { add({"LoadAds", "CallAdmobAdsNative"}); };
    // RedirectView puts the banner back before the scene starts.
    const auto redirect = [&] {
        add({"HideBox_Ad"});
        topBanner();
    };

    add({"scene First_Screen"});
    add({"HideBanner_Ad", "HideBox_Ad", "scene MainScreen fade=1.0"});
    add({"HideBox_Ad"});  // the level screen's own banner
    topBanner();
    add({"scene LevelScreen"});

    // Picture 1: the full-screen advertisement, then the bath 0.1 s later.
    add({"HideBox_Ad", "HideBanner_Ad"});
    fullScreenAd();
    add({"WhichLevel==1"});
    redirect();
    add({"scene BathView"});

    // Each next button: the loading screen with its box, then at the end of its bar the
    // full-screen advertisement and the next level (10 wraps to the bath).
    int level = 1;
    for (const std::string& activity : activitiesAfterTheBath()) {
        add({"HideBanner_Ad"});
        boxAd();
        add({"scene Loading_Screen", "HideBanner_Ad", "HideBox_Ad"});
        fullScreenAd();
        out.push_back("WhichLevel==" + std::to_string(++level));
        redirect();
        out.push_back("scene " + activity);
    }

    // The gear, the menu button: the exit popup with its box; its yes button leaves for the
    // level screen.
    add({"HideBanner_Ad"});
    boxAd();
    fullScreenAd();
    add({"HideBox_Ad"});
    redirect();
    add({"HideBox_Ad"});
    topBanner();
    add({"scene LevelScreen"});
    return out;
}

}  // namespace shellwalk
