/*
 * Reads a plist particle description into a ParticleConfig and runs an emitter from it. create()
 * and createWithConfig() hand a config to init(), which loads the texture and schedules update().
 * A step of update() first emits new particles, then ages and moves the live ones; draw() turns
 * the survivors into a single batch of quads. emit() settles a particle's random choices at birth
 * and stores its changes per second, so later steps need only dt. Stopping clears m_active but
 * leaves the particles already out to be stepped until they die.
 */
#include "engine/scene/ParticleSystem.hpp"

#include "engine/base/Log.hpp"
#include "engine/base/Random.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/render/TextureCache.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

namespace engine
{

namespace
{

constexpr int kGlOne = 1;
// A description asking for more is damaged or hostile: this many already fill
// the screen, and the buffers stay a few megabytes.
constexpr double kMaxParticleCount = 10000;
// Beyond this no value means anything to an emitter, and it still fits a float.
constexpr double kMaxMagnitude = 1.0e30;

// Maps 0..1 onto -1..1 (0.75 gives 0.5), so base + variance * minus1To1() spreads to both sides of
// base.
float minus1To1() { return float(Random::nextUnit() * 2.0 - 1.0); }

// Dictionary entries sorted by kind: reals, integers and booleans (as 1 or 0) land in numbers,
// text in strings. Numbers stay double until num() narrows them; the magnitude limit in parse()
// keeps that within float range.
struct PlistValues {
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> strings;

