#pragma once
// The two entry points through which a host application starts the game. A
// phone host reaches them through its native interface (the bridge exports
// them under the names its host-side classes expect); the desktop program and
// the headless driver call them directly, playing the host's part.
#include <cstdint>

// Version 1.4 of the native interface, as the library-load entry returns it.
constexpr int32_t Native_Interface_Version = 0x00010004;

// Library load: keeps the host's virtual machine (may be null: no host) for the
// host bridge, and returns Native_Interface_Version.
int32_t Native_Library_Load(void* hostVirtualMachine);
// The virtual machine handed over at library load (null without a host).
void* Native_Host_Virtual_Machine();

// Renderer initialisation, called every time the rendering surface is created,
// with its size in pixels.
// First call: the director's frame size becomes (width, height), the one
// GameApplication is made and launched (Main_Screen runs).
// Later calls (the surface was re-created, e.g. after the background): the
// engine's drawing state is restored and "event_come_to_foreground" is posted
// once; no screen is rebuilt and no second application is made.
void Native_Renderer_Init(int32_t width, int32_t height);

// Ends the application (process exit; tests between runs): the director's
// scenes are released and the application object is destroyed, so the next
// Native_Renderer_Init starts afresh.
void Native_Shutdown();

// The foreground notification's name.
constexpr const char* Event_Come_To_Foreground = "event_come_to_foreground";
