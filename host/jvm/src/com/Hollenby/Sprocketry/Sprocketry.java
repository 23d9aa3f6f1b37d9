package com.Hollenby.Sprocketry;

/** The host's main activity; the start screen's back key asks for it. */
public class Sprocketry {
    private static final Sprocketry instance = new Sprocketry();

    public static Sprocketry getInstance() {
        HostCalls.received("getInstance", "");
        return instance;
    }
}
