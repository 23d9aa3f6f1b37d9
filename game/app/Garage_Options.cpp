/*
 * Turns the command line into one set of checked options, or into a usage error in plain words.
 * Parsing goes in stages: the arguments are read from left to right, then combinations that do not
 * fit are refused, then files and folders are looked up on disk, and the mode is set last. The
 * first problem ends the parse, by which time the options may be partly filled, so they are fit
 * for use only when the result is Run. Nothing is created on disk here.
 */
#include "game/app/Garage_Options.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

#ifndef GARAGE_VERSION
#error "GARAGE_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace
{

// GARAGE_VERSION has to be a string literal, since it is joined to its neighbours at compile time.
// The limits for --monkey and --seed are written out here and again in the parser, so a change to
// one needs the other.
const char* kUsage = "garage " GARAGE_VERSION ": a car garage for young children\n"
                     "\n"
                     "usage: garage [options]\n"
                     "\n"
                     "  (no mode)           play in a window: 1024 x 768, resizable, F11 full screen\n"
                     "    --frames N        quit after N frames (smoke tests)\n"
                     "  --headless          run without a window; needs --script or --monkey\n"
                     "    --script FILE     play a script of timed input (FILE '-' reads standard input\n"
                     "                      line by line and answers 'ok' after each line)\n"
                     "    --monkey EVENTS   play EVENTS random touches, keys, resizes and waits (1 to\n"
                     "                      1000000000) from --seed, checking the game's rules after each;\n"
                     "                      writes them to monkey.txt in --out (a script that replays\n"
                     "                      them) and prints a line of figures; exit 1 on a broken rule\n"
                     "    --out DIR         where screenshots, dumps, audio.jsonl, host.jsonl and\n"
                     "                      log.txt go (default: the current folder)\n"
                     "    --seed N          seed of the random source, 0 to 4294967295 (default 1)\n"
                     "  --tour DIR          walk through every screen, a screenshot per step, into DIR\n"
                     "                      (takes --seed too; its writable folder is DIR/data unless\n"
                     "                      --data says otherwise)\n"
                     "  --assets DIR        the pictures and sounds (default: $GARAGE_ASSETS, else\n"
                     "                      ../share/garage beside the installed program, else the\n"
                     "                      build's generated assets)\n"
                     "  --data DIR          the writable folder (default: $XDG_DATA_HOME/garage)\n"
                     "  --frame-stats       at the end, each screen's frames: median and longest update\n"
                     "                      and drawing time, draw calls (headless: every frame is drawn)\n"
                     "  --verbose           every log line on the terminal (default: warnings and errors;\n"
                     "                      headless runs and the tour keep every line in log.txt)\n"
                     "  --version           the program's name and version\n"
                     "  --help              this text\n"
                     "\n"
                     "Script lines: seed N | wait S | tap X Y | down X Y | move X Y | up X Y |\n"
                     "  cancel X Y | drag X1 Y1 X2 Y2 S | back | background | foreground |\n"
                     "  resize W H | shot NAME | dump NAME\n"
                     "  down, move, up and cancel take a finger first for several at once:\n"
                     "  down F X Y (F 0 to 9; without it, finger 0). resize W H: the window in\n"
                     "  pixels, 1 to 8192. Numbers are plain decimals.\n"
                     "  (design points: 1024 x 768, origin at the bottom left; '#' starts a comment)\n"
                     "\n"
                     "Exit codes: 0 done, 1 a script or monkey run failed or the tour could not write\n"
                     "  every file, 2 bad usage, 3 no window (no display found, or it cannot be used),\n"
                     "  128 + the signal when SIGINT or SIGTERM stopped a headless run.\n";

// The limit itself is accepted. `out` may be overwritten even when the result is false, so callers
// read it only after true. Leading zeros pass ("007" gives 7) but count towards the 20 characters,
// the length of the largest 64-bit number.
bool parseUnsigned(const std::string& text, unsigned long long limit, unsigned long long& out)
{
    // Digits only: strtoull alone would take "-1", " 7" and "+7".
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number fail.
    errno = 0;
    out = std::strtoull(text.c_str(), &end, 10);
    // Twenty nines pass the length test and are caught by errno; 4294967296 converts well but
    // fails against a limit of 4294967295.
    return errno == 0 && end && *end == '\0' && out <= limit;
}

// Works on the text of the path and the current folder, so the folder need not exist yet. If the
// current folder cannot be found, the path comes back as it was given.
std::string absolute(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec) return path;
    p = p.lexically_normal();
    // A trailing slash leaves an empty last part: "shots/" given in /home/kid becomes
    // /home/kid/shots/ and then /home/kid/shots. The root folder is left alone.
    if (p.filename().empty() && p.has_parent_path() && p != p.root_path())
        p = p.parent_path(); // "dir/" -> "dir"
    return p.string();
}

// A folder the program writes into: absent (made later) or a folder.
bool usableOutputFolder(const std::string& dir)
{
    // With an error code passed in, these calls report trouble through it instead of throwing out
    // of the parse.
    std::error_code ec;
    return !fs::exists(dir, ec) || fs::is_directory(dir, ec);
}

} // namespace

const char* Garage_Usage() { return kUsage; }

const char* Garage_Version() { return GARAGE_VERSION; }

