#include "engine/runtime/HeadlessDriver.hpp"

#include "engine/audio/RecordingAudioEngine.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/Random.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/platform/HostCalls.hpp"
#include "engine/platform/MessageBox.hpp"
#include "engine/platform/StartTrace.hpp"
#include "engine/render/DrawRecord.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/PictureWriter.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/Scene.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <ostream>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace engine
{

namespace
{

enum Phase { kBegan, kMoved, kEnded, kCancelled };

// The signal that asked the run to stop (0: none). SDL turns SIGINT and SIGTERM
// into an SDL_QUIT event nobody reads headless, so the driver takes them itself.
volatile std::sig_atomic_t s_stopSignal = 0;

extern "C" void onStopSignal(int signal) { s_stopSignal = signal; }

std::vector<std::string> tokenize(const std::string& line)
{
    std::string code = line.substr(0, line.find('#'));
    std::istringstream in(code);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;)
        tokens.push_back(t);
    return tokens;
}

// Concatenation without operator+ on temporaries (GCC 12 warns falsely there).
template <class... Parts> std::string joined(const Parts&... parts)
{
    std::string out;
    (out.append(parts), ...);
    return out;
}

// Plain decimals only ("-12", "3.5", ".5"): strtod alone would also take
// hexadecimal, exponents, "inf" and "nan".
bool decimalText(const std::string& text)
{
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits > 0 && digits <= 40;
}

bool parseNumber(const std::string& text, double& out)
{
    if (text.empty() || !decimalText(text)) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// Bounds that keep a mistyped script from hanging the run or overflowing the
// frame count: an hour of frames per command, points well past any parking spot.
constexpr double kMaxSeconds = 3600.0;
constexpr double kMaxCoordinate = 1.0e6;
constexpr size_t kMaxLineLength = 4096;
constexpr size_t kMaxNameLength = 200;
constexpr double kMaxFinger = 9;
constexpr double kMaxWindowSide = 8192;
constexpr int kHeadlessUploadsPerFrame = 4; // preloaded pictures a headless frame uploads

bool validSeconds(double s) { return s >= 0 && s <= kMaxSeconds; }

// Output names are plain file names: no folders, nothing hidden, so a script
// can only write inside the output folder.
bool validOutputName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// What a log line quotes of a script line: enough to find it, never a megabyte,
// and control bytes (a NUL, an escape) shown as \xNN rather than passed on.
std::string quoted(const std::string& line, size_t shown = 80)
{
    std::string out;
    for (size_t i = 0; i < line.size() && i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    if (line.size() > shown) out += "...";
    return out;
}

// A whole number within [low, high].
bool wholeIn(double v, double low, double high) { return v >= low && v <= high && v == std::floor(v); }

} // namespace

HeadlessDriver::HeadlessDriver(HeadlessOptions options) : m_options(std::move(options))
{
    s_stopSignal = 0;
    if (m_options.outDir.empty()) m_options.outDir.assign(1, '.');
    // Every output goes to one folder: the file layer would send a relative
    // path to the writable folder, so fix it against the working folder now.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(m_options.outDir, ec);
    if (!ec) m_options.outDir = absolute.lexically_normal().string();
}

HeadlessDriver::~HeadlessDriver()
{
    finishShots();
    m_shots.reset();
    if (m_started) {
        TextureCache::instance().stopDecoding();
        TextureCache::instance().setFrameUploads(TextureCache::kFrameUploadMs, 0);
    }
    flushRecords();
    if (m_logSink >= 0) Log::removeSink(m_logSink);
    if (m_handlersInstalled) {
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
    }
    if (m_started) {
        HostCalls::setRecorder(nullptr);
        // The recording engine asks us for frame numbers: it must not outlive us.
        if (m_audio && &AudioEngine::instance() == m_audio) AudioEngine::setInstance(nullptr);
        if (Director* d = Director::current(); d && d->getRenderer() == m_renderer.get())
            d->setRenderer(nullptr);
    }
    m_renderer.reset();
}

std::string HeadlessDriver::outPath(const std::string& name) const { return m_options.outDir + "/" + name; }

bool HeadlessDriver::start(std::function<void(int, int)> surfaceCreated)
{
    if (m_started) return true;
    if (!FileUtils::instance().createDirectories(m_options.outDir)) return false;
    m_logFile.open(outPath("log.txt"), std::ios::trunc);
    m_audioFile.open(outPath("audio.jsonl"), std::ios::trunc);
    m_hostFile.open(outPath("host.jsonl"), std::ios::trunc);
    if (!m_logFile || !m_audioFile || !m_hostFile) {
        logError("cannot write into '%s'", m_options.outDir.c_str());
        return false;
    }
    m_logSink = Log::addSink([this](LogLevel level, const std::string& text) {
        m_logFile << logLevelName(level) << ' ' << text << '\n';
    });

    Random::setSeed(m_options.seed);
    m_renderer = SdlRenderer::createHeadless(m_options.width, m_options.height, m_options.forceSoftware);
    if (!m_renderer) return false;
    StartTrace::mark("renderer created");
    installStopHandlers(); // after SDL has set up its own
    Director& director = Director::instance();
    director.setRenderer(m_renderer.get());
    director.setDrawEnabled(false); // only captured frames are drawn
    // Preloaded pictures go up by count, not by time: the same frames on
    // every run, however fast the workers are.
    TextureCache::instance().setFrameUploads(0, kHeadlessUploadsPerFrame);
    director.setFrameSize(Size(float(m_options.width), float(m_options.height)));

    if (m_options.recordAudio) {
        auto audio = std::make_unique<RecordingAudioEngine>();
        audio->setFrameSource([this] { return m_frame; });
        m_audio = audio.get();
        AudioEngine::setInstance(std::move(audio));
    } else {
        AudioEngine::setInstance(std::make_unique<NullAudioEngine>());
    }
    HostCalls::setRecorder([this](const std::string& call) {
        OrderedJson j;
        j["frame"] = m_frame;
        j["call"] = call;
        m_hostFile << jsonLine(j) << '\n';
        m_hostFile.flush();
    });
    MessageBox::setWindow(nullptr);
    m_started = true;

    if (surfaceCreated) surfaceCreated(m_options.width, m_options.height);
    StartTrace::mark("game launched");
    if (StartTrace::enabled()) traceFirstFrame();
    flushRecords();
    return true;
}

void HeadlessDriver::tickFrame()
{
    // A frame drawn as the window draws it: cleared first, handed to the driver
    // after. Nothing shows a headless frame, and a GL driver keeps every command
    // it was given until told to start on them: without the hand-off each
    // frame's work would pile up for the whole run.
    const bool drawing = m_renderer && Director::instance().isDrawEnabled();
    if (drawing) {
        collectShot(); // the frame draws over the screen
        m_renderer->beginFrame({0, 0, 0, 255});
    }
    const auto begin = std::chrono::steady_clock::now();
    AudioEngine::instance().update(float(kFrameTime));
    Director::instance().tick(float(kFrameTime));
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    m_longestFrame = std::max(m_longestFrame, spent);
    if (drawing) m_renderer->submit();
}

void HeadlessDriver::advanceFrames(int frames)
{
    // A long wait still stops soon after SIGTERM.
    for (int i = 0; i < frames && !stopRequested(); ++i) {
        ++m_frame; // calls made during the frame carry its number
        tickFrame();
    }
}

void HeadlessDriver::touch(int phase, int id, Vec2 design)
{
    // Input is queued before the frame that handles it, so it carries that frame's number.
    ++m_frame;
    TouchDispatcher& touches = Director::instance().getTouchDispatcher();
    const std::vector<TouchPoint> points{{id, Director::instance().convertToUI(design)}};
    switch (phase) {
    case kBegan:
        touches.handleTouchesBegan(points);
        break;
    case kMoved:
        touches.handleTouchesMoved(points);
        break;
    case kCancelled:
        touches.handleTouchesCancelled(points);
        break;
    default:
        touches.handleTouchesEnded(points);
        break;
    }
    tickFrame();
}

bool HeadlessDriver::step(const std::string& line, std::string* error)
{
    auto fail = [&](const std::string& why) {
        logError("script: %s (line '%s')", why.c_str(), quoted(line).c_str());
        if (error) *error = why;
        flushRecords();
        return false;
    };
    if (!m_started && !start()) return fail("the headless driver could not start");

    if (line.size() > kMaxLineLength)
        return fail(joined("line too long (more than ", std::to_string(kMaxLineLength), " characters)"));
    if (line.find('\0') != std::string::npos) return fail("a NUL byte in the line");
    const std::vector<std::string> t = tokenize(line);
    if (t.empty()) return true;
    const std::string& cmd = t[0];
    std::vector<double> n;
    auto numbers = [&](size_t count) {
        if (t.size() != count + 1) return false;
        n.assign(count, 0);
        for (size_t i = 0; i < count; ++i)
            if (!parseNumber(t[i + 1], n[i])) return false;
        return true;
    };
    // Design points: x y pairs from argument `first` on.
    auto points = [&](size_t count, size_t first = 0) {
        for (size_t i = first; i < first + count * 2; ++i)
            if (std::fabs(n[i]) > kMaxCoordinate) return false;
        return true;
    };
    auto nameArg = [&]() -> const std::string* {
        return t.size() == 2 && validOutputName(t[1]) ? &t[1] : nullptr;
    };

    if (cmd == "seed") {
        if (!numbers(1) || !wholeIn(n[0], 0, 4294967295.0)) return fail("seed needs one whole number");
        Random::setSeed(uint32_t(n[0]));
    } else if (cmd == "wait") {
        if (!numbers(1) || !validSeconds(n[0])) return fail("wait needs seconds from 0 to 3600");
        advanceFrames(int(std::llround(n[0] / kFrameTime)));
    } else if (cmd == "tap") {
        if (!numbers(2) || !points(1)) return fail("tap needs x y");
        touch(kBegan, 0, {float(n[0]), float(n[1])});
        touch(kEnded, 0, {float(n[0]), float(n[1])});
    } else if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "cancel") {
        // "down X Y" is finger 0; "down F X Y" names the finger (0 to 9).
        const bool finger = t.size() == 4;
        if (!numbers(finger ? 3 : 2) || !points(1, finger ? 1 : 0) ||
            (finger && !wholeIn(n[0], 0, kMaxFinger)))
            return fail(joined(cmd, " needs x y, or a finger (0 to 9) and x y"));
        const int id = finger ? int(n[0]) : 0;
        const size_t x = finger ? 1 : 0;
        const int phase = cmd == "down" ? kBegan : cmd == "move" ? kMoved : cmd == "up" ? kEnded : kCancelled;
        touch(phase, id, {float(n[x]), float(n[x + 1])});
    } else if (cmd == "drag") {
        if (!numbers(5) || !points(2) || !validSeconds(n[4]))
            return fail("drag needs x1 y1 x2 y2 seconds (0 to 3600)");
        const Vec2 a{float(n[0]), float(n[1])}, b{float(n[2]), float(n[3])};
        const int moves = std::max(1, int(std::llround(n[4] / kFrameTime)));
        touch(kBegan, 0, a);
        for (int i = 1; i <= moves && !stopRequested(); ++i)
            touch(kMoved, 0, a + (b - a) * (float(i) / float(moves)));
        touch(kEnded, 0, b);
    } else if (cmd == "resize") {
        if (!numbers(2) || !wholeIn(n[0], 1, kMaxWindowSide) || !wholeIn(n[1], 1, kMaxWindowSide))
            return fail("resize needs a width and a height in pixels (1 to 8192)");
        // What the window loop does when the window changes size.
        collectShot();
        ++m_frame;
        Director::instance().setFrameSize(Size(float(n[0]), float(n[1])));
        tickFrame();
    } else if (cmd == "back") {
        if (t.size() != 1) return fail("back takes no arguments");
        ++m_frame;
        Director::instance().getTouchDispatcher().dispatchBackKey();
        tickFrame();
    } else if (cmd == "background" || cmd == "foreground") {
        if (t.size() != 1) return fail(joined(cmd, " takes no arguments"));
        ++m_frame;
        if (Application* app = Application::instance()) {
            if (cmd == "background")
                app->applicationDidEnterBackground();
            else
                app->applicationWillEnterForeground();
        }
        tickFrame();
    } else if (cmd == "shot") {
        const std::string* name = nameArg();
        if (!name) return fail("shot needs a plain file name (letters, digits, _ - .)");
        if (m_options.backgroundShots && !Director::instance().isDrawEnabled()) {
            // Drawn now, read back only before the screen is drawn again (or at
            // the end): the driver draws while the game goes on to the next lines.
            if (!m_renderer) return fail(joined("cannot write ", *name, ".png"));
            collectShot();
            m_renderer->beginFrame({0, 0, 0, 255});
            Director::instance().drawScene();
            m_renderer->submit();
            m_drawnShot = outPath(*name + ".png");
        } else if (!writeScreenshot(outPath(*name + ".png"))) {
            return fail(joined("cannot write ", *name, ".png"));
        }
    } else if (cmd == "dump") {
        const std::string* name = nameArg();
        if (!name) return fail("dump needs a plain file name (letters, digits, _ - .)");
        OrderedJson dump = dumpScene();
        collectShot(); // the draw list is drawn over a shot not yet read back
        OrderedJson draw = drawList(*name);
        for (auto& [key, value] : draw.items())
            dump[key] = std::move(value);
        if (!FileUtils::instance().writeString(
                outPath(*name + ".json"),
                dump.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n"))
            return fail(joined("cannot write ", *name, ".json"));
    } else {
        return fail(joined("unknown command '", quoted(cmd, 40), "'"));
    }
    flushRecords();
    return true;
}

bool HeadlessDriver::readLine(std::istream& in, std::string& line, bool& tooLong)
{
    // At most the limit is kept: a line without an end costs no memory past it.
    line.clear();
    tooLong = false;
    std::streambuf* buf = in.rdbuf();
    if (!buf) return false;
    for (;;) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return !line.empty() || tooLong;
        }
        if (c == '\n') return true;
        if (line.size() <= kMaxLineLength)
            line.push_back(char(c));
        else if (!tooLong)
            tooLong = true;
    }
}

bool HeadlessDriver::run(std::istream& script)
{
    std::string line;
    bool tooLong = false;
    // Looked at after each read too: the signal usually comes while waiting for input.
    while (!stopRequested() && readLine(script, line, tooLong) && !stopRequested())
        if (!step(line)) {
            finishShots();
            return false;
        }
    return finishShots() && !stopRequested();
}

void HeadlessDriver::runStepMode(std::istream& in, std::ostream& out)
{
    std::string line;
    bool tooLong = false;
    while (!stopRequested() && readLine(in, line, tooLong) && !stopRequested()) {
        std::string error;
        // The pictures are on disk before the answer: the reader may open them.
        if (step(line, &error) && finishShots(&error))
            out << "ok\n";
        else
            out << "error: " << error << "\n";
        out.flush();
    }
}

bool HeadlessDriver::stopRequested()
{
    if (s_stopSignal != 0) return true;
    // SDL's own handlers, if they were installed after ours, leave a quit event.
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        SDL_PumpEvents();
        SDL_Event e;
        if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) > 0) s_stopSignal = SIGTERM;
    }
    return s_stopSignal != 0;
}