    float num(const char* key, float fallback) const
    {
        auto it = numbers.find(key);
        return it == numbers.end() ? fallback : float(it->second);
    }
    bool has(const char* key) const { return numbers.count(key) > 0; }
};

// The channel name is appended to the prefix, so "startColor" looks up "startColorRed" and so on.
// Channels fall back one by one: a description giving only red keeps the other three from
// fallback.
Color4F colourFrom(const PlistValues& v, const std::string& prefix, Color4F fallback)
{
    return {v.num((prefix + "Red").c_str(), fallback.r), v.num((prefix + "Green").c_str(), fallback.g),
            v.num((prefix + "Blue").c_str(), fallback.b), v.num((prefix + "Alpha").c_str(), fallback.a)};
}

// A name from the description as a log line may show it: no control
// characters, at most 64 bytes.
std::string shownName(const std::string& name)
{
    std::string out;
    // Bytes are read as unsigned char because a signed char would make those from 0x80 up
    // negative, and the < 0x20 test would turn all non-ASCII text into '?'.
    for (unsigned char c : name.substr(0, 64))
        out += (c < 0x20 || c == 0x7f) ? '?' : char(c);
    if (name.size() > 64) out += "...";
    return out;
}

float clamp01(float v) { return clampf(v, 0.0f, 1.0f); }

// Draws a separate random value per channel, so a variance shifts the hue as well as the
// brightness. The clamp keeps a full channel (1 + 0.2) at 1.
Color4F vary(Color4F base, Color4F var)
{
    return {clamp01(base.r + var.r * minus1To1()), clamp01(base.g + var.g * minus1To1()),
            clamp01(base.b + var.b * minus1To1()), clamp01(base.a + var.a * minus1To1())};
}

} // namespace

// Works in two passes: collect the dictionary into PlistValues, then fill a fresh config from it.
// `out` is written only at the very end, so a failed parse leaves the caller's config as it was.
bool ParticleConfig::parse(const std::string& xml, ParticleConfig& out, std::string* error)
{
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        if (error) *error = std::string("not XML: ") + parsed.description();
        return false;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) {
        if (error) *error = "no <plist><dict>";
        return false;
    }
    PlistValues v;
    // A plist dictionary is a flat run of key, value, key, value, so the value is the node right
    // after its key. Values of other kinds (arrays, nested dictionaries) are passed over, a last
    // key without a value ends the loop, and a repeated key keeps its last value.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        pugi::xml_node value = key.next_sibling();
        if (!value) break;
        const std::string name = key.text().get();
        const std::string kind = value.name();
        if (kind == "real" || kind == "integer") {
            char* end = nullptr;
            const char* text = value.text().get();
            double d = std::strtod(text, &end);
            // end == text means no number was found at all, as with an empty element. One such
            // entry, or an infinite, NaN or oversized one, rejects the whole description instead
            // of falling back to a default.
            if (end == text || !std::isfinite(d) || std::fabs(d) > kMaxMagnitude) {
                if (error) *error = "bad number for " + name;
                return false;
            }
            v.numbers[name] = d;
        } else if (kind == "true" || kind == "false") {
            v.numbers[name] = kind == "true" ? 1 : 0;
        } else if (kind == "string") {
            v.strings[name] = value.text().get();
        }
    }
    if (v.numbers.empty() && v.strings.empty()) {
        if (error) *error = "empty description";
        return false;
    }

    ParticleConfig c; // defaults for anything not given
    // Kept as double until it has been clamped: converting a huge value such as 1e20 straight to
    // int would be undefined. After the clamp 0 becomes 1 and 25000 becomes 10000.
    const double wanted = v.numbers.count("maxParticles") ? v.numbers.at("maxParticles") : c.maxParticles;
    if (wanted > kMaxParticleCount)
        logWarning("particle description asks for %.0f particles; keeping %.0f", wanted, kMaxParticleCount);
    c.maxParticles = int(std::clamp(wanted, 1.0, kMaxParticleCount));
    c.lifespan = std::max(0.0f, v.num("particleLifespan", c.lifespan));
    // A default variance belongs to its default base value. A file that gives a lifespan of 5 and
    // no variance gets exactly 5, not 5 +/- 0.25; with neither key the pair 1 and 0.25 applies.
    // Angle, speed and start size follow the same rule below.
    c.lifespanVariance =
        v.num("particleLifespanVariance", v.has("particleLifespan") ? 0 : c.lifespanVariance);
    c.angle = v.num("angle", c.angle);
    c.angleVariance = v.num("angleVariance", v.has("angle") ? 0 : c.angleVariance);
    c.speed = v.num("speed", c.speed);
    c.speedVariance = v.num("speedVariance", v.has("speed") ? 0 : c.speedVariance);
    c.gravity = {v.num("gravityx", c.gravity.x), v.num("gravityy", c.gravity.y)};
    c.radialAccel = v.num("radialAcceleration", 0);
    c.radialAccelVariance = v.num("radialAccelVariance", 0);
    c.tangentialAccel = v.num("tangentialAcceleration", 0);
    c.tangentialAccelVariance = v.num("tangentialAccelVariance", 0);
    c.sourcePositionVariance = {v.num("sourcePositionVariancex", c.sourcePositionVariance.x),
                                v.num("sourcePositionVariancey", c.sourcePositionVariance.y)};
    c.startColor = colourFrom(v, "startColor", c.startColor);
    c.startColorVariance = colourFrom(v, "startColorVariance", {0, 0, 0, 0});
    c.finishColor = colourFrom(v, "finishColor", c.finishColor);
    c.finishColorVariance = colourFrom(v, "finishColorVariance", {0, 0, 0, 0});
    c.startSize = v.num("startParticleSize", c.startSize);
    c.startSizeVariance =
        v.num("startParticleSizeVariance", v.has("startParticleSize") ? 0 : c.startSizeVariance);
    c.finishSize = v.num("finishParticleSize", c.finishSize);
    c.finishSizeVariance = v.num("finishParticleSizeVariance", 0);
    c.rotationStart = v.num("rotationStart", 0);
    c.rotationStartVariance = v.num("rotationStartVariance", 0);
    c.rotationEnd = v.num("rotationEnd", 0);
    c.rotationEndVariance = v.num("rotationEndVariance", 0);
    c.duration = v.num("duration", -1);
    // The default rate keeps the emitter about full: 100 particles living 2 s need 50 per second.
    // A lifespan of 0 would divide by zero, so the particle limit itself serves as the rate.
    c.emissionRate = v.has("emissionRate")
                         ? v.num("emissionRate", 0)
                         : (c.lifespan > 0 ? float(c.maxParticles) / c.lifespan : float(c.maxParticles));
    // A refused name does not fail the parse: textureFileName stays empty, and init() then loads
    // no texture.
    if (auto it = v.strings.find("textureFileName"); it != v.strings.end() && !it->second.empty()) {
        // The name is the document's: it must stay inside the asset folder.
        if (const std::optional<std::string> why = assetNameProblem(it->second))
            logError("particle description: texture name '%s' %s; drawing flat squares",
                     shownName(it->second).c_str(), why->c_str());
        else
            c.textureFileName = it->second;
    }
    // Compared as read: any number may stand there, not only GL's constants.
    const float dst = v.num("blendFuncDestination", 771);
    // The exact float comparison is sound because 1 has an exact float form. Without the key the
    // value is 771, which selects Alpha.
    c.blend = dst == float(kGlOne) ? BlendMode::Additive : BlendMode::Alpha;
    out = c;
    return true;
}

