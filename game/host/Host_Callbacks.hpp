#pragma once
// The four callbacks the host application makes into the game, and the hand-off
// that brings them onto the game's thread.
//
// The host may call from any thread, but the game state, the key-value store,
// the message box and the log are single-threaded: a call from another thread
// is queued (Deliver) and runs on the game's thread before its next frame
// (Run_Pending). A call made on the game's thread runs at once.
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

inline constexpr const char* Ad_Available_Key = "isAdColonyAdAvailable";

// The thread the game runs on (the one that initialises the renderer). Until
// it is set every delivery is queued.
void Set_Game_Thread(std::thread::id id);
bool On_Game_Thread();
// Runs `call` now on the game's thread (after what is queued), else queues it.
void Deliver(std::function<void()> call);
// Runs every queued call, in the order they came (game's thread).
void Run_Pending();
// Drops the queue and forgets the game's thread (tests).
void Reset();

} // namespace Host_Callbacks
