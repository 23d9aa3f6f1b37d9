#pragma once
// How the engine's workers run: on threads of their own (the texture cache's
// decoders, the picture writer, the PNG encoder's helpers, the audio opener,
// the level read-ahead), or inline, each job done at once on the thread that
// hands it over. Either way the results are the same; inline suits a build
// without threads (GARAGE_THREADS off, where it is the only way).
//
// Chosen once, at start: GARAGE_INLINE_WORKERS=1 in the environment, or the
// program's main calling setInlineWorkers() before the engine starts.

// 1 unless the build is configured without threads.
#ifndef GARAGE_THREADS
#define GARAGE_THREADS 1
#endif

namespace engine
{

// True when workers run inline. The environment is read at the first call.
bool inlineWorkers();
// Overrides the environment; call before any worker starts. A build
// without threads ignores false.
void setInlineWorkers(bool inlineRun);

} // namespace engine
