package garagetests;

import com.Hollenby.Sprocketry.GarageNative;
import com.Hollenby.Sprocketry.HostCalls;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** The bridge on a real VM, with the host's GarageActivity and Sprocketry present. */
public final class BridgeTest {
    // A surface that is not the design size, so the touch conversion is exercised.
    static final int W = 800, H = 600;
    static final GarageNative bridge = new GarageNative();

    public static void main(String[] args) throws Exception {
        HostCalls.quiet = true;
        Check.equal(GarageProbe.libraryLoadVersion(), 0x00010004, "JNI_OnLoad's version");
        GarageProbe.startLog();
        GarageProbe.watch("event_come_to_foreground");
        GarageNative.nativeInit(W, H);
        Check.frames(30);
        Check.equal(GarageProbe.screenName(), "Main_Screen", "the first screen");

        scaleMyView();
        callbacksFromAnotherThread();
        adCallbacksOnTheGameThread();
        pauseAndResume();
        backKeyOnTheStartScreen();
        road(args[0]);
        advertisements();
        secondInit();
        System.exit(Check.finish("BridgeTest"));
    }

    static void scaleMyView() {
        Object[][] cases = {{"250", 250}, {"12abc", 12}, {"", 0}, {"abc", 0},
                {"99999999999999999999", Integer.MAX_VALUE}};
        for (Object[] c : cases) {
            bridge.ScaleMyView((String) c[0]);
            int n = (Integer) c[1];
            Check.equal(GarageProbe.scalePixels(), (float) n, "ScalePixels for '" + c[0] + "'");
            Check.that(GarageProbe.scaleWithAnimation(), "IsScaleWithAnimation for '" + c[0] + "'");
            Check.that(Check.newLog().contains(n + " View Scale"), "'" + n + " View Scale' for '" + c[0] + "'");
        }
    }

    static void callbacksFromAnotherThread() throws InterruptedException {
        int boxes = HostCalls.count("showMessageBox");
        Thread host = new Thread(() -> {
            bridge.ScaleMyView("77");
            bridge.saveShareCallback();
            bridge.isAdColonyAdAvailable();
            bridge.AdColonyVideoShown();
        });
        host.start();
        host.join();
        Check.that(!Check.logged(Check.newLog(), "View Scale"), "another thread's callbacks wait for the frame");
        Check.equal(GarageProbe.takeMessageBoxes().length, 0, "no box before the frame");
        Check.frames(1);
        List<String> lines = Check.newLog();
        Check.that(lines.contains("77 View Scale") && lines.contains("Sharing Done"), "their log lines, next frame");
        // Both report the ad's availability: only the latest waits for the frame.
        Check.equal(String.join(",", GarageProbe.takeMessageBoxes()), "AdColony Video Compelte|AdColony Video Compelte",
                "the latest report's message box");
        Check.equal(HostCalls.count("showMessageBox") - boxes, 1, "the box reaches GarageActivity.showMessageBox");
        Check.equal(GarageProbe.storedAdAvailable(), 0, "the stored key after the video");
    }

    static void adCallbacksOnTheGameThread() {
        bridge.isAdColonyAdAvailable();
        Check.equal(GarageProbe.storedAdAvailable(), 1, "the stored key once an ad is available");
        bridge.AdColonyVideoShown();
        Check.equal(GarageProbe.storedAdAvailable(), 0, "the stored key after the video");
        bridge.saveShareCallback();
        Check.that(Check.newLog().contains("Sharing Done"), "Sharing Done at once on the game's thread");
        Check.equal(GarageProbe.takeMessageBoxes().length, 2, "two boxes");
    }

    static void pauseAndResume() {
        Check.that(GarageProbe.isMusicPlaying() && GarageProbe.isAnimating(), "music and frames run");
        GarageNative.nativeOnPause();
        Check.frames(1);
        Check.that(!GarageProbe.isMusicPlaying(), "the music pauses");
        Check.that(!GarageProbe.isAnimating(), "the frame loop stops");
        GarageNative.nativeOnResume();
        Check.frames(1);
        Check.that(GarageProbe.isMusicPlaying(), "the music resumes");
        Check.that(GarageProbe.isAnimating(), "the frame loop runs again");
    }