int HeadlessDriver::stopSignal() { return int(s_stopSignal); }

void HeadlessDriver::clearStopRequest() { s_stopSignal = 0; }

void HeadlessDriver::installStopHandlers()
{
    // No SA_RESTART: a read of standard input that is waiting returns at once.
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &m_oldInt);
    sigaction(SIGTERM, &action, &m_oldTerm);
    m_handlersInstalled = true;
}

void HeadlessDriver::flushRecords()
{
    if (m_audio && &AudioEngine::instance() == m_audio) {
        const auto& calls = m_audio->calls();
        for (; m_audioWritten < calls.size(); ++m_audioWritten)
            m_audioFile << calls[m_audioWritten].toJsonLine() << '\n';
    }
    m_audioFile.flush();
    m_hostFile.flush();
    m_logFile.flush();
}

void HeadlessDriver::collectShot()
{
    if (m_drawnShot.empty()) return;
    if (!m_shots) m_shots = std::make_unique<PictureWriter>();
    bool bottomUp = false;
    RefPtr<Image> picture = m_renderer->readScreenRaw(bottomUp);
    m_shots->write(std::move(picture), std::move(m_drawnShot), false, bottomUp);
    m_drawnShot.clear();
}

bool HeadlessDriver::finishShots(std::string* error)
{
    collectShot();
    if (!m_shots) return true;
    const std::vector<std::string> failures = m_shots->finish();
    flushRecords();
    if (failures.empty()) return true;
    if (error) *error = "cannot write " + failures.front();
    return false;
}

