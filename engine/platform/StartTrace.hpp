#pragma once
// Where start-up time goes. With GARAGE_START_TRACE set in the environment,
// every mark prints one line on standard error:
//   start-trace <ms since the first mark> <what>
// so a benchmark (or a person) can read how long each step of the start took
// and when the first frame was on screen. Without the variable a mark costs one
// branch. Marks from any thread are fine (one fprintf each).
namespace engine::StartTrace
{

// Whether GARAGE_START_TRACE is set (read once).
bool enabled();
// Prints the line when enabled; the first mark of the process is time zero.
void mark(const char* what);
// The mark "first frame", once per process.
void firstFrame();

} // namespace engine::StartTrace