// Both failure paths log and go on with the default config, passing loaded = false so that
// loadedFromFile() can tell the difference.
RefPtr<ParticleSystem> ParticleSystem::create(const std::string& plistFile)
{
    ParticleConfig config;
    bool loaded = false;
    auto text = FileUtils::instance().readString(plistFile);
    if (!text) {
        logError("missing particle description '%s'; showing a default emitter", plistFile.c_str());
    } else {
        std::string why;
        loaded = ParticleConfig::parse(*text, config, &why);
        if (!loaded) {
            logError("damaged particle description '%s' (%s); showing a default emitter", plistFile.c_str(),
                     why.c_str());
            config = ParticleConfig();
        }
    }
    RefPtr<ParticleSystem> ps(new ParticleSystem());
    ps->init(config, loaded);
    return ps;
}

RefPtr<ParticleSystem> ParticleSystem::createWithConfig(const ParticleConfig& config)
{
    RefPtr<ParticleSystem> ps(new ParticleSystem());
    ps->init(config, true);
    return ps;
}

// Both factories call this once, straight after construction. The config is copied first because
// the texture name and the particle limit are read from the copy.
void ParticleSystem::init(const ParticleConfig& config, bool loaded)
{
    m_config = config;
    m_loaded = loaded;
    if (!m_config.textureFileName.empty())
        m_texture = TextureCache::instance().addImage(m_config.textureFileName);
    // update() stops emitting at maxParticles, so this one reservation spares the vector from
    // growing while it runs.
    m_particles.reserve(size_t(m_config.maxParticles));
    scheduleUpdate();
}

// Dropping the emission time saved up keeps a fraction of an interval from carrying over.
// m_elapsed stays as it is; only resetSystem() rewinds it.
void ParticleSystem::stopSystem()
{
    m_active = false;
    m_emitCounter = 0;
}

void ParticleSystem::resetSystem()
{
    m_active = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    m_particles.clear();
}

std::vector<Vec2> ParticleSystem::particlePositions() const
{
    std::vector<Vec2> out;
    out.reserve(m_particles.size());
    for (const Particle& p : m_particles)
        out.push_back(p.pos);
    return out;
}

void ParticleSystem::emit()
{
    const ParticleConfig& c = m_config;
    Particle p{};
    // A random point in a box around the node's origin: a variance of 4 gives x from -4 to 4.
    // Converting it to world space applies the node's own rotation and scale to the box.
    const Vec2 local{c.sourcePositionVariance.x * minus1To1(), c.sourcePositionVariance.y * minus1To1()};
    p.pos = convertToWorldSpace(local);
    // The emitter's origin, not the particle's own spawn point, so radial acceleration pushes away
    // from the centre of the box.
    p.start = convertToWorldSpace(Vec2());
    // The floor keeps life above zero even when the variance exceeds the lifespan; the per-second
    // changes below divide by it.
    p.life = std::max(0.001f, c.lifespan + c.lifespanVariance * minus1To1());
    // The angle is used in world axes as it stands, so rotating the node does not turn the stream.
    // 90 degrees gives the direction (0, 1), straight up.
    const float a = degToRad(c.angle + c.angleVariance * minus1To1());
    const float speed = c.speed + c.speedVariance * minus1To1();
    p.velocity = Vec2(std::cos(a), std::sin(a)) * speed;
    p.radialAccel = c.radialAccel + c.radialAccelVariance * minus1To1();
    p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * minus1To1();
    p.color = vary(c.startColor, c.startColorVariance);
    const Color4F end = vary(c.finishColor, c.finishColorVariance);
    // Change per second that reaches the end colour as life runs out: alpha going from 1 to 0 over
    // 2 s gives -0.5.
    p.deltaColor = {(end.r - p.color.r) / p.life, (end.g - p.color.g) / p.life, (end.b - p.color.b) / p.life,
                    (end.a - p.color.a) / p.life};
    p.size = std::max(0.0f, c.startSize + c.startSizeVariance * minus1To1());
    // A negative finish size means the particle keeps its own varied start size, which makes
    // deltaSize 0.
    const float endSize =
        c.finishSize < 0 ? p.size : std::max(0.0f, c.finishSize + c.finishSizeVariance * minus1To1());
    p.deltaSize = (endSize - p.size) / p.life;
    p.rotation = c.rotationStart + c.rotationStartVariance * minus1To1();
    const float endRotation = c.rotationEnd + c.rotationEndVariance * minus1To1();
    p.deltaRotation = (endRotation - p.rotation) / p.life;
    m_particles.push_back(p);
}

