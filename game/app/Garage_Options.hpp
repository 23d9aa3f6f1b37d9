#pragma once
// The `garage` program's command line (see Garage_Usage() for the text).
//
//   Garage_Options options;
//   std::string error;
//   switch (Parse_Garage_Options(args, options, error)) { ... }
//
// Every value is checked here, before anything starts: a bad value gives a
// message and exit code 2, never a half-started game. Folders are made
// absolute, so outputs land where the user pointed whatever the engine
// resolves a relative name against (the writable folder, for files it writes).
#include <cstdint>
#include <string>
#include <vector>

struct Garage_Options {
    enum class Mode { Window, Headless, Tour };
    Mode mode = Mode::Window;
    std::string script;      // headless: a file, or "-" for standard input
    int64_t monkey = 0;      // headless: this many random events instead of a script (0: a script)
    std::string out;         // headless: the output folder (absolute; default: the current folder)
    std::string tourDir;     // tour: the output folder (absolute)
    std::string assets;      // the asset root (absolute), empty = the default
    std::string data;        // the writable folder (absolute), empty = the default; the tour's
                             // own by default ("data" in its folder), never the player's
    uint32_t seed = 1;       // headless and tour
    int frames = 0;          // window: quit after this many frames (0 = never)
    bool frameStats = false; // every mode: a table of each screen's frame times at the end
    bool verbose = false;    // every mode: every log line on the terminal, not only warnings and errors
};

enum class Garage_Parse_Result {
    Run,       // go on with `options`
    Help,      // --help: print Garage_Usage() and exit 0
    Version,   // --version: print "garage " + Garage_Version() and exit 0
    Bad_Usage, // `error` says why: print it and where the usage is, exit 2
};

constexpr int Garage_Exit_Bad_Usage = 2;
constexpr int Garage_Exit_No_Window =
    3; // also: no display at all; scripts/run falls back to the tour on this

// args: the arguments after the program name.
Garage_Parse_Result Parse_Garage_Options(const std::vector<std::string>& args, Garage_Options& options,
                                         std::string& error);

// The --help text (its first line names the version).
const char* Garage_Usage();
// The project's version, "1.0.0" (set once, in the top CMakeLists.txt).
const char* Garage_Version();
