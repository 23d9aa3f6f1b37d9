#pragma once
// The game's standard entrance and attention motions. A screen builder places a
// sprite where it belongs, then calls EntryAction once: the sprite jumps to the
// kind's start point at once (so it is off-screen while it waits) and, after
// `delay` seconds, moves back to where the builder put it.
//
//   kind  start                       motion (after the delay)
//   0     one screen height above     move-to home over `duration`, bounce-out
//   3     one screen width right      move-to home over `duration`, bounce-out
//   4     unchanged                   scale to 0.8 m, then to m, `duration` each
//   5     unchanged                   shake: 16 moves of 0.03 s through fixed
//                                     points around home, ending at home
//   7     one screen width left       move-to home over `duration`, linear
//
// W x H is the director's window size at call time; m = (W/1024 + H/768) / 2.
// Moves are absolute, so a sprite whose parent moves still ends at home in its
// parent's space. Kinds outside 0..7, and the unused kinds 1, 2 and 6, leave the
// sprite alone. Other actions running on the sprite are not stopped: two shakes
// started close together run together.
namespace engine
{
class Node;
}

class Entry_Action
{
  public:
    Entry_Action() = delete;

    // duration and delay in seconds (kind 5 ignores duration).
    static void EntryAction(engine::Node* sprite, float duration, float delay, int kind);

    static constexpr float Shake_Step = 0.03f; // seconds per kind-5 move
    static constexpr int Shake_Steps = 16;
};
