#pragma once
// Which screen follows which, and how the change looks: the one place that
// knows. Screens never include each other; a screen leaves by name,
//
//   Screen_Flow::Go(Screen_Name::Care, Screen_Name::Accessories);
//
// and the flow replaces the running scene with a fresh scene of the next
// screen through the transition its row gives. Each screen tells the flow how
// it is built and which pictures its build asks for, next to its own code:
//
//   static const Screen_Registration kRegistered(Screen_Name::Care, &Car_CareView::scene,
//                                                &Car_CareView::Pictures);
//
// While a screen animates before it leaves (the shutter rolling, a page
// sliding, a button swinging in), it asks the flow to preload the next one:
//
//   Screen_Flow::Preload(Screen_Name::Main, Screen_Name::Selection);
//
// and the texture cache decodes that screen's pictures on its workers and
// uploads them a few a frame, so building the screen costs no file work.
// Screen_Flow::Prepare starts the rest of what a build reads (the race's
// level document) on a worker the same way.
// A picture list names what the build asks for in the game state as it
// stands (the chosen car, the tyres, the sound switch); a test builds every
// screen in several states and holds each list to exactly what was asked.
//
// A new screen adds its rows to the table in Screen_Flow.cpp and registers
// itself; nothing else changes.
#include "engine/base/Ref.hpp"

#include <span>
#include <string>
#include <vector>

namespace engine
{
class Scene;
}

enum class Screen_Name { Main, Selection, Care, Accessories, Race };

enum class Screen_Transition {
    At_Once,
    Move_In_From_Right,
    Page_Turn_Forward,
};

// One row of the flow: from a screen to the next, with the transition and
// its length in seconds (0 for At_Once).
struct Screen_Change {
    Screen_Name from;
    Screen_Name to;
    Screen_Transition transition;
    float seconds;
};

using Screen_Scene_Factory = engine::RefPtr<engine::Scene> (*)();
// The picture files a screen's build asks for, in the game state as it stands.
using Screen_Picture_List = std::vector<std::string> (*)();
// Starts a screen's own slow reading on a worker (the race's level document).
using Screen_Preparation = void (*)();
// The pictures a screen shows after its build, whatever the state (a blink's
// second frame, the other side of a switch). Only the page reads it: those
// files must have come over the network before the screen shows.
using Screen_Later_Pictures = std::vector<std::string> (*)();

// Tells the flow how a screen is built and what it will ask for (a screen's
// own file holds one).
struct Screen_Registration {
    Screen_Registration(Screen_Name name, Screen_Scene_Factory factory, Screen_Picture_List pictures,
                        Screen_Preparation prepare = nullptr, Screen_Later_Pictures later = nullptr);
};

namespace Screen_Flow
{
// Every row, in the order of the normal road through the game.
std::span<const Screen_Change> Changes();
// The row from `from` to `to`, or null when the flow has no such change.
const Screen_Change* Find(Screen_Name from, Screen_Name to);
// A fresh scene of the screen, or null when no screen of that name is built
// into the program.
engine::RefPtr<engine::Scene> Build(Screen_Name name);
// The pictures the screen's build asks for now (empty for a screen not built
// into the program).
std::vector<std::string> Pictures(Screen_Name name);
// What the screen shows after its build (empty when it registered none).
std::vector<std::string> Later_Pictures(Screen_Name name);
// Starts decoding the pictures of `to` while `from` still plays; `from` ->
// `to` must be a row of the flow. Cheap to call again: what is cached or
// queued is skipped.
void Preload(Screen_Name from, Screen_Name to);
// Starts what else `to` reads when it is built, on a worker, while `from`
// still plays (a row of the flow too); a picture list that needs it (the
// race's names its level's pictures) is best asked for a little later.
void Prepare(Screen_Name from, Screen_Name to);
// Starts decoding the start screen's pictures at once, before the window and
// the renderer exist: loading the GL driver takes as long as decoding them.
void Preload_First_Screen();
// The first scene of the game (the start screen), run at once.
bool Run_First_Screen();
// Leaves `from` for `to` as the flow's row says. A change that is not a row
// is a programmer's mistake (asserts; logged and ignored in a release
// build); a screen not built into the program is logged and the player stays.
// Returns whether the change was started.
bool Go(Screen_Name from, Screen_Name to);
// The screen's name for log lines: "Main_Screen", "Car_Select", ...
const char* Class_Name(Screen_Name name);
} // namespace Screen_Flow
