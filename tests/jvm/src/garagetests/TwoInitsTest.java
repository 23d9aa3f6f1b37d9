package garagetests;

import com.Hollenby.Sprocketry.GarageNative;
import com.Hollenby.Sprocketry.HostCalls;

import java.util.concurrent.CountDownLatch;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * Two host threads make the first nativeInit at the same moment: one game opens
 * on one of them, the other init is the surface's second call, and the VM exits
 * cleanly (a second game would share SDL's audio and crash it at exit).
 */
public final class TwoInitsTest {
    static final int W = 800, H = 600;

    public static void main(String[] args) throws Exception {
        HostCalls.quiet = true;
        GarageProbe.startLog();
        GarageProbe.watch("event_come_to_foreground");
        // Before any init there is no screen for a back key.
        GarageNative.nativeKeyBack();

        CyclicBarrier together = new CyclicBarrier(2);
        CountDownLatch bothInitialised = new CountDownLatch(2);
        AtomicInteger gameThreads = new AtomicInteger();
        Runnable host = () -> {
            try {
                together.await();
                GarageNative.nativeInit(W, H);
                boolean game = GarageProbe.onGameThread();
                bothInitialised.countDown();
                if (!game) return;
                gameThreads.incrementAndGet();
                bothInitialised.await();
                Check.frames(30);
                Check.equal(GarageProbe.screenName(), "Main_Screen", "the first screen");
                Check.equal(Check.newLog().stream().filter(l -> l.contains("assets: ")).count(), 1L,
                        "one game opened");
                Check.equal(GarageProbe.notificationCount("event_come_to_foreground"), 1,
                        "the other init took the second-init path once");
                Check.equal(HostCalls.count("getInstance"), 0, "the back key before init was dropped");
            } catch (Exception e) {
                Check.that(false, "a host thread: " + e);
            }
        };
        Thread a = new Thread(host, "host-a"), b = new Thread(host, "host-b");
        a.start();
        b.start();
        a.join();
        b.join();
        Check.equal(gameThreads.get(), 1, "threads that became the game's thread");
        System.exit(Check.finish("TwoInitsTest"));
    }
}
