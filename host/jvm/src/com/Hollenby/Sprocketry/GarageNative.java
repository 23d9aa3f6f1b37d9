package com.Hollenby.Sprocketry;

/**
 * The bridge to the game's native library (libgarage_jni.so). A phone host
 * calls exactly these. The library is loaded from the path in the system
 * property {@code garage.jni.library}, else as "garage_jni" from
 * {@code java.library.path}.
 *
 * <p>The thread that first calls {@link #nativeInit} is the game's thread and
 * must make every {@link #nativeRender} call. Everything else may be called
 * from any thread: calls from another thread run on the game's thread before
 * its next frame.
 */
public class GarageNative {
    static {
        String path = System.getProperty("garage.jni.library");
        if (path != null && !path.isEmpty()) {
            System.load(path);
        } else {
            System.loadLibrary("garage_jni");
        }
    }

    /** Renderer initialisation with the surface size in pixels, each time the surface is made. */
    public static native void nativeInit(int width, int height);
    /** One frame. */
    public static native void nativeRender();

    // Touches in window pixels, origin top left, as a phone reports them.
    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);

    public static native void nativeKeyBack();
    public static native void nativeOnPause();
    public static native void nativeOnResume();

    // The host's callbacks into the game.
    public native void ScaleMyView(String scale);
    public native void saveShareCallback();
    public native void isAdColonyAdAvailable();
    public native void AdColonyVideoShown();
}
