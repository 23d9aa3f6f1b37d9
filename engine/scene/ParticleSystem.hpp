#pragma once
// A particle emitter from the common plist particle description (gravity mode).
//
//   auto shower = ParticleSystem::create("New_Shower_Final.plist");
//   layer->addChild(shower);        // emits while it is in the running scene
//   shower->setPosition(x, y);      // particles already out stay where they are
//
// Keys read (all optional): maxParticles, particleLifespan(+Variance),
// angle(+Variance) in degrees counter-clockwise from +x, speed(+Variance) in
// units/s, gravityx/gravityy (units/s^2), radialAcceleration(+Variance),
// tangentialAcceleration(+Variance), sourcePositionVariancex/y,
// start/finishColor{Red,Green,Blue,Alpha}(+Variance) 0..1,
// startParticleSize(+Variance), finishParticleSize(+Variance) (-1 = the start
// size), rotationStart/End(+Variance) in degrees, emissionRate (default
// maxParticles / particleLifespan), duration in seconds (-1 = forever),
// textureFileName (through the texture cache), blendFuncSource/Destination
// (GL constants: destination GL_ONE = additive, anything else = alpha).
// Particles live in world space: they are emitted at the emitter's current
// world position and do not follow it afterwards.
// A missing or damaged description is logged as an error and gives a small
// default fountain, so the scene still shows where the effect would be.
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Node.hpp"

#include <string>
#include <vector>

namespace engine
{

struct ParticleConfig {
    int maxParticles = 60;
    float lifespan = 1.0f, lifespanVariance = 0.25f;
    float angle = 90, angleVariance = 20;
    float speed = 120, speedVariance = 30;
    Vec2 gravity{0, -150};
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;
    Vec2 sourcePositionVariance{4, 4};
    Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    Color4F finishColor{1, 1, 1, 0}, finishColorVariance{0, 0, 0, 0};
    float startSize = 16, startSizeVariance = 4;
    float finishSize = 4, finishSizeVariance = 0; // -1: same as the start size
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;
    float emissionRate = 60;     // particles per second
    float duration = -1;         // seconds; -1 = forever
    std::string textureFileName; // "" = flat squares
    BlendMode blend = BlendMode::Additive;

    // Reads a plist description (XML text). False with `error` when the text is
    // not a plist dictionary; missing keys keep the defaults above.
    static bool parse(const std::string& xml, ParticleConfig& out, std::string* error = nullptr);
};

class ParticleSystem : public Node
{
  public:
    // From a description file found through FileUtils. Never null.
    static RefPtr<ParticleSystem> create(const std::string& plistFile);
    static RefPtr<ParticleSystem> createWithConfig(const ParticleConfig& config);

    const char* typeName() const override { return "ParticleSystem"; }
    std::string textureFileName() const override { return m_config.textureFileName; }
    bool supportsOpacity() const override { return true; }

    const ParticleConfig& config() const { return m_config; }
    // Whether the description loaded (false: the default emitter is shown).
    bool loadedFromFile() const { return m_loaded; }

    // Stops emitting; particles already out live on.
    void stopSystem();
    // Starts emitting again from a clean state (no particles, elapsed 0).
    void resetSystem();
    bool isActive() const { return m_active; }
    int particleCount() const { return int(m_particles.size()); }
    // Removes itself from its parent when it stopped and its last particle died.
    void setAutoRemoveOnFinish(bool remove) { m_autoRemove = remove; }
    void setEmissionRate(float perSecond) { m_config.emissionRate = perSecond; }
    void setDuration(float seconds) { m_config.duration = seconds; }

    // World positions of the live particles (tests, dumps).
    std::vector<Vec2> particlePositions() const;

    // Steps the particles by dt seconds (the scheduler calls it every frame).
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToTarget) override;

  protected:
    ParticleSystem() = default;
    void init(const ParticleConfig& config, bool loaded);

  private:
    struct Particle {
        Vec2 pos;   // world
        Vec2 start; // world emission point (radial / tangential directions)
        Vec2 velocity;
        float radialAccel, tangentialAccel;
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float life;
    };
    void emit();

    ParticleConfig m_config;
    RefPtr<Texture> m_texture;
    std::vector<Particle> m_particles;
    std::vector<Vertex> m_vertices;
    std::vector<int> m_indices;
    float m_emitCounter = 0;
    float m_elapsed = 0;
    bool m_active = true;
    bool m_loaded = false;
    bool m_autoRemove = false;
};

} // namespace engine
