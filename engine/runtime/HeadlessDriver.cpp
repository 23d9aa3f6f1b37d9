#include "engine/runtime/HeadlessDriver.hpp"

#include "engine/audio/RecordingAudioEngine.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/Random.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/platform/HostCalls.hpp"
#include "engine/platform/MessageBox.hpp"
#include "engine/platform/StartTrace.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/PictureWriter.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/runtime/SceneDump.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/Scene.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <istream>
#include <ostream>
#include <vector>

namespace engine
{

namespace
{

// The signal that asked the run to stop (0: none). SDL turns SIGINT and SIGTERM
// into an SDL_QUIT event nobody reads headless, so the driver takes them itself.
volatile std::sig_atomic_t s_stopSignal = 0;

extern "C" void onStopSignal(int signal) { s_stopSignal = signal; }

constexpr int kHeadlessUploadsPerFrame = 4; // preloaded pictures a headless frame uploads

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
        JsonValue j = JsonValue::object();
        j.set("frame", m_frame).set("call", call);
        m_hostFile << j.line() << '\n';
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

void HeadlessDriver::touch(ScriptStep::Phase phase, int id, Vec2 design)
{
    // Input is queued before the frame that handles it, so it carries that frame's number.
    ++m_frame;
    TouchDispatcher& touches = Director::instance().getTouchDispatcher();
    const std::vector<TouchPoint> points{{id, Director::instance().convertToUI(design)}};
    switch (phase) {
    case ScriptStep::Phase::Down:
        touches.handleTouchesBegan(points);
        break;
    case ScriptStep::Phase::Move:
        touches.handleTouchesMoved(points);
        break;
    case ScriptStep::Phase::Cancel:
        touches.handleTouchesCancelled(points);
        break;
    case ScriptStep::Phase::Up:
        touches.handleTouchesEnded(points);
        break;
    }
    tickFrame();
}

bool HeadlessDriver::step(const std::string& line, std::string* error)
{
    auto fail = [&](const std::string& why) {
        logError("script: %s (line '%s')", why.c_str(), quoteScriptText(line).c_str());
        if (error) *error = why;
        flushRecords();
        return false;
    };
    if (!m_started && !start()) return fail("the headless driver could not start");

    const ScriptLine read = parseScriptLine(line);
    if (!read.error.empty()) return fail(read.error);
    const ScriptStep& s = read.step;
    using Command = ScriptStep::Command;
    using Phase = ScriptStep::Phase;
    switch (s.command) {
    case Command::None:
        return true;
    case Command::Seed:
        Random::setSeed(s.seed);
        break;
    case Command::Wait:
        advanceFrames(int(std::llround(s.seconds / kFrameTime)));
        break;
    case Command::Tap:
        touch(Phase::Down, 0, s.from);
        touch(Phase::Up, 0, s.from);
        break;
    case Command::Touch:
        touch(s.phase, s.finger, s.from);
        break;
    case Command::Drag: {
        const int moves = std::max(1, int(std::llround(s.seconds / kFrameTime)));
        touch(Phase::Down, 0, s.from);
        for (int i = 1; i <= moves && !stopRequested(); ++i)
            touch(Phase::Move, 0, s.from + (s.to - s.from) * (float(i) / float(moves)));
        touch(Phase::Up, 0, s.to);
        break;
    }
    case Command::Resize:
        // What the window loop does when the window changes size.
        collectShot();
        ++m_frame;
        Director::instance().setFrameSize(Size(float(s.width), float(s.height)));
        tickFrame();
        break;
    case Command::Back:
        ++m_frame;
        Director::instance().getTouchDispatcher().dispatchBackKey();
        tickFrame();
        break;
    case Command::Background:
    case Command::Foreground:
        ++m_frame;
        if (Application* app = Application::instance()) {
            if (s.command == Command::Background)
                app->applicationDidEnterBackground();
            else
                app->applicationWillEnterForeground();
        }
        tickFrame();
        break;
    case Command::Shot: {
        const std::string file = s.name + ".png";
        if (m_options.backgroundShots && !Director::instance().isDrawEnabled()) {
            // Drawn now, read back only before the screen is drawn again (or at
            // the end): the driver draws while the game goes on to the next lines.
            if (!m_renderer) return fail("cannot write " + file);
            collectShot();
            m_renderer->beginFrame({0, 0, 0, 255});
            Director::instance().drawScene();
            m_renderer->submit();
            m_drawnShot = outPath(file);
        } else if (!writeScreenshot(outPath(file))) {
            return fail("cannot write " + file);
        }
        break;
    }
    case Command::Dump: {
        const std::string file = s.name + ".json";
        JsonValue dump = dumpScene();
        collectShot(); // the draw list is drawn over a shot not yet read back
        if (m_renderer) addDrawList(dump, *m_renderer, m_options.outDir, s.name);
        if (!FileUtils::instance().writeString(outPath(file), dump.document()))
            return fail("cannot write " + file);
        break;
    }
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
        if (line.size() <= kScriptMaxLineLength)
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
    RefPtr<Image> picture = m_renderer->readScreenRaw(bottomUp, m_shots->takeSpare());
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

bool HeadlessDriver::writeScreenshot(const std::string& path)
{
    if (!m_renderer) return false;
    m_renderer->beginFrame({0, 0, 0, 255});
    Director::instance().drawScene();
    RefPtr<Image> img = m_renderer->readScreen();
    return img && img->saveToFile(path, false);
}

std::string HeadlessDriver::screenName() const
{
    if (m_screenName) return m_screenName();
    Scene* scene = Director::instance().getRunningScene();
    if (!scene) return {};
    return scene->getChildren().empty() ? scene->typeName() : scene->getChildren().front()->typeName();
}

JsonValue HeadlessDriver::dumpScene() const
{
    return engine::dumpScene(screenName(), m_frame, time(), m_globals ? m_globals() : JsonValue::object());
}

} // namespace engine