void ParticleSystem::update(float dt)
{
    if (dt <= 0) return;
    const ParticleConfig& c = m_config;
    if (m_active && c.emissionRate > 0) {
        const float rate = 1.0f / c.emissionRate;
        // Time is not saved up while the emitter is full; otherwise a long full spell would be
        // followed by a burst as soon as particles die.
        if (int(m_particles.size()) < c.maxParticles) m_emitCounter += dt;
        // Emits one particle per whole interval and keeps the remainder for the next step. At 10
        // per second the interval is 0.1 s, so a step of 0.25 s emits two and carries 0.05 s over.
        while (int(m_particles.size()) < c.maxParticles && m_emitCounter > rate) {
            emit();
            m_emitCounter -= rate;
        }
        m_elapsed += dt;
        // Checked after emitting, so a duration of 0 still gets one step of emission. A negative
        // duration never ends.
        if (c.duration >= 0 && m_elapsed > c.duration) stopSystem();
    }

    // Survivors are moved down over the dead in the same pass. alive never passes i, so no unread
    // particle is overwritten, and the drawing order is kept.
    size_t alive = 0;
    for (size_t i = 0; i < m_particles.size(); ++i) {
        Particle& p = m_particles[i];
        p.life -= dt;
        if (p.life <= 0) continue;
        Vec2 radial = p.pos - p.start;
        const float len = radial.length();
        // A particle still exactly on its emission point has no outward direction; the zero vector
        // avoids dividing by zero and leaves only gravity to act.
        radial = len > 0 ? radial / len : Vec2();
        // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
        const Vec2 tangential(-radial.y, radial.x);
        const Vec2 accel = c.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
        // Velocity is updated before position, so the move already uses this step's acceleration.
        p.velocity += accel * dt;
        p.pos += p.velocity * dt;
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        m_particles[alive++] = p;
    }
    m_particles.resize(alive);

    // Waits for both conditions: a stopped emitter may still have particles out, and an active one
    // may be empty between emissions.
    if (m_autoRemove && !m_active && m_particles.empty() && getParent()) {
        RefPtr<Node> self(this); // removal may drop the last reference
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToTarget)
{
    if (m_particles.empty()) return;
    // Particles are stored in world space; bring them into this node's space
    // and then through the caller's node-to-target transform.
    const AffineTransform worldToTarget = nodeToTarget.concat(worldToNodeTransform());
    const float opacity = float(getOpacity()) / 255.0f;
    const Color3B tint = getColor();
    m_vertices.clear();
    m_indices.clear();
    for (const Particle& p : m_particles) {
        const float half = p.size * 0.5f;
        const float r = degToRad(p.rotation);
        const float cs = std::cos(r), sn = std::sin(r);
        auto corner = [&](float x, float y) {
            // Clockwise rotation on screen, as for nodes.
            const Vec2 world{p.pos.x + x * cs + y * sn, p.pos.y - x * sn + y * cs};
            return worldToTarget.apply(world);
        };
        // Colours may drift slightly outside 0..1 through the summed steps, so they are clamped
        // here before the conversion to a byte.
        auto channel = [](float v, uint8_t t) { return uint8_t(std::lround(clamp01(v) * float(t))); };
        const Color4B col{channel(p.color.r, tint.r), channel(p.color.g, tint.g), channel(p.color.b, tint.b),
                          uint8_t(std::lround(clamp01(p.color.a) * opacity * 255.0f))};
        const int base = int(m_vertices.size());
        // Corners go bottom left, bottom right, top left, top right. v is 1 at the bottom because
        // texture rows count from the top.
        m_vertices.push_back({corner(-half, -half), col, {0, 1}});
        m_vertices.push_back({corner(half, -half), col, {1, 1}});
        m_vertices.push_back({corner(-half, half), col, {0, 0}});
        m_vertices.push_back({corner(half, half), col, {1, 0}});
        // Two triangles share the diagonal between corners 1 and 2; base shifts the indices to
        // this particle's four vertices.
        for (int k : {0, 1, 2, 2, 1, 3})
            m_indices.push_back(base + k);
    }
    renderer.drawTriangles(m_texture.get(), m_vertices.data(), int(m_vertices.size()), m_indices.data(),
                           int(m_indices.size()), m_config.blend);
}

} // namespace engine
