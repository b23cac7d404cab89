package org.kivra.cpp;

import java.nio.file.Files;
import java.nio.file.Paths;

/**
 * An older host without the advert-loaded query, the consent query and the connectivity class,
 * so the game's skip paths run against a real VM. It never shows a full-screen advert. It takes
 * the full stand-in's settings so a runner can switch hosts without changing its set-up; only
 * writable=DIR has an effect. It shows no adverts.
 */
public final class Host {
    private Host() {}

    static native void trace(String line);

    static String writable = ".";

    static void log(String line) {
        try {
            trace(line);
        } catch (UnsatisfiedLinkError e) {
            System.err.println("host " + line);
        }
    }

    static synchronized void configure(String key, String value) {
        switch (key) {
            case "writable":
                writable = value;
                break;
            case "online":
            case "consent":
            case "ad-after":
            case "ad-pause":
                break;
            default:
                throw new IllegalArgumentException("unknown host setting " + key);
        }
    }

    static void tick(double gameSeconds) {}

    /** It shows no adverts at all. */
    static String state() {
        return "minimal";
    }

    static synchronized void share(String name) {
        boolean found = name != null && !name.isEmpty()
                && Files.isRegularFile(Paths.get(writable).resolve(name));
        log("share-sheet \"" + name + "\" " + (found ? "found" : "missing"));
    }
}
