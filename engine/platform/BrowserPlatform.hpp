#pragma once
// The browser's side of the platform services, in WebAssembly builds only:
// the writable folder kept in the browser's IndexedDB, files handed to the
// player (a download, the system's share sheet) and the calls to the page's
// host object. Nothing here blocks: the browser answers later, on the same
// thread, between frames.
//
//   engine::browser::mountStorage("/data", [](bool ok, const std::string& why) { /* start the game */ });
//   engine::browser::syncStorage();   // after a checked write into the folder
#ifdef __EMSCRIPTEN__

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine::browser
{

// Mounts IndexedDB at `dir` and loads what earlier visits stored there;
// `ready` runs once that is done. ok false: the browser keeps nothing (private
// mode, storage refused), the folder lives for this visit only; `why` says so.
void mountStorage(const std::string& dir, std::function<void(bool ok, const std::string& why)> ready);
// Whether `path` lies in the mounted folder.
bool inStorage(const std::string& path);
// Writes the folder back to IndexedDB. One write-back at a time; one asked for
// while another runs follows it. A failed one is logged as a failed write.
void syncStorage();

// Offers the bytes to the player as a download named `name`.
void download(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& mimeType);
// Whether the browser's share sheet takes files (navigator.canShare).
bool canShareFiles();
// Opens the share sheet with the bytes as a file; false when it has none.
// The player's answer comes later and is only logged.
bool shareFile(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& mimeType,
               const std::string& title);

// The assets come over the network file by file into `root` (the asset
// folder), as the page's asset list ("assets.txt", one path under the folder a
// line) names them. fetchFirstAssets asks for `names` and every file that is
// not a picture (sounds, the level, particles: small, and read at any
// moment); `ready` runs once each has arrived or failed (a failure is logged
// and the file stays missing, as a missing file on the desktop). The rest of
// the list follows in the background, after what fetchAssets asks for.
void fetchFirstAssets(const std::string& root, const std::vector<std::string>& names,
                      std::function<void()> ready);
// Asks for `names` ahead of the rest (urgent: ahead of everything queued).
void fetchAssets(const std::vector<std::string>& names, bool urgent);
// Whether each of `names` has arrived or failed for good.
bool assetsSettled(const std::vector<std::string>& names);
// Whether every file of the page's asset list has.
bool allAssetsSettled();

// A message box that does not stop the page (the browser's alert would):
// window.garageHost.showMessageBox(title, message) when the page defines it,
// else a console line. True when the page showed it.
bool showMessage(const std::string& title, const std::string& message);

// Calls window.garageHost[call]() when the page defines it (true), else
// writes the call to the console (false).
bool callHost(const std::string& call);

} // namespace engine::browser

#endif
