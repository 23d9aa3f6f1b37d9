/*
 * Tests Animate, the action that shows an Animation's pictures one after another on a sprite. The
 * fixture puts three blank pictures into the shared texture cache under the full paths of their
 * names, and the tests then read the sprite's texture file name to see which picture is up. Time
 * passes only through step(), one frame of 1/60 s each, so a picture's duration turns into a frame
 * count.
 */
#include "engine/actions/Animate.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/support/SceneSupport.hpp"

using namespace engine;
using testsupport::SceneTest;

namespace
{

class AnimateTest : public SceneTest
{
  protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The frames as cached pictures, so no file is read.
        for (const char* f : {"f1.png", "f2.png", "f3.png"})
            TextureCache::instance().addImage(*Image::create(10, 20),
                                              FileUtils::instance().fullPathForFilename(f));
    }
    // The cache is one instance for the whole process, so pictures left in it would still be found
    // by later tests.
    void TearDown() override
    {
        TextureCache::instance().removeAllTextures();
        SceneTest::TearDown();
    }
};

TEST_F(AnimateTest, FramesChangeAtTheirTimesAndTheLastStays)
{
    auto s = makeSprite(10, 20, "still.png");
    m_scene->addChild(s);
    auto anim = Animation::create({"f1.png", "f2.png", "f3.png"}, 0.1f);
    EXPECT_FLOAT_EQ(anim->totalDuration(), 0.3f);
    s->runAction(Animate::create(anim).get());
    std::vector<std::string> seen;
    // The name is read after the step, so seen[i] is the picture after i + 1 frames. Entries 5 and
    // 11 fall on the very moment of a change (6/60 = 0.1 s, 12/60 = 0.2 s) and are left unchecked,
    // as rounding may put them on either side.
    for (int i = 0; i < 20; ++i) {
        step(1);
        seen.push_back(s->textureFileName());
    }
    // 6 frames of 1/60 s per picture.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(seen[size_t(i)], "f1.png") << i;
    for (int i = 6; i < 11; ++i)
        EXPECT_EQ(seen[size_t(i)], "f2.png") << i;
    for (int i = 12; i < 20; ++i)
        EXPECT_EQ(seen[size_t(i)], "f3.png") << i;
    // Three pictures of 0.1 s end after 18 frames, so the action is gone by the 20th while its
    // last picture stays.
    EXPECT_EQ(s->getNumberOfRunningActions(), 0);
}

TEST_F(AnimateTest, LoopsForeverWithoutDrift)
{
    auto s = makeSprite(10, 20);
    m_scene->addChild(s);
    s->runAction(
        RepeatForever::create(Animate::create(Animation::create({"f1.png", "f2.png"}, 0.5f).get()).get())
            .get());
    // One round is two pictures of 0.5 s, so 1 s. An error that grew with each round would show
    // after a hundred of them.
    step(60 * 100 + 45); // 100.75 s: second half of a round
    EXPECT_EQ(s->textureFileName(), "f2.png");
    // Another 0.5 s makes 101.25 s, the first half of the next round.
    step(30);
    EXPECT_EQ(s->textureFileName(), "f1.png");
}

TEST_F(AnimateTest, RestoresTheOriginalPictureWhenAsked)
{
    auto s = makeSprite(10, 20, "still.png");
    m_scene->addChild(s);
    auto anim = Animation::create({"f1.png", "f2.png"}, 0.1f);
    anim->setRestoreOriginalFrame(true);
    s->runAction(Animate::create(anim).get());
    step(6);
    EXPECT_EQ(s->textureFileName(), "f2.png");
    // 16 frames in all, past the 12 that two pictures of 0.1 s need, so the action has ended and
    // put back the picture from before it began.
    step(10);
    EXPECT_EQ(s->textureFileName(), "still.png");
}

TEST_F(AnimateTest, OnANodeThatIsNoSpriteItOnlyTakesItsTime)
{
    auto n = Node::create();
    m_scene->addChild(n);
    n->runAction(Animate::create(Animation::create({"f1.png"}, 0.1f).get()).get());
    step(6);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

} // namespace