    static void backKeyOnTheStartScreen() {
        Check.newLog();
        List<String> atCall = new ArrayList<>();
        HostCalls.listener = call -> {
            if (call.equals("getInstance")) atCall.addAll(Check.newLog());
        };
        GarageNative.nativeKeyBack();
        HostCalls.listener = null;
        Check.equal(HostCalls.count("getInstance"), 1, "getInstance calls");
        Check.that(atCall.contains("Open Web View......") && !atCall.contains("Back Key Click"),
                "getInstance comes after \"Open Web View......\"");
        Check.that(Check.newLog().contains("Back Key Click"), "and before \"Back Key Click\"");
        Check.equal(GarageProbe.screenName(), "Main_Screen", "the start screen stays");
    }

    // Design points (origin bottom left) and waits, as the headless driver's script has them.
    static final String[] ROAD = {"tap 512 395", "wait 2.6", "tap 521 164", "wait 0.4", "tap 512 320", "wait 1.5"};

    static void road(String garageProgram) throws Exception {
        List<String> viaJava = new ArrayList<>();
        for (String step : ROAD) {
            String[] t = step.split(" ");
            if (t[0].equals("wait")) {
                Check.frames((int) Math.round(Double.parseDouble(t[1]) * 60));
            } else {
                float x = Float.parseFloat(t[1]) * W / 1024, y = (768 - Float.parseFloat(t[2])) * H / 768;
                GarageNative.nativeTouchesBegin(0, x, y);
                Check.frames(1);
                GarageNative.nativeTouchesEnd(0, x, y);
                Check.frames(1);
            }
            viaJava.add(GarageProbe.screenName());
        }
        Check.equal(viaJava.get(viaJava.size() - 1), "Car_CareView", "the road ends on the care screen");
        Check.equal(viaJava, headlessScreens(garageProgram), "the screens through Java and through the headless driver");
    }

    static List<String> headlessScreens(String garageProgram) throws Exception {
        Path dir = Files.createTempDirectory("garage-road");
        StringBuilder script = new StringBuilder();
        for (int i = 0; i < ROAD.length; ++i) script.append(ROAD[i]).append("\ndump step").append(i).append('\n');
        Files.writeString(dir.resolve("road.txt"), script.toString());
        Process p = new ProcessBuilder(garageProgram, "--headless", "--script", dir.resolve("road.txt").toString(),
                "--out", dir.resolve("out").toString(), "--data", dir.resolve("data").toString())
                .redirectErrorStream(true).redirectOutput(ProcessBuilder.Redirect.DISCARD).start();
        Check.equal(p.waitFor(), 0, "the headless driver's exit code");
        List<String> screens = new ArrayList<>();
        Pattern screen = Pattern.compile("\"screen\":\\s*\"([^\"]*)\"");
        for (int i = 0; i < ROAD.length; ++i) {
            Matcher m = screen.matcher(Files.readString(dir.resolve("out/step" + i + ".json")));
            screens.add(m.find() ? m.group(1) : "?");
        }
        return screens;
    }

    static void advertisements() {
        int ads = HostCalls.count("showInterstitialAd");
        Check.that(GarageProbe.goTo("Accessories"), "the accessories screen is built");
        Check.frames(2);
        Check.equal(GarageProbe.screenName(), "Car_Accessories", "the accessories screen runs");
        Check.equal(HostCalls.count("showInterstitialAd") - ads, 1, "showInterstitialAd from the accessories screen");

        Check.that(GarageProbe.goTo("Race"), "the race is built");
        Check.frames(10);
        ads = HostCalls.count("showInterstitialAd");
        Check.that(GarageProbe.rollCarOver(), "the car is turned over");
        Check.frames(2);
        Check.that(Check.logged(Check.newLog(), "Car Down..!!!"), "the car is down");
        Check.equal(HostCalls.count("showInterstitialAd") - ads, 1, "showInterstitialAd from the car-down failure");
    }

    static void secondInit() {
        String screen = GarageProbe.screenName();
        int before = GarageProbe.notificationCount("event_come_to_foreground");
        GarageNative.nativeInit(W, H);
        Check.frames(1);
        Check.equal(GarageProbe.notificationCount("event_come_to_foreground") - before, 1,
                "a second nativeInit posts event_come_to_foreground once");
        Check.equal(GarageProbe.screenName(), screen, "and keeps the running screen");
    }
}
