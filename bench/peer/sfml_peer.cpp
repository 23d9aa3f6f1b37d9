// The peer: SFML 2.5 drawing a scene dump's draw list offscreen, the way a
// careful SFML program would draw that scene. Every picture is an sf::Texture
// loaded from its file; consecutive quads that share a texture and a blend
// are one sf::VertexArray (SFML has no batching of its own, so this is its
// fastest plain path), built once; each frame clears an sf::RenderTexture of
// the dump's size, draws every array and reads one pixel back with
// glReadPixels, which waits for the frame (the same wait our benchmark does).
//
// With --tuned it also takes the cheap steps any SFML program can take once,
// when it loads its pictures and builds its arrays (see `Tuning`): opaque
// pictures drawn without blending, a nearest-pixel copy of a picture for the
// quads that show it pixel for pixel, and quads cut down to the picture's
// visible rectangle. The pictures stay the same; only the work shrinks.
//
//   sfml_peer DUMP.json [--tuned] [--frames N] [--png OUT.png] [--assets DIR]
//   sfml_peer DUMP.json --serve [--tuned] [--assets DIR]
//
// Prints "peer_ms MEDIAN frames N quads Q arrays A renderer NAME": the median
// frame in milliseconds (tuned: then "tuned opaque O nearest N trimmed T
// dropped D", the draws each step applied to). With --serve it prints "ready
// quads Q arrays A renderer NAME" (and the same tuned counts) once set up,
// then answers lines on standard input, so a
// benchmark can take turns with it frame batch by frame batch:
//   frames N    draws N frames, prints "times T1 ... TN" (milliseconds)
//   png PATH    writes the last frame, prints "ok" (or "error ...")
// and ends at the end of input. Needs an X display (SFML makes its GL contexts
// through GLX); run it under xvfb-run where there is none.
#include "DumpReader.hpp"

#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

sf::BlendMode blendMode(peer::DumpBlend blend)
{
    switch (blend) {
    case peer::DumpBlend::Alpha:
        return sf::BlendAlpha; // colour SrcAlpha/OneMinusSrcAlpha, alpha One/OneMinusSrcAlpha, as SDL's
    case peer::DumpBlend::Premultiplied:
        return sf::BlendMode(sf::BlendMode::One, sf::BlendMode::OneMinusSrcAlpha, sf::BlendMode::Add,
                             sf::BlendMode::One, sf::BlendMode::OneMinusSrcAlpha, sf::BlendMode::Add);
    case peer::DumpBlend::Additive: // SDL's additive keeps the target's alpha
        return sf::BlendMode(sf::BlendMode::SrcAlpha, sf::BlendMode::One, sf::BlendMode::Add,
                             sf::BlendMode::Zero, sf::BlendMode::One, sf::BlendMode::Add);
    case peer::DumpBlend::None:
        return sf::BlendNone;
    }
    return sf::BlendAlpha;
}

// One step of the replay: a clear, a target change or one vertex array.
struct Step {
    enum class Kind { Clear, Begin, End, Draw } kind = Kind::Draw;
    sf::Color clear;
    int texture = -1;         // Begin: the target; Draw: the picture (-1 none)
    bool keepsInside = false; // Begin: drawing keeps inside `inside` (x, y from the top left, w, h)
    int inside[4] = {0, 0, 0, 0};
    peer::DumpBlend blend = peer::DumpBlend::Alpha;
    bool nearest = false; // Draw: the picture's nearest-pixel copy (tuned)
    sf::VertexArray vertices{sf::Triangles};
};

// What the tuned peer learns of a picture once, at load: whether every pixel
// is opaque, and the rectangle of the pixels that are not fully clear.
struct PictureFacts {
    bool opaque = false;
    int x = 0, y = 0, width = 0, height = 0; // visible rectangle, texels from the top left
};

