package brimwell.launcher;

// Loads the game the way the Android host does (System.load of its shared library, whose load
// hook creates the application), launches it through a small probe library and checks that the
// host's pause and resume calls, made from threads of the host's own, reach the engine's main
// loop. Prints "launcher: ok" and exits 0 on success; exits 1 with a reason otherwise.
public final class Launcher {
    // Native half, in the probe library that links against the game library.
    static native boolean hasApplication();
    static native boolean launch(String writableDir, String assetDir, int width, int height);
    static native void step(int frames);
    static native boolean isPaused();
    static native int traceCount(String kind, String needle);

    private Launcher() {}

    private static void check(boolean ok, String what) {
        if (!ok) {
            System.err.println("launcher: FAILED: " + what);
            System.exit(1);
        }
    }

    // The host's own thread calls one of AdActivity's natives, as the advertising library's
    // callbacks do. They are package-private there, hence the reflection.
    private static void fromHostThread(String nativeName) throws Exception {
        java.lang.reflect.Method entry =
                Class.forName("org.kivra.cpp.AdActivity").getDeclaredMethod(nativeName);
        entry.setAccessible(true);
        Throwable[] failure = new Throwable[1];
        Thread t = new Thread(() -> {
            try {
                entry.invoke(null);
            } catch (ReflectiveOperationException e) {
                failure[0] = e;
            }
        }, "host-thread");
        t.start();
        t.join();
        check(failure[0] == null, "AdActivity." + nativeName + " failed: " + failure[0]);
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 4) {
            System.err.println("usage: Launcher <libbrimwell.so> <probe.so> <writable dir> <asset dir>");
            System.exit(2);
        }
        System.load(args[0]);
        System.load(args[1]);
        check(hasApplication(), "the load hook made no application");
        check(traceCount("log", "native init") == 1, "the load hook did not run exactly once");
        check(launch(args[2], args[3], 1080, 2340), "launch failed");
        check(traceCount("log", "final design res width: 768.0000; height: 1664.0000;") == 1,
              "the launch wrote no design-size line");
        step(2);
        check(!isPaused(), "paused before anything asked for it");

        fromHostThread("Pause");
        check(!isPaused(), "the pause ran on the host's thread instead of the main loop");
        step(1);
        check(isPaused(), "the host's pause did not reach the engine");

        fromHostThread("Resume");
        check(isPaused(), "the resume ran on the host's thread instead of the main loop");
        step(1);
        check(!isPaused(), "the host's resume did not reach the engine");

        System.out.println("launcher: ok");
    }
}
