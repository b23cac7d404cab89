package org.kivra.cpp;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

/**
 * The desktop stand-in's state and clock. The native platform calls {@link #tick} every frame
 * on the game's main thread with the game time; everything the stand-in does later (an advert
 * becoming ready, pausing and resuming the game around a full-screen advert) happens inside
 * tick, so it is replayable step by step.
 *
 * <p>Full-screen adverts: one is loading from the start and is ready ad-after seconds later
 * (while online). Asking for it (CallAdmobAdsNative) while it is ready shows it: the next tick
 * calls AdActivity.Pause, and ad-pause seconds later AdActivity.Resume, which closes the advert.
 * Reloading: the stand-in preloads on its own, as the usual advert libraries do; the next
 * advert starts loading when the shown one closes and is ready ad-after seconds after that.
 * LoadAds therefore changes nothing beyond its trace line. Banner and box adverts are visible
 * between their show and hide calls while online.
 */
public final class Host {
    private Host() {}

    /** Becomes the native trace line {@code host <line>}. */
    static native void trace(String line);

    static boolean online = true;
    static String consent = "YES";
    static double adAfter = 3;
    static double adPause = 2;
    static String writable = ".";

    static double now = 0;
    static double adReadyAt = 3; // negative: never
    static boolean adLoaded = false;
    static boolean fullScreenAsked = false;
    static boolean fullScreenShown = false;
    static double resumeAt = 0;
    static boolean bannerShown = false;
    static boolean boxShown = false;

    /** Writes a trace line; falls back to standard error when the native side is not linked. */
    static void log(String line) {
        try {
            trace(line);
        } catch (UnsatisfiedLinkError e) {
            System.err.println("host " + line);
        }
    }

    static String quote(String s) {
        return s == null ? "null" : "\"" + s + "\"";
    }

    /**
     * Keys: online=0|1, consent=TEXT (null for no answer), ad-after=SECONDS (negative: never;
     * counted from this call), ad-pause=SECONDS (0: the game is not paused), writable=DIR,
     * close-ad=1 (a shown full-screen ad closes at the next tick).
     */
    static synchronized void configure(String key, String value) {
        switch (key) {
            case "online":
                online = parseFlag(key, value);
                break;
            case "consent":
                consent = value;
                break;
            case "ad-after":
                adAfter = parseSeconds(key, value);
                adLoaded = false;
                adReadyAt = adAfter < 0 ? -1 : now + adAfter;
                break;
            case "ad-pause":
                double pause = parseSeconds(key, value);
                if (pause < 0) throw new IllegalArgumentException("ad-pause must not be negative");
                adPause = pause;
                break;
            case "writable":
                writable = value;
                break;
            case "close-ad":
                // The person closed the full-screen ad: the game resumes at the next tick.
                if (fullScreenShown) resumeAt = now;
                break;
            default:
                throw new IllegalArgumentException("unknown host setting " + key);
        }
    }

    private static boolean parseFlag(String key, String value) {
        if ("1".equals(value)) return true;
        if ("0".equals(value)) return false;
        throw new IllegalArgumentException(key + " takes 0 or 1, not " + value);
    }

    private static double parseSeconds(String key, String value) {
        try {
            return Double.parseDouble(value);
        } catch (NumberFormatException | NullPointerException e) {
            throw new IllegalArgumentException(key + " takes seconds, not " + value, e);
        }
    }

    /** The frame's game time; runs whatever is due. */
    static synchronized void tick(double gameSeconds) {
        now = gameSeconds;
        if (!adLoaded && !fullScreenShown && online && adReadyAt >= 0 && now >= adReadyAt) {
            adLoaded = true;
            log("ad-ready");
        }
        if (fullScreenAsked) {
            fullScreenAsked = false;
            fullScreenShown = true;
            resumeAt = now + adPause;
            if (adPause > 0) {
                callGame("AdActivity.Pause", true);
            } else {
                closeFullScreen();
            }
        } else if (fullScreenShown && now >= resumeAt) {
            callGame("AdActivity.Resume", false);
            closeFullScreen();
        }
    }

    private static void closeFullScreen() {
        fullScreenShown = false;
        log("ad-closed");
        adReadyAt = adAfter < 0 ? -1 : now + adAfter;
    }

    private static void callGame(String name, boolean pause) {
        log("call " + name);
        try {
            if (pause) {
                AdActivity.Pause();
            } else {
                AdActivity.Resume();
            }
        } catch (UnsatisfiedLinkError e) {
            log("call " + name + " unlinked");
        }
    }

    /** What the player's overlay shows, e.g. "banner=1 box=0 fullscreen=0 ad-ready=1 online=1". */
    static synchronized String state() {
        return "banner=" + flag(bannerShown && online) + " box=" + flag(boxShown && online)
                + " fullscreen=" + flag(fullScreenShown) + " ad-ready=" + flag(adLoaded)
                + " online=" + flag(online);
    }

    private static String flag(boolean b) {
        return b ? "1" : "0";
    }

    static synchronized void askFullScreen() {
        if (adLoaded && !fullScreenShown && !fullScreenAsked) {
            adLoaded = false;
            adReadyAt = -1; // the next one loads once this one closes
            fullScreenAsked = true;
            log("ad-show");
        }
    }

    static synchronized void share(String name) {
        Path file = Paths.get(writable == null ? "." : writable).resolve(name == null ? "" : name);
        if (name == null || name.isEmpty() || !Files.isRegularFile(file)) {
            log("share-sheet " + quote(name) + " missing");
            return;
        }
        try (InputStream in = Files.newInputStream(file)) {
            byte[] head = in.readNBytes(24);
            boolean png = head.length == 24 && (head[0] & 0xFF) == 0x89 && head[1] == 'P'
                    && head[2] == 'N' && head[3] == 'G';
            if (png) {
                log("share-sheet " + quote(name) + " png " + readInt(head, 16) + "x"
                        + readInt(head, 20));
            } else {
                log("share-sheet " + quote(name) + " not a png (" + Files.size(file) + " bytes)");
            }
        } catch (IOException e) {
            log("share-sheet " + quote(name) + " unreadable");
        }
    }

    private static long readInt(byte[] b, int at) {
        return ((b[at] & 0xFFL) << 24) | ((b[at + 1] & 0xFFL) << 16) | ((b[at + 2] & 0xFFL) << 8)
                | (b[at + 3] & 0xFFL);
    }
}