// `args` holds no program name: it would be refused as an unknown option. `o` must arrive with an
// empty script and a zero monkey count, because the later checks take those to mean "not given".
// Help and Version return at once, so "--help --bogus" gives Help while "--bogus --help" is an
// error. When an option is repeated, its last value wins.
Garage_Parse_Result Parse_Garage_Options(const std::vector<std::string>& args, Garage_Options& o,
                                         std::string& error)
{
    using Result = Garage_Parse_Result;
    auto fail = [&error](const std::string& why) {
        error = why;
        return Result::Bad_Usage;
    };
    // Flags are kept where the value alone cannot tell: "--out ." equals the default. --script and
    // --monkey need none, since an empty file name and a count of 0 are refused.
    bool headless = false, tour = false, seedGiven = false, outGiven = false, framesGiven = false;
    std::string out = ".";

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A value that looks like the next option means the value was left out.
        auto value = [&](std::string& into) {
            // A single "-" passes, which "--script -" needs. "--seed -5" also gets through here
            // and is refused by the digit check.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) return false;
            // Moving `i` on keeps the loop from reading the value as an option of its own.
            into = args[++i];
            return true;
        };
        std::string v;
        unsigned long long n = 0;
        if (arg == "--help" || arg == "-h") {
            return Result::Help;
        } else if (arg == "--version") {
            return Result::Version;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--monkey") {
            if (!value(v) || !parseUnsigned(v, 1000000000ull, n) || n == 0)
                return fail("--monkey needs a number of events from 1 to 1000000000");
            o.monkey = int64_t(n);
        } else if (arg == "--script") {
            if (!value(o.script)) return fail("--script needs a file (or - for standard input)");
        } else if (arg == "--out") {
            if (!value(out)) return fail("--out needs a folder");
            outGiven = true;
        } else if (arg == "--seed") {
            if (!value(v) || !parseUnsigned(v, 0xffffffffull, n))
                return fail("--seed needs a whole number from 0 to 4294967295");
            o.seed = uint32_t(n);
            seedGiven = true;
        } else if (arg == "--tour") {
            tour = true;
            if (!value(o.tourDir)) return fail("--tour needs a folder");
        } else if (arg == "--assets") {
            if (!value(o.assets)) return fail("--assets needs a folder");
        } else if (arg == "--data") {
            if (!value(o.data)) return fail("--data needs a folder");
        } else if (arg == "--frame-stats") {
            o.frameStats = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--frames") {
            // The limit, 1073741824, fits an int, so the cast below keeps the number.
            if (!value(v) || !parseUnsigned(v, 1u << 30, n)) return fail("--frames needs a whole number");
            o.frames = int(n);
            framesGiven = true;
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }

    // Options that only one mode reads would otherwise be dropped silently
    // (a --script without --headless opened a window and ignored the script).
    if (headless && tour) return fail("--headless and --tour are two ways to run: choose one");
    if (!headless && !o.script.empty()) return fail("--script goes with --headless");
    if (!headless && o.monkey > 0) return fail("--monkey goes with --headless");
    if (o.monkey > 0 && !o.script.empty())
        return fail("--monkey and --script are two ways to play: choose one");
    if (!headless && outGiven)
        return fail(tour ? "--tour writes into its own folder: leave --out out"
                         : "--out goes with --headless");
    if (!headless && !tour && seedGiven) return fail("--seed goes with --headless or --tour");
    if ((headless || tour) && framesGiven) return fail("--frames is for the window only");
    // Past this check a headless run has exactly one source of input, a script or a monkey count.
    if (headless && o.script.empty() && o.monkey == 0)
        return fail("--headless needs --script FILE (or --script -, or --monkey EVENTS)");

    // "-" is standard input and has no file to probe. The folder test is separate because opening
    // a folder for reading can succeed on some systems. The script's path stays as typed, relative
    // to the current folder.
    if (headless && o.monkey == 0 && o.script != "-") {
        std::error_code ec;
        std::ifstream probe(o.script);
        if (fs::is_directory(o.script, ec) || !probe)
            return fail("cannot read the script '" + o.script + "'");
    }
    // This folder is only read, so it must exist already, unlike the output folders below.
    if (!o.assets.empty()) {
        std::error_code ec;
        if (!fs::is_directory(o.assets, ec)) return fail("--assets: no folder '" + o.assets + "'");
        o.assets = absolute(o.assets);
    }
    if (!o.data.empty()) {
        if (!usableOutputFolder(o.data)) return fail("--data: '" + o.data + "' is not a folder");
        o.data = absolute(o.data);
    }
    if (headless) {
        if (!usableOutputFolder(out)) return fail("--out: '" + out + "' is not a folder");
        o.out = absolute(out);
    }
    // Runs after the --data block, so an empty `o.data` means the option was not given. The path
    // is made absolute first: "--tour shots" in /home/kid gives /home/kid/shots/data.
    if (tour) {
        if (!usableOutputFolder(o.tourDir)) return fail("--tour: '" + o.tourDir + "' is not a folder");
        o.tourDir = absolute(o.tourDir);
        // The tour plays a whole game: with the player's folder it would save
        // its car over the child's.
        if (o.data.empty()) o.data = o.tourDir + "/data";
    }
    // Both flags cannot be set here, so the order of the two tests does not matter.
    o.mode = headless ? Garage_Options::Mode::Headless
             : tour   ? Garage_Options::Mode::Tour
                      : Garage_Options::Mode::Window;
    return Result::Run;
}
