package com.Hollenby.Sprocketry;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayDeque;
import java.util.Arrays;
import java.util.List;

/**
 * A small Java host for the game, and the example a phone host follows: it
 * loads the library, makes the surface (nativeInit), drives 60 frames a second
 * and forwards input. In a window the game's own window takes the mouse and
 * fingers; headless (SDL_VIDEODRIVER=offscreen) a script of touches plays.
 *
 * <pre>
 * JvmHost [--headless] [--script FILE] [--frames N] [--size WxH]
 * </pre>
 *
 * Script lines, window pixels with the origin top left: wait S, tap X Y,
 * down X Y, move X Y, up X Y, cancel X Y, back, pause, resume, init (the
 * surface made again), scale TEXT, share, ad-available, video-shown. '#' starts
 * a comment.
 */
public final class JvmHost {
    static final double FRAME = 1.0 / 60.0;
    /** The road from the start screen to the care screen at 1024 x 768. */
    static final List<String> ROAD = Arrays.asList("wait 1", "tap 512 373", "wait 2.6", "tap 521 604",
            "wait 0.4", "tap 512 448", "wait 1.5");

    private final GarageNative bridge = new GarageNative();
    private long frames;
    private long nextFrameNanos = System.nanoTime();

    public static void main(String[] args) throws Exception {
        boolean headless = false;
        String script = null;
        long maxFrames = 0;
        int width = 1024, height = 768;
        for (int i = 0; i < args.length; ++i) {
            String a = args[i];
            String value = i + 1 < args.length ? args[i + 1] : null;
            switch (a) {
                case "--headless": headless = true; break;
                case "--script": script = need(a, value); ++i; break;
                case "--frames": maxFrames = Long.parseLong(need(a, value)); ++i; break;
                case "--size": {
                    String[] wh = need(a, value).split("x");
                    if (wh.length != 2) usage("--size needs WxH");
                    width = Integer.parseInt(wh[0]);
                    height = Integer.parseInt(wh[1]);
                    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) usage("bad --size");
                    ++i;
                    break;
                }
                default: usage("unknown option '" + a + "'");
            }
        }
        if (headless && !"offscreen".equals(System.getenv("SDL_VIDEODRIVER")))
            System.err.println("jvm-host: --headless wants SDL_VIDEODRIVER=offscreen (scripts/jvm-host sets it)");
        List<String> lines = script == null ? (headless ? ROAD : List.of()) : Files.readAllLines(Paths.get(script));
        JvmHost host = new JvmHost();
        int code = host.run(width, height, new ArrayDeque<>(lines), headless, maxFrames);
        System.out.println("jvm-host: " + host.frames + " frames; " + HostCalls.summary());
        System.exit(code);
    }

    static String need(String option, String value) {
        if (value == null) usage(option + " needs a value");
        return value;
    }

    static void usage(String why) {
        System.err.println("jvm-host: " + why);
        System.err.println("usage: jvm-host [--headless] [--script FILE] [--frames N] [--size WxH]");
        System.exit(2);
    }

    int run(int width, int height, ArrayDeque<String> script, boolean headless, long maxFrames) {
        GarageNative.nativeInit(width, height);
        while (!GarageActivity.finished && (maxFrames == 0 || frames < maxFrames)) {
            String line = script.poll();
            if (line != null) {
                if (!step(line, width, height)) return 1;
                continue;
            }
            if (headless && maxFrames == 0) break; // the script is done
            frame();
        }
        return 0;
    }

    /** One frame, paced at 60 a second. */
    void frame() {
        GarageNative.nativeRender();
        ++frames;
        nextFrameNanos += (long) (FRAME * 1e9);
        long sleep = nextFrameNanos - System.nanoTime();
        if (sleep > 0) {
            try {
                Thread.sleep(sleep / 1_000_000, (int) (sleep % 1_000_000));
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        } else {
            nextFrameNanos = System.nanoTime(); // late: do not try to catch up
        }
    }

    boolean step(String raw, int width, int height) {
        String line = raw.replaceAll("#.*", "").trim();
        if (line.isEmpty()) return true;
        String[] t = line.split("\\s+");
        try {
            switch (t[0]) {
                case "wait": {
                    double s = Double.parseDouble(t[1]);
                    if (!(s >= 0 && s <= 3600)) throw new IllegalArgumentException("seconds from 0 to 3600");
                    for (long n = Math.round(s / FRAME); n > 0; --n) frame();
                    return true;
                }
                case "tap":
                    GarageNative.nativeTouchesBegin(0, f(t[1]), f(t[2]));
                    frame();
                    GarageNative.nativeTouchesEnd(0, f(t[1]), f(t[2]));
                    break;
                case "down": GarageNative.nativeTouchesBegin(0, f(t[1]), f(t[2])); break;
                case "move": GarageNative.nativeTouchesMove(new int[] {0}, new float[] {f(t[1])}, new float[] {f(t[2])}); break;
                case "up": GarageNative.nativeTouchesEnd(0, f(t[1]), f(t[2])); break;
                case "cancel": GarageNative.nativeTouchesCancel(new int[] {0}, new float[] {f(t[1])}, new float[] {f(t[2])}); break;
                case "back": GarageNative.nativeKeyBack(); break;
                case "pause": GarageNative.nativeOnPause(); break;
                case "resume": GarageNative.nativeOnResume(); break;
                case "init": GarageNative.nativeInit(width, height); break;
                case "scale": bridge.ScaleMyView(t.length > 1 ? t[1] : ""); break;
                case "share": bridge.saveShareCallback(); break;
                case "ad-available": bridge.isAdColonyAdAvailable(); break;
                case "video-shown": bridge.AdColonyVideoShown(); break;
                default: throw new IllegalArgumentException("unknown command");
            }
        } catch (RuntimeException e) {
            System.err.println("jvm-host: script line '" + raw + "': " + e.getMessage());
            return false;
        }
        frame();
        return true;
    }

    static float f(String s) {
        float v = Float.parseFloat(s);
        if (!Float.isFinite(v) || Math.abs(v) > 1e6f) throw new IllegalArgumentException("bad number " + s);
        return v;
    }
}
