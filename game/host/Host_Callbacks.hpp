#pragma once
// The four callbacks the host application makes into the game, and the hand-off
// that brings them onto the game's thread.
//
// The host may call from any thread, but the game state, the key-value store,
// the message box and the log are single-threaded: a call from another thread
// is queued (Deliver) and runs on the game's thread at a frame (Run_Pending).
//
// The queue is bounded whatever the host sends:
// - a state call (every kind but Touch and Back_Key) replaces a pending call of
//   its own kind, so only the latest of each waits, behind everything that came
//   before it;
// - touches and back keys wait up to Event_Capacity; beyond that they are
//   dropped (one log line per episode, until the queue drains), and before the
//   game's thread is known they are dropped at once (there is no game to
//   touch yet; one log line at the first frame);
// - a frame runs at most Frame_Share calls, in the order they came; the rest
//   wait for the next frame.
#include <cstddef>
#include <functional>
#include <string_view>
#include <thread>

namespace Host_Callbacks
{

// The view scale in the host's text: its leading decimal digits (0 if none);
// a number too large for an int is clamped to the largest int.
int Parse_View_Scale(std::string_view text);

// The callbacks themselves (game's thread only).
// ScalePixels = n, IsScaleWithAnimation = true, "%d View Scale".
void ScaleMyView(int n);
// "Sharing Done".
void saveShareCallback();
// Message box "AdColony ad Available"; stores true under "isAdColonyAdAvailable".
void isAdColonyAdAvailable();
// Message box "AdColony Video Compelte"; stores false under "isAdColonyAdAvailable".
void AdColonyVideoShown();
// The store is written once per callback, and not at all when it already holds
// the value.

inline constexpr const char* Ad_Available_Key = "isAdColonyAdAvailable";

// What a delivered call is, which decides how it waits.
enum class Call_Kind {
    // Events: each one counts.
    Touch,
    Back_Key,
    // States: only the latest counts.
    Lifecycle, // pause and resume
    View_Scale,
    Ad_Availability, // ad available and video shown
    Share_Done,
    Surface_Init, // the surface made again
};

// Room for seconds of real touches at a frame that stalls, yet a full queue
// costs a frame little (a call is a hit test or a state write).
inline constexpr size_t Event_Capacity = 1024;
// A frame never runs more than this, so a full queue drains in a few frames.
inline constexpr size_t Frame_Share = 256;
// So the queue never holds more than Event_Capacity and one call of each state kind.

// The thread the game runs on (the one that initialises the renderer); a
// default id forgets it. Until it is set every delivery is queued or dropped.
void Set_Game_Thread(std::thread::id id);
bool On_Game_Thread();
// On the game's thread with nothing queued: runs `call` now. Otherwise queues
// it as its kind says (above).
void Deliver(Call_Kind kind, std::function<void()> call);
// Runs the calls waiting when it starts, oldest first, at most Frame_Share
// (game's thread).
void Run_Pending();
// How many calls wait.
size_t Pending_Count();
// Drops the queue and forgets the game's thread (tests).
void Reset();

} // namespace Host_Callbacks
