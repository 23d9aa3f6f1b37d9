#pragma once
// Frame animation: a list of picture files shown one after another on a sprite.
#include "engine/actions/ActionInterval.hpp"
#include "engine/render/Texture.hpp"

#include <string>
#include <vector>

namespace engine
{

// The frames (picture file names as the game names them, loaded through the
// texture cache) and the delay per frame in seconds. loops > 1 plays the list
// that many times within one Animate.
class Animation : public Ref
{
  public:
    static RefPtr<Animation> create(std::vector<std::string> frames, float delayPerFrame, unsigned loops = 1);
    const std::vector<std::string>& frames() const { return m_frames; }
    float delayPerFrame() const { return m_delay; }
    unsigned loops() const { return m_loops; }
    // frames x delay x loops, seconds.
    float totalDuration() const;
    void addFrame(const std::string& file) { m_frames.push_back(file); }
    // Put the sprite's picture from before the animation back when it ends.
    void setRestoreOriginalFrame(bool restore) { m_restore = restore; }
    bool restoreOriginalFrame() const { return m_restore; }

  private:
    Animation(std::vector<std::string> frames, float delay, unsigned loops)
        : m_frames(std::move(frames)), m_delay(delay), m_loops(loops == 0 ? 1 : loops)
    {
    }
    std::vector<std::string> m_frames;
    float m_delay;
    unsigned m_loops;
    bool m_restore = false;
};

// Plays an animation on a Sprite target (other nodes: runs its time, shows
// nothing). Frame i shows from i x delay until (i + 1) x delay; the picture is
// swapped through Sprite::setTextureFile, so dumps name the frame's file. The
// first frame shows in the first step; the last frame stays at the end (unless
// the animation restores the original picture).
class Animate : public ActionInterval
{
  public:
    static RefPtr<Animate> create(Animation* animation);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return m_animation.get(); }
    // Index of the frame shown last (-1 before the first).
    int currentFrame() const { return m_shown; }

  protected:
    explicit Animate(Animation* animation);
    RefPtr<Animation> m_animation;
    int m_shown = -1;
    std::string m_originalFile;
    RefPtr<Texture> m_originalTexture;
};

} // namespace engine