void HeadlessDriver::traceFirstFrame()
{
    // Headless runs draw only captured frames; the trace wants to know when
    // the first one could be on screen: one frame drawn and waited for (a
    // one-pixel read-back returns only once the driver has drawn it all).
    m_renderer->beginFrame({0, 0, 0, 255});
    Director::instance().drawScene();
    uint32_t pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    if (SDL_RenderReadPixels(m_renderer->sdlRenderer(), &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4) != 0)
        logWarning("start trace: cannot read the first frame back: %s", SDL_GetError());
    StartTrace::firstFrame();
}

// [SECTION] draw list
namespace
{

const char* blendName(RecordedBlend blend)
{
    switch (blend) {
    case RecordedBlend::Alpha:
        return "alpha";
    case RecordedBlend::Premultiplied:
        return "premultiplied";
    case RecordedBlend::Additive:
        return "add";
    case RecordedBlend::None:
        return "none";
    }
    return "alpha";
}

OrderedJson colorJson(Color4B c) { return {c.r, c.g, c.b, c.a}; }

// A float as the renderer held it (9 significant digits read back to the same
// float): the draw list must place every corner where the frame had it.
OrderedJson exactNumber(float value)
{
    if (!std::isfinite(value)) return nullptr;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(value));
    const double read = std::strtod(buf, nullptr);
    if (read == 0) return 0;
    if (std::fabs(read) < 1e15 && read == std::floor(read)) return static_cast<int64_t>(read);
    return read;
}

