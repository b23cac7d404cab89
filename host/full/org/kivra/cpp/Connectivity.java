package org.kivra.cpp;

/** The host's connectivity check; the answer is the stand-in's "online" setting. */
public final class Connectivity {
    private Connectivity() {}

    public static boolean isConnectedToInternet() {
        boolean online;
        synchronized (Host.class) {
            online = Host.online;
        }
        Host.log("Connectivity.isConnectedToInternet -> " + online);
        return online;
    }
}