PictureFacts factsOf(const sf::Image& image)
{
    PictureFacts facts;
    const sf::Vector2u size = image.getSize();
    const int w = int(size.x), h = int(size.y);
    if (w <= 0 || h <= 0) return facts;
    const sf::Uint8* p = image.getPixelsPtr();
    bool opaque = true;
    int minX = w, maxX = -1, minY = h, maxY = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const sf::Uint8 a = p[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3];
            opaque = opaque && a == 255;
            if (a == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    facts.opaque = opaque;
    if (maxY >= 0) facts = {opaque, minX, minY, maxX - minX + 1, maxY - minY + 1};
    return facts;
}

// The tuned peer's quad tests, on a quad's corners in the dump's order
// (bottom-left, bottom-right, top-left, top-right; pixels, y down) with its
// texture coordinates in texels.
struct Corner {
    float x, y, u, v;
    sf::Color color;
};

bool whole(float v) { return v == std::floor(v); }

bool plainQuad(const peer::DumpOp& op)
{
    static const std::vector<int> kQuad{0, 1, 2, 2, 1, 3};
    return op.vertices.size() == 4 && op.indices == kQuad;
}

// Upright and unscaled, whole texels one to one in the same direction, one
// colour: such a quad can be cut along texel lines without moving a pixel.
bool texelForTexel(const Corner* c)
{
    const bool upright = c[2].x == c[0].x && c[3].x == c[1].x && c[1].y == c[0].y && c[3].y == c[2].y;
    const bool uprightTexture = c[2].u == c[0].u && c[3].u == c[1].u && c[1].v == c[0].v && c[3].v == c[2].v;
    if (!upright || !uprightTexture) return false;
    for (int i = 1; i < 4; ++i)
        if (c[i].color != c[0].color) return false;
    if (!whole(c[0].u) || !whole(c[1].u) || !whole(c[0].v) || !whole(c[2].v)) return false;
    return c[1].u - c[0].u == c[1].x - c[0].x && c[1].x > c[0].x && c[0].v - c[2].v == c[0].y - c[2].y &&
           c[0].y > c[2].y;
}

// Texel for texel on whole pixels: every pixel centre samples a texel
// centre, where linear filtering reads that one texel, so the picture's
// nearest-pixel copy draws the same pixels.
bool pixelExact(const Corner* c)
{
    for (int i = 0; i < 4; ++i)
        if (!whole(c[i].x) || !whole(c[i].y)) return false;
    return texelForTexel(c);
}

// Cuts a texel-for-texel quad down to the visible rectangle and one texel
// around it (linear filtering at a pixel cut off reads only clear texels,
// which leave the target as it was). False when nothing visible is left.
bool trimToVisible(Corner* c, const PictureFacts& f)
{
    if (f.width == 0 || f.height == 0) return false;
    const float left = std::max(c[0].u, float(f.x - 1)), right = std::min(c[1].u, float(f.x + f.width + 1));
    const float top = std::max(c[2].v, float(f.y - 1)), bottom = std::min(c[0].v, float(f.y + f.height + 1));
    if (left >= right || top >= bottom) return false;
    const float x0 = c[0].x + (left - c[0].u), x1 = c[0].x + (right - c[0].u);
    const float yt = c[2].y + (top - c[2].v), yb = c[2].y + (bottom - c[2].v);
    c[0] = {x0, yb, left, bottom, c[0].color};
    c[1] = {x1, yb, right, bottom, c[0].color};
    c[2] = {x0, yt, left, top, c[0].color};
    c[3] = {x1, yt, right, top, c[0].color};
    return true;
}

// How many draws each tuned step applied to.
struct Tuning {
    bool on = false;
    int opaque = 0, nearest = 0, trimmed = 0, dropped = 0;
};

struct Scene {
    std::unique_ptr<sf::RenderTexture> screen;
    // Per dump texture: a loaded picture or a render target.
    std::vector<std::unique_ptr<sf::Texture>> pictures;
    std::vector<std::unique_ptr<sf::RenderTexture>> targets;
    // Tuned: each picture's facts and, made when a quad first needs it, its
    // nearest-pixel copy.
    std::vector<PictureFacts> facts;
    std::vector<sf::Image> images;
    std::vector<std::unique_ptr<sf::Texture>> nearestCopies;
    std::vector<Step> steps;
    int arrays = 0;
    Tuning tuning;

    const sf::Texture* texture(int id, bool nearest = false) const
    {
        if (id < 0) return nullptr;
        if (targets[size_t(id)]) return &targets[size_t(id)]->getTexture();
        if (nearest && nearestCopies[size_t(id)]) return nearestCopies[size_t(id)].get();
        return pictures[size_t(id)].get();
    }
};

// The tuned peer's steps for one draw of a picture: its blend, whether it
// samples the nearest-pixel copy, and its corners (a quad may be cut down).
// False when it shows nothing at all.
bool tune(const peer::Dump& dump, Scene& scene, const peer::DumpOp& op, peer::DumpBlend& blend, bool& nearest,
          std::vector<Corner>& corners)
{
    const int id = op.texture;
    if (id < 0 || scene.targets[size_t(id)]) return true;
    const PictureFacts& f = scene.facts[size_t(id)];
    const peer::DumpTexture& t = dump.textures[size_t(id)];
    // A fully opaque picture at full opacity replaces what lies beneath.
    if ((blend == peer::DumpBlend::Alpha || blend == peer::DumpBlend::Premultiplied) && f.opaque &&
        std::all_of(corners.begin(), corners.end(), [](const Corner& c) { return c.color.a == 255; })) {
        blend = peer::DumpBlend::None;
        ++scene.tuning.opaque;
    }
    if (!plainQuad(op)) return true;
    // Clear texels add nothing where the target's pixels are kept.
    const bool margins = f.width != t.width || f.height != t.height;
    if (blend != peer::DumpBlend::None && margins && texelForTexel(corners.data())) {
        if (!trimToVisible(corners.data(), f)) {
            ++scene.tuning.dropped;
            return false;
        }
        ++scene.tuning.trimmed;
    }
    if (t.smooth && pixelExact(corners.data())) {
        if (!scene.nearestCopies[size_t(id)]) {
            auto copy = std::make_unique<sf::Texture>();
            if (!copy->loadFromImage(scene.images[size_t(id)])) return true;
            copy->setSmooth(false);
            scene.nearestCopies[size_t(id)] = std::move(copy);
        }
        nearest = true;
        ++scene.tuning.nearest;
    }
    return true;
}

bool build(const peer::Dump& dump, Scene& scene, std::string& error)
{
    scene.screen = std::make_unique<sf::RenderTexture>();
    if (!scene.screen->create(unsigned(dump.width), unsigned(dump.height))) {
        error = "cannot create the render texture";
        return false;
    }
    for (const peer::DumpTexture& t : dump.textures) {
        std::unique_ptr<sf::Texture> picture;
        std::unique_ptr<sf::RenderTexture> target;
        PictureFacts facts;
        scene.images.emplace_back();
        if (t.kind == "target") {
            target = std::make_unique<sf::RenderTexture>();
            if (!target->create(unsigned(t.width), unsigned(t.height))) {
                error = "cannot create a render target for " + t.name;
                return false;
            }
            target->setSmooth(t.smooth);
        } else if (!scene.tuning.on) {
            picture = std::make_unique<sf::Texture>();
            if (t.path.empty() || !picture->loadFromFile(t.path)) {
                error = "cannot load the picture " + t.name + " (" + t.path + ")";
                return false;
            }
            picture->setSmooth(t.smooth);
        } else {
            // Tuned: the pixels are looked at once, and kept for a copy.
            sf::Image image;
            picture = std::make_unique<sf::Texture>();
            if (t.path.empty() || !image.loadFromFile(t.path) || !picture->loadFromImage(image)) {
                error = "cannot load the picture " + t.name + " (" + t.path + ")";
                return false;
            }
            picture->setSmooth(t.smooth);
            facts = factsOf(image);
            scene.images.back() = std::move(image);
        }
        scene.pictures.push_back(std::move(picture));
        scene.targets.push_back(std::move(target));
        scene.facts.push_back(facts);
        scene.nearestCopies.emplace_back();
    }
    for (const peer::DumpOp& op : dump.ops) {
        Step step;
        switch (op.kind) {
        case peer::DumpOp::Kind::Clear:
            step.kind = Step::Kind::Clear;
            step.clear = sf::Color(op.clear[0], op.clear[1], op.clear[2], op.clear[3]);
            scene.steps.push_back(std::move(step));
            continue;
        case peer::DumpOp::Kind::BeginTarget:
            step.kind = Step::Kind::Begin;
            step.texture = op.texture;
            step.keepsInside = op.keepsInside;
            std::copy(op.inside, op.inside + 4, step.inside);
            scene.steps.push_back(std::move(step));
            continue;
        case peer::DumpOp::Kind::EndTarget:
            step.kind = Step::Kind::End;
            scene.steps.push_back(std::move(step));
            continue;
        case peer::DumpOp::Kind::Draw:
            break;
        }
        // SFML's texture coordinates are in pixels of the texture.
        float tw = 1, th = 1;
        if (op.texture >= 0) {
            const peer::DumpTexture& t = dump.textures[size_t(op.texture)];
            tw = float(t.width);
            th = float(t.height);
        }
        std::vector<Corner> corners;
        corners.reserve(op.vertices.size());
        for (const peer::DumpVertex& v : op.vertices)
            corners.push_back({v.x, v.y, v.u * tw, v.v * th, sf::Color(v.r, v.g, v.b, v.a)});
        peer::DumpBlend blend = op.blend;
        bool nearest = false;
        if (scene.tuning.on && !tune(dump, scene, op, blend, nearest, corners)) continue;
        // Joins the previous array when it draws the same way.
        if (scene.steps.empty() || scene.steps.back().kind != Step::Kind::Draw ||
            scene.steps.back().texture != op.texture || scene.steps.back().blend != blend ||
            scene.steps.back().nearest != nearest) {
            step.texture = op.texture;
            step.blend = blend;
            step.nearest = nearest;
            scene.steps.push_back(std::move(step));
            ++scene.arrays;
        }
        Step& into = scene.steps.back();
        for (int i : op.indices) {
            const Corner& c = corners[size_t(i)];
            into.vertices.append(sf::Vertex(sf::Vector2f(c.x, c.y), c.color, sf::Vector2f(c.u, c.v)));
        }
    }
    scene.images.clear(); // the copies are made
    return true;
}

void drawFrame(Scene& scene)
{
    std::vector<sf::RenderTarget*> stack{scene.screen.get()};
    // A target drawn only inside a box: GL's scissor (SFML has none of its
    // own), off for clears, which clear all of it as the game's do.
    std::vector<const Step*> begins{nullptr};
    auto scissor = [&](bool on) {
        const Step* begin = begins.back();
        if (!begin || !begin->keepsInside) return;
        stack.back()->setActive(true);
        if (!on) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        const int h = int(stack.back()->getSize().y);
        glScissor(begin->inside[0], h - begin->inside[1] - begin->inside[3], begin->inside[2],
                  begin->inside[3]);
        glEnable(GL_SCISSOR_TEST);
    };
    for (const Step& step : scene.steps) {
        switch (step.kind) {
        case Step::Kind::Clear:
            scissor(false);
            stack.back()->clear(step.clear);
            scissor(true);
            break;
        case Step::Kind::Begin:
            stack.push_back(scene.targets[size_t(step.texture)].get());
            begins.push_back(&step);
            scissor(true);
            break;
        case Step::Kind::End:
            scissor(false);
            // The picture is ready to be drawn from once displayed.
            static_cast<sf::RenderTexture*>(stack.back())->display();
            stack.pop_back();
            begins.pop_back();
            break;
        case Step::Kind::Draw: {
            sf::RenderStates states(blendMode(step.blend));
            states.texture = scene.texture(step.texture, step.nearest);
            stack.back()->draw(step.vertices, states);
            break;
        }
        }
    }
}

// One pixel read back: returns when the frame is drawn.
void finishFrame(sf::RenderTexture& screen)
{
    if (!screen.setActive(true)) return;
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

// SFML closes its GL contexts and X display at exit, and Mesa then unloads
// its driver: what the driver still held becomes unreachable and shows up as
// leaks of an unknown module. Once a context exists, every GL and Mesa
// library loaded is kept loaded for the life of the process.
void keepGlLibrariesLoaded()
{
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string::npos || name.find("libGLX") != std::string::npos ||
                name.find("libgallium") != std::string::npos || name.find("libglapi") != std::string::npos)
                static_cast<std::vector<std::string>*>(out)->push_back(name);
            return 0;
        },
        &paths);
    for (const std::string& path : paths)
        dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

