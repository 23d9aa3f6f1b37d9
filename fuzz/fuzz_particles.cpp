// The particle description reader (plist XML), and an emitter built from
// whatever it accepted, run for a few frames.
#include "engine/platform/FileUtils.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/ParticleSystem.hpp"
#include "fuzz/FuzzSupport.hpp"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::setUp();
    engine::FileUtils::instance().setAssetRoot(fuzzsupport::scratchDir());
    const std::string xml(reinterpret_cast<const char*>(data), size);
    engine::ParticleConfig config;
    if (!engine::ParticleConfig::parse(xml, config)) return 0;
    // A name the reader let through stays inside the asset folder.
    if (!config.textureFileName.empty() && engine::assetNameProblem(config.textureFileName)) std::abort();
    if (config.maxParticles < 1 || config.maxParticles > 10000) std::abort();
    engine::RefPtr<engine::ParticleSystem> ps = engine::ParticleSystem::createWithConfig(config);
    for (int i = 0; i < 8; ++i)
        ps->update(0.25f);
    if (ps->particleCount() > config.maxParticles) std::abort();
    engine::TextureCache::instance().removeAllTextures();
    return 0;
}
