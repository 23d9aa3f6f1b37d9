package garagetests;

import com.Hollenby.Sprocketry.GarageNative;

import java.util.List;

/**
 * Without GarageActivity and Sprocketry on the class path: the game's host calls
 * only log, and the next call into Java still works (run with -Xcheck:jni, which
 * stops the VM on a JNI call made while an exception is pending).
 */
public final class MissingHostTest {
    public static void main(String[] args) {
        GarageProbe.startLog();
        GarageNative.nativeInit(1024, 768);
        Check.frames(30);
        Check.newLog();

        GarageNative.nativeKeyBack();
        List<String> back = Check.newLog();
        Check.that(Check.logged(back, "Open Web View......") && Check.logged(back, "Back Key Click"),
                "the back key logs its two lines");
        Check.that(Check.logged(back, "no class com/Hollenby/Sprocketry/Sprocketry"), "the missing class is logged");
        Check.equal(GarageProbe.screenName(), "Main_Screen", "the back key leaves the start screen as it is");

        Check.that(GarageProbe.goTo("Accessories"), "the accessories screen is built");
        Check.frames(2);
        Check.that(Check.logged(Check.newLog(), "no class com/Hollenby/Sprocketry/GarageActivity"),
                "the advertisement's missing class is logged");

        new GarageNative().isAdColonyAdAvailable();
        Check.equal(String.join(",", GarageProbe.takeMessageBoxes()), "AdColony ad Available|AdColony ad Available",
                "the engine's own message box stands in");
        Check.equal(GarageProbe.storedAdAvailable(), 1, "the stored key");

        Check.that(GarageProbe.callStaticVoid("garagetests/Ping", "ping", "()V"), "the next lookup succeeds");
        Check.equal(Ping.calls, 1, "the next call into Java runs");
        System.exit(Check.finish("MissingHostTest"));
    }
}
