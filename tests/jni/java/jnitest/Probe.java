package jnitest;

/** Java-side helpers for the JNI support tests. */
public final class Probe {
    private Probe() {}

    static String echo(String s) {
        return s;
    }

    /** UTF-16 units, as Java counts them. */
    static int units(String s) {
        return s.length();
    }

    static int codePointAt(String s, int index) {
        return s.codePointAt(index);
    }

    /** A panda, a NUL, an 'x' and a lone high surrogate, built on the Java side. */
    static String awkward() {
        return "\uD83D\uDC3C\u0000x\uD800";
    }

    static String none() {
        return null;
    }

    static void fail() {
        throw new IllegalStateException("probe failure");
    }

    static native String shout(String s);

    /** Calls back into the registered native. */
    static String shoutTwice(String s) {
        return shout(s) + "|" + shout(s);
    }

    static int liveThreads() {
        return Thread.getAllStackTraces().size();
    }
}
