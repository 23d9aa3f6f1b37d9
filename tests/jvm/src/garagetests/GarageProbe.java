package garagetests;

/** Test-only natives (libgarage_jni_probe.so) that read the game inside libgarage_jni. */
final class GarageProbe {
    static {
        System.load(System.getProperty("garage.probe.library"));
    }

    static native int libraryLoadVersion();
    static native boolean onGameThread(); // whether the calling thread is the game's
    static native void startLog();
    static native String[] takeLog();
    static native String[] takeMessageBoxes(); // "title|text"
    static native String screenName();
    static native boolean isAnimating();
    static native boolean isMusicPlaying();
    static native void watch(String notification);
    static native int notificationCount(String notification);
    static native float scalePixels();
    static native boolean scaleWithAnimation();
    static native int storedAdAvailable(); // -1 missing, else 0 or 1
    static native boolean goTo(String screen); // "Accessories" or "Race"
    static native boolean rollCarOver();
    static native boolean callStaticVoid(String classPath, String name, String signature);
}
