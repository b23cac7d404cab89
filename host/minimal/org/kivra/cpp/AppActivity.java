package org.kivra.cpp;

/** The older host activity: no isAdLoader, no CheckConsent; it only traces what it is asked. */
public final class AppActivity {
    private AppActivity() {}

    static native void getvalueFB();

    static native void getvalueAdmob();

    private static void called(String method) {
        Host.log("AppActivity." + method);
    }

    public static void CallShowBannerAd() {
        called("CallShowBannerAd");
    }

    public static void HideBanner_Ad() {
        called("HideBanner_Ad");
    }

    public static void BoxAD_Call() {
        called("BoxAD_Call");
    }

    public static void HideBox_Ad() {
        called("HideBox_Ad");
    }

    public static void LoadAds() {
        called("LoadAds");
    }

    public static void CallAdmobAdsNative() {
        called("CallAdmobAdsNative");
    }

    public static void AppOpen_load() {
        called("AppOpen_load");
    }

    public static void AppOpen_load_1() {
        called("AppOpen_load_1");
    }

    public static void Review_Popup() {
        called("Review_Popup");
    }

    public static void Screen_View_Name(String name) {
        called("Screen_View_Name \"" + name + "\"");
    }

    public static void ShareDialog(String name) {
        called("ShareDialog \"" + name + "\"");
        Host.share(name);
    }
}
