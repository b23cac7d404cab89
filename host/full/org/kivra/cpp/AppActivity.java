package org.kivra.cpp;

/** The host activity's static methods the game calls, each traced as it arrives. */
public final class AppActivity {
    private AppActivity() {}

    /** Targets for calls the host makes; the game library implements them. */
    static native void getvalueFB();

    static native void getvalueAdmob();

    private static void called(String method) {
        Host.log("AppActivity." + method);
    }

    public static void CallShowBannerAd() {
        called("CallShowBannerAd");
        synchronized (Host.class) {
            Host.bannerShown = true;
        }
    }

    public static void HideBanner_Ad() {
        called("HideBanner_Ad");
        synchronized (Host.class) {
            Host.bannerShown = false;
        }
    }

    public static void BoxAD_Call() {
        called("BoxAD_Call");
        synchronized (Host.class) {
            Host.boxShown = true;
        }
    }

    public static void HideBox_Ad() {
        called("HideBox_Ad");
        synchronized (Host.class) {
            Host.boxShown = false;
        }
    }

    public static void LoadAds() {
        called("LoadAds"); // the stand-in preloads by itself (see Host)
    }

    public static void CallAdmobAdsNative() {
        called("CallAdmobAdsNative");
        Host.askFullScreen();
    }

    public static void AppOpen_load() {
        called("AppOpen_load");
    }

    public static void AppOpen_load_1() {
        called("AppOpen_load_1");
    }

    public static boolean isAdLoader() {
        boolean loaded;
        synchronized (Host.class) {
            loaded = Host.adLoaded;
        }
        Host.log("AppActivity.isAdLoader -> " + loaded);
        return loaded;
    }

    public static String CheckConsent() {
        String answer;
        synchronized (Host.class) {
            answer = Host.consent;
        }
        Host.log("AppActivity.CheckConsent -> " + Host.quote(answer));
        return answer;
    }

    public static void Review_Popup() {
        called("Review_Popup");
    }

    public static void Screen_View_Name(String name) {
        called("Screen_View_Name " + Host.quote(name));
    }

    public static void ShareDialog(String name) {
        called("ShareDialog " + Host.quote(name));
        Host.share(name);
    }
}
