package com.Hollenby.Sprocketry;

/** The host's game activity, as the game calls it: here it prints and counts. */
public class GarageActivity {
    static volatile boolean finished;

    public static void showInterstitialAd() { HostCalls.received("showInterstitialAd", ""); }

    public static void showMessageBox(String title, String text) {
        HostCalls.received("showMessageBox", " '" + title + "': " + text);
    }

    /** The player closed the game's window. */
    public static void finish() {
        finished = true;
        HostCalls.received("finish", "");
    }
}