// Triangles laid out as quads (four vertices each, indices a, a+1, a+2, a+2,
// a+1, a+3: sprites, particles, colour layers) are written as quads; anything
// else (the page curl's mesh) as a triangle list.
bool quadLayout(const DrawRecord& rec)
{
    if (rec.vertices.size() % 4 != 0 || rec.indices.size() != rec.vertices.size() / 4 * 6) return false;
    static const int kQuad[6] = {0, 1, 2, 2, 1, 3};
    for (size_t i = 0; i < rec.indices.size(); ++i)
        if (rec.indices[i] != int(i / 6 * 4) + kQuad[i % 6]) return false;
    return true;
}

} // namespace

OrderedJson HeadlessDriver::drawList(const std::string& name)
{
    OrderedJson out;
    if (!m_renderer) return out;
    std::vector<DrawRecord> records;
    m_renderer->setRecorder(&records);
    m_renderer->beginFrame({0, 0, 0, 255});
    Director::instance().drawScene();
    m_renderer->setRecorder(nullptr);

    // Every texture once, numbered in order of first use; render targets
    // filled in this frame are known by their pushes.
    std::unordered_map<const Texture*, int> ids;
    std::vector<const Texture*> textures;
    std::unordered_map<const Texture*, bool> filledHere;
    auto idOf = [&](const Texture* t) {
        auto [it, added] = ids.emplace(t, int(textures.size()));
        if (added) textures.push_back(t);
        return it->second;
    };
    for (const DrawRecord& rec : records) {
        if (rec.kind == DrawRecord::Kind::PushTarget) filledHere[rec.texture.get()] = true;
        if (rec.texture) idOf(rec.texture.get());
    }

    OrderedJson texturesJson = OrderedJson::array();
    for (size_t i = 0; i < textures.size(); ++i) {
        const Texture& t = *textures[i];
        OrderedJson tj;
        tj["id"] = int(i);
        tj["name"] = t.name();
        tj["size"] = {t.pixelsWide(), t.pixelsHigh()};
        tj["smooth"] = t.isLinearFilter();
        const bool premultiplied = t.isPremultiplied();
        std::string kind = "file", file = t.sourceFile();
        if (filledHere.count(&t)) {
            kind = "target"; // drawn from this list's own entries
            file.clear();
        } else if (file.empty()) {
            // Pixels only in memory (an image made by the game, or a render
            // target filled in an earlier frame): written beside the dump.
            RefPtr<Image> pixels;
            if (const Image* image = t.sourceImage()) {
                pixels = Image::create(image->width(), image->height());
                std::copy_n(image->data(), size_t(image->width()) * size_t(image->height()) * 4,
                            pixels->data());
            } else if (t.handle() && m_renderer->pushTarget(const_cast<Texture*>(&t))) {
                pixels = m_renderer->readTarget(); // as stored: premultiplied
                m_renderer->popTarget();
            }
            kind = "image";
            file = joined(name, ".tex", std::to_string(i), ".png");
            if (!pixels || !pixels->saveToFile(outPath(file), true)) {
                logWarning("dump %s: the picture '%s' could not be written", name.c_str(), t.name().c_str());
                file.clear();
            }
        }
        tj["kind"] = kind;
        tj["file"] = file.empty() ? OrderedJson(nullptr) : OrderedJson(file);
        tj["premultiplied"] = premultiplied;
        texturesJson.push_back(std::move(tj));
    }

    OrderedJson draw = OrderedJson::array();
    auto point = [](Vec2 p) { return OrderedJson{exactNumber(p.x), exactNumber(p.y)}; };
    for (const DrawRecord& rec : records) {
        OrderedJson item;
        switch (rec.kind) {
        case DrawRecord::Kind::Clear:
            item["clear"] = colorJson(rec.clearColor);
            draw.push_back(std::move(item));
            continue;
        case DrawRecord::Kind::PushTarget:
            item["begin_target"] = ids.at(rec.texture.get());
            draw.push_back(std::move(item));
            continue;
        case DrawRecord::Kind::PopTarget:
            item["end_target"] = true;
            draw.push_back(std::move(item));
            continue;
        case DrawRecord::Kind::Triangles:
            break;
        }
        const Texture* t = rec.texture.get();
        auto head = [&](OrderedJson& j) {
            j["texture"] = t ? OrderedJson(t->name()) : OrderedJson(nullptr);
            j["tex"] = t ? OrderedJson(ids.at(t)) : OrderedJson(nullptr);
            j["blend"] = blendName(rec.blend);
        };
        if (!quadLayout(rec)) {
            head(item);
            OrderedJson vertices = OrderedJson::array();
            for (const Vertex& v : rec.vertices)
                vertices.push_back({exactNumber(v.pos.x), exactNumber(v.pos.y), exactNumber(v.uv.x),
                                    exactNumber(v.uv.y), v.color.r, v.color.g, v.color.b, v.color.a});
            item["vertices"] = std::move(vertices);
            item["indices"] = rec.indices;
            draw.push_back(std::move(item));
            continue;
        }
        for (size_t q = 0; q < rec.vertices.size(); q += 4) {
            const Vertex* v = &rec.vertices[q];
            OrderedJson quad;
            head(quad);
            quad["corners"] = {point(v[0].pos), point(v[1].pos), point(v[2].pos), point(v[3].pos)};
            quad["uv"] = {point(v[0].uv), point(v[1].uv), point(v[2].uv), point(v[3].uv)};
            if (t) {
                float u0 = v[0].uv.x, u1 = u0, v0 = v[0].uv.y, v1 = v0;
                for (int k = 1; k < 4; ++k) {
                    u0 = std::min(u0, v[k].uv.x);
                    u1 = std::max(u1, v[k].uv.x);
                    v0 = std::min(v0, v[k].uv.y);
                    v1 = std::max(v1, v[k].uv.y);
                }
                const float w = float(t->pixelsWide()), h = float(t->pixelsHigh());
                quad["region"] = {jsonNumber(u0 * w), jsonNumber(v0 * h), jsonNumber((u1 - u0) * w),
                                  jsonNumber((v1 - v0) * h)};
            }
            const bool uniform = std::all_of(v + 1, v + 4, [&](const Vertex& o) {
                return o.color.r == v[0].color.r && o.color.g == v[0].color.g && o.color.b == v[0].color.b &&
                       o.color.a == v[0].color.a;
            });
            if (uniform)
                quad["color"] = colorJson(v[0].color);
            else
                quad["colors"] = {colorJson(v[0].color), colorJson(v[1].color), colorJson(v[2].color),
                                  colorJson(v[3].color)};
            draw.push_back(std::move(quad));
        }
    }
    const Size output = m_renderer->outputSize();
    out["draw_size"] = {int(output.width), int(output.height)};
    out["draw_textures"] = std::move(texturesJson);
    out["draw"] = std::move(draw);
    return out;
}