std::vector<double> timeFrames(Scene& scene, int frames)
{
    std::vector<double> times;
    times.reserve(size_t(frames));
    for (int f = 0; f < frames; ++f) {
        const auto t0 = std::chrono::steady_clock::now();
        drawFrame(scene);
        finishFrame(*scene.screen);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return times;
}

bool writePng(Scene& scene, const std::string& path)
{
    scene.screen->display();
    const sf::Image image = scene.screen->getTexture().copyToImage();
    return image.saveToFile(path);
}

void serve(Scene& scene)
{
    char line[4096];
    while (std::fgets(line, sizeof line, stdin)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        if (text.rfind("frames ", 0) == 0) {
            const int frames = std::max(1, std::atoi(text.c_str() + 7));
            std::string out = "times";
            char number[32];
            for (double t : timeFrames(scene, frames)) {
                std::snprintf(number, sizeof number, " %.4f", t);
                out += number;
            }
            std::printf("%s\n", out.c_str());
        } else if (text.rfind("png ", 0) == 0) {
            std::printf(writePng(scene, text.substr(4)) ? "ok\n" : "error cannot write the picture\n");
        } else {
            std::printf("error unknown request\n");
        }
        std::fflush(stdout);
    }
}

int usage()
{
    std::fprintf(stderr, "usage: sfml_peer DUMP.json [--tuned] [--frames N] [--png OUT.png] [--assets DIR]\n"
                         "       sfml_peer DUMP.json --serve [--tuned] [--assets DIR]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string dumpPath, pngPath, assets = ".";
    int frames = 100;
    bool serving = false, tuned = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--serve")
            serving = true;
        else if (arg == "--tuned")
            tuned = true;
        else if (arg == "--frames" && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--png" && i + 1 < argc)
            pngPath = argv[++i];
        else if (arg == "--assets" && i + 1 < argc)
            assets = argv[++i];
        else if (dumpPath.empty() && arg.rfind("--", 0) != 0)
            dumpPath = arg;
        else
            return usage();
    }
    if (dumpPath.empty()) return usage();

    peer::Dump dump;
    std::string error;
    if (!peer::readDump(dumpPath, assets, dump, error)) {
        std::fprintf(stderr, "sfml_peer: %s\n", error.c_str());
        return 1;
    }
    Scene scene;
    scene.tuning.on = tuned;
    if (!build(dump, scene, error)) {
        std::fprintf(stderr, "sfml_peer: %s\n", error.c_str());
        return 1;
    }
    if (!scene.screen->setActive(true)) {
        std::fprintf(stderr, "sfml_peer: no GL context\n");
        return 1;
    }
    keepGlLibrariesLoaded();
    const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string gpu = rendererName ? rendererName : "?";
    std::replace(gpu.begin(), gpu.end(), ' ', '_');
    char tunedCounts[128] = "";
    if (tuned)
        std::snprintf(tunedCounts, sizeof tunedCounts, " tuned opaque %d nearest %d trimmed %d dropped %d",
                      scene.tuning.opaque, scene.tuning.nearest, scene.tuning.trimmed, scene.tuning.dropped);

    // Warm-up: the first use of every texture and of every blend state.
    drawFrame(scene);
    finishFrame(*scene.screen);
    if (serving) {
        std::printf("ready quads %d arrays %d renderer %s%s\n", dump.quads, scene.arrays, gpu.c_str(),
                    tunedCounts);
        std::fflush(stdout);
        serve(scene);
        return 0;
    }

    std::vector<double> times = timeFrames(scene, frames);
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];

    if (!pngPath.empty() && !writePng(scene, pngPath)) {
        std::fprintf(stderr, "sfml_peer: cannot write %s\n", pngPath.c_str());
        return 1;
    }
    std::printf("peer_ms %.4f frames %d quads %d arrays %d renderer %s%s\n", median, frames, dump.quads,
                scene.arrays, gpu.c_str(), tunedCounts);
    return 0;
}
