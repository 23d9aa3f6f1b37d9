package garagetests;

/** A Java method the game can always find: proves a call into Java works. */
public final class Ping {
    static int calls;

    public static void ping() { ++calls; }
}