bool HeadlessDriver::writeScreenshot(const std::string& path)
{
    if (!m_renderer) return false;
    m_renderer->beginFrame({0, 0, 0, 255});
    Director::instance().drawScene();
    RefPtr<Image> img = m_renderer->readScreen();
    return img && img->saveToFile(path, false);
}

OrderedJson HeadlessDriver::dumpNode(const Node& node)
{
    // First: the box asks for the transform, which brings nodes that derive
    // their pose (physics sprites) up to date before their fields are read.
    const Rect box = node.getBoundingBox();
    OrderedJson j;
    j["type"] = node.typeName();
    j["tag"] = node.getTag();
    j["z"] = node.getZOrder();
    const std::string tex = node.textureFileName();
    j["texture"] = tex.empty() ? OrderedJson(nullptr) : OrderedJson(tex);
    j["x"] = jsonNumber(node.getPositionX());
    j["y"] = jsonNumber(node.getPositionY());
    j["anchor"] = {jsonNumber(node.getAnchorPoint().x), jsonNumber(node.getAnchorPoint().y)};
    j["scale"] = {jsonNumber(node.getScaleX()), jsonNumber(node.getScaleY())};
    j["rotation"] = jsonNumber(node.getRotation());
    j["opacity"] = node.getOpacity();
    const Color3B c = node.getColor();
    j["color"] = {c.r, c.g, c.b};
    j["visible"] = node.isVisible();
    j["box"] = {jsonNumber(box.origin.x), jsonNumber(box.origin.y), jsonNumber(box.size.width),
                jsonNumber(box.size.height)};
    OrderedJson children = OrderedJson::array();
    for (Node* child : node.sortedChildren())
        children.push_back(dumpNode(*child));
    j["children"] = std::move(children);
    return j;
}

std::string HeadlessDriver::screenName() const
{
    if (m_screenName) return m_screenName();
    Scene* scene = Director::instance().getRunningScene();
    if (!scene) return {};
    return scene->getChildren().empty() ? scene->typeName() : scene->getChildren().front()->typeName();
}

OrderedJson HeadlessDriver::dumpScene() const
{
    Scene* scene = Director::instance().getRunningScene();
    OrderedJson j;
    j["screen"] = screenName();
    j["frame"] = m_frame;
    j["time"] = jsonNumber(time());
    j["globals"] = m_globals ? m_globals() : OrderedJson::object();
    j["root"] = scene ? dumpNode(*scene) : OrderedJson(nullptr);
    return j;
}

} // namespace engine
