package garagetests;

import com.Hollenby.Sprocketry.GarageNative;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** A few helpers shared by the bridge's test programs. */
final class Check {
    static int failures;
    static final List<String> log = new ArrayList<>();

    static void that(boolean ok, String what) {
        if (!ok) {
            ++failures;
            System.err.println("FAILED: " + what);
        }
    }

    static void equal(Object actual, Object expected, String what) {
        that(expected.equals(actual), what + ": expected " + expected + ", got " + actual);
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) GarageNative.nativeRender();
    }

    /** Log lines since the last call, kept in `log` too. */
    static List<String> newLog() {
        List<String> lines = Arrays.asList(GarageProbe.takeLog());
        log.addAll(lines);
        return lines;
    }

    static boolean logged(List<String> lines, String text) {
        return lines.stream().anyMatch(l -> l.contains(text));
    }

    static int finish(String name) {
        if (failures == 0) System.out.println(name + ": all passed");
        else System.err.println(name + ": " + failures + " failed");
        return failures == 0 ? 0 : 1;
    }
}
