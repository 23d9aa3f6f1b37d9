#include "engine/actions/Animate.hpp"

#include "engine/render/TextureCache.hpp"
#include "engine/scene/Sprite.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine
{

namespace
{
// The frames after the one showing that decode on the workers: each is ready
// before it is due, and a long animation never holds all its pictures
// decoded at once.
constexpr size_t kFramesAhead = 3;
} // namespace

RefPtr<Animation> Animation::create(std::vector<std::string> frames, float delayPerFrame, unsigned loops)
{
    return RefPtr<Animation>(new Animation(std::move(frames), std::max(0.0f, delayPerFrame), loops));
}

// For example, 4 frames of 0.25 s played in 2 loops give 2 s.
float Animation::totalDuration() const { return float(double(m_frames.size()) * m_delay * m_loops); }

RefPtr<Animate> Animate::create(Animation* animation)
{
    assert(animation && "Animate: null animation");
    return RefPtr<Animate>(new Animate(animation));
}

Animate::Animate(Animation* animation) : ActionInterval(animation->totalDuration()), m_animation(animation) {}

RefPtr<Action> Animate::clone() const
{
    checkClonedType(typeid(Animate));
    auto a = create(m_animation.get());
    a->setTag(m_tag);
    return a;
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_shown = -1;
    m_originalFile.clear();
    m_originalTexture = nullptr;
    if (auto* sprite = dynamic_cast<Sprite*>(target)) {
        const auto& frames = m_animation->frames();
        for (size_t i = 0; i < std::min(frames.size(), kFramesAhead); ++i)
            TextureCache::instance().preloadPicture(frames[i], TextureCache::For::This_Screen);
        m_originalTexture = sprite->getTexture();
        // As textureFileName() gives it, in place: a repeated animation starts often.
        if (!sprite->textureFile().empty())
            m_originalFile.assign(sprite->textureFile());
        else if (m_originalTexture)
            m_originalFile.assign(m_originalTexture->name());
    }
}

void Animate::stop()
{
    if (m_animation->restoreOriginalFrame() && m_target) {
        if (auto* sprite = dynamic_cast<Sprite*>(m_target)) {
            sprite->setTexture(m_originalTexture.get());
            // Falls back to the file name when there was no texture object to restore.
            if (!m_originalFile.empty() && !sprite->getTexture()) sprite->setTextureFile(m_originalFile);
        }
    }
    m_originalTexture = nullptr;
    // Comes last, because the restore above still needs m_target.
    ActionInterval::stop();
}

void Animate::update(float t)
{
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    const auto& frames = m_animation->frames();
    if (!sprite || frames.empty()) return;
    const size_t n = frames.size();
    const size_t total = n * m_animation->loops();
    // Frame k shows from k x delay; the epsilon keeps a frame boundary reached
    // by summed frame times on the later frame.
    double pos = std::clamp(double(t), 0.0, 1.0) * double(total);
    size_t k = t >= 1.0f ? total - 1 : std::min(total - 1, size_t(std::floor(pos + 1e-6)));
    int index = int(k % n);
    if (index != m_shown) {
        m_shown = index;
        sprite->setTextureFile(frames[size_t(index)]);
        if (n > kFramesAhead)
            TextureCache::instance().preloadPicture(frames[(size_t(index) + kFramesAhead) % n],
                                                    TextureCache::For::This_Screen);
    }
}

} // namespace engine
