package org.kivra.cpp;

/** The host's advertisement activity; it pauses and resumes the game around a full-screen advert. */
public final class AdActivity {
    private AdActivity() {}

    static native void Pause();

    static native void Resume();
}
