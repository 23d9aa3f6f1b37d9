// The peer: SFML 2.5 drawing a scene dump's draw list offscreen, the way a
// careful SFML program would draw that scene. Every picture is an sf::Texture
// loaded from its file; consecutive quads that share a texture and a blend
// are one sf::VertexArray (SFML has no batching of its own, so this is its
// fastest plain path), built once; each frame clears an sf::RenderTexture of
// the dump's size, draws every array and reads one pixel back with
// glReadPixels, which waits for the frame (the same wait our benchmark does).
//
//   sfml_peer DUMP.json [--frames N] [--png OUT.png] [--assets DIR]
//   sfml_peer DUMP.json --serve [--assets DIR]
//
// Prints "peer_ms MEDIAN frames N quads Q arrays A renderer NAME": the median
// frame in milliseconds. With --serve it prints "ready quads Q arrays A
// renderer NAME" once set up, then answers lines on standard input, so a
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
    int texture = -1; // Begin: the target; Draw: the picture (-1 none)
    peer::DumpBlend blend = peer::DumpBlend::Alpha;
    sf::VertexArray vertices{sf::Triangles};
};

struct Scene {
    std::unique_ptr<sf::RenderTexture> screen;
    // Per dump texture: a loaded picture or a render target.
    std::vector<std::unique_ptr<sf::Texture>> pictures;
    std::vector<std::unique_ptr<sf::RenderTexture>> targets;
    std::vector<Step> steps;
    int arrays = 0;

    const sf::Texture* texture(int id) const
    {
        if (id < 0) return nullptr;
        if (targets[size_t(id)]) return &targets[size_t(id)]->getTexture();
        return pictures[size_t(id)].get();
    }
};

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
        if (t.kind == "target") {
            target = std::make_unique<sf::RenderTexture>();
            if (!target->create(unsigned(t.width), unsigned(t.height))) {
                error = "cannot create a render target for " + t.name;
                return false;
            }
            target->setSmooth(t.smooth);
        } else {
            picture = std::make_unique<sf::Texture>();
            if (t.path.empty() || !picture->loadFromFile(t.path)) {
                error = "cannot load the picture " + t.name + " (" + t.path + ")";
                return false;
            }
            picture->setSmooth(t.smooth);
        }
        scene.pictures.push_back(std::move(picture));
        scene.targets.push_back(std::move(target));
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
            scene.steps.push_back(std::move(step));
            continue;
        case peer::DumpOp::Kind::EndTarget:
            step.kind = Step::Kind::End;
            scene.steps.push_back(std::move(step));
            continue;
        case peer::DumpOp::Kind::Draw:
            break;
        }
        // Joins the previous array when it draws the same way.
        if (scene.steps.empty() || scene.steps.back().kind != Step::Kind::Draw ||
            scene.steps.back().texture != op.texture || scene.steps.back().blend != op.blend) {
            step.texture = op.texture;
            step.blend = op.blend;
            scene.steps.push_back(std::move(step));
            ++scene.arrays;
        }
        Step& into = scene.steps.back();
        // SFML's texture coordinates are in pixels of the texture.
        float tw = 1, th = 1;
        if (op.texture >= 0) {
            const peer::DumpTexture& t = dump.textures[size_t(op.texture)];
            tw = float(t.width);
            th = float(t.height);
        }
        for (int i : op.indices) {
            const peer::DumpVertex& v = op.vertices[size_t(i)];
            into.vertices.append(sf::Vertex(sf::Vector2f(v.x, v.y), sf::Color(v.r, v.g, v.b, v.a),
                                            sf::Vector2f(v.u * tw, v.v * th)));
        }
    }
    return true;
}

void drawFrame(Scene& scene)
{
    std::vector<sf::RenderTarget*> stack{scene.screen.get()};
    for (const Step& step : scene.steps) {
        switch (step.kind) {
        case Step::Kind::Clear:
            stack.back()->clear(step.clear);
            break;
        case Step::Kind::Begin:
            stack.push_back(scene.targets[size_t(step.texture)].get());
            break;
        case Step::Kind::End:
            // The picture is ready to be drawn from once displayed.
            static_cast<sf::RenderTexture*>(stack.back())->display();
            stack.pop_back();
            break;
        case Step::Kind::Draw: {
            sf::RenderStates states(blendMode(step.blend));
            states.texture = scene.texture(step.texture);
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
    std::fprintf(stderr, "usage: sfml_peer DUMP.json [--frames N] [--png OUT.png] [--assets DIR]\n"
                         "       sfml_peer DUMP.json --serve [--assets DIR]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string dumpPath, pngPath, assets = ".";
    int frames = 100;
    bool serving = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--serve")
            serving = true;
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

    // Warm-up: the first use of every texture and of every blend state.
    drawFrame(scene);
    finishFrame(*scene.screen);
    if (serving) {
        std::printf("ready quads %d arrays %d renderer %s\n", dump.quads, scene.arrays, gpu.c_str());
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
    std::printf("peer_ms %.4f frames %d quads %d arrays %d renderer %s\n", median, frames, dump.quads,
                scene.arrays, gpu.c_str());
    return 0;
}
