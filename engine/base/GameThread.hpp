#pragma once
// The game thread: the one thread the scene, the log's sinks, the texture
// cache's uploads and the key-value store belong to. It is recorded at start
// (the program's main, the host bridge when it opens the game); until then the
// first thread to ask claims it, so a test's scenes belong to the test's thread.
//
// GARAGE_ASSERT_GAME_THREAD() in a game-thread-only function aborts, naming
// the function, when another thread calls it. Debug builds only: a release
// build compiles the check out.
#include <thread>

namespace engine
{

// Records `id` as the game thread; an empty id forgets it (the next check claims).
void setGameThread(std::thread::id id);
// Records the calling thread.
inline void claimGameThread() { setGameThread(std::this_thread::get_id()); }
// The recorded thread; empty while none is.
std::thread::id gameThread();
// True on the game thread, and on any thread while none is recorded.
bool onGameThread();

// What a check does when the wrong thread calls `function`. The default logs
// one line to standard error (the log's sinks are the game thread's own) and
// aborts; a test may install its own to see the check fire. Null: the default.
using GameThreadViolation = void (*)(const char* function);
void setGameThreadViolationHandler(GameThreadViolation handler);

// The check behind GARAGE_ASSERT_GAME_THREAD: claims the game thread when none
// is recorded, else reports a call from any other thread.
void assertGameThread(const char* function);

} // namespace engine

#ifdef NDEBUG
#define GARAGE_ASSERT_GAME_THREAD() ((void)0)
#else
#define GARAGE_ASSERT_GAME_THREAD() ::engine::assertGameThread(__PRETTY_FUNCTION__)
#endif
