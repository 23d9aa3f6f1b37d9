package com.Hollenby.Sprocketry;

import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.Consumer;

/** What this host's stand-in classes received: printed, counted, and told to a listener. */
public final class HostCalls {
    private static final Map<String, AtomicInteger> counts = new ConcurrentHashMap<>();
    /** Told the name of every call as it arrives (tests use it to see what the game had done by then). */
    public static volatile Consumer<String> listener;
    public static volatile boolean quiet;

    private HostCalls() {}

    static void received(String call, String detail) {
        counts.computeIfAbsent(call, k -> new AtomicInteger()).incrementAndGet();
        if (!quiet) System.out.println("host: " + call + detail);
        Consumer<String> l = listener;
        if (l != null) l.accept(call);
    }

    public static int count(String call) {
        AtomicInteger n = counts.get(call);
        return n == null ? 0 : n.get();
    }

    public static String summary() {
        return "showInterstitialAd " + count("showInterstitialAd") + ", getInstance " + count("getInstance")
                + ", showMessageBox " + count("showMessageBox");
    }
}
