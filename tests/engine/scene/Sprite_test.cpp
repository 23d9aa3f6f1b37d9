/*
 * Checks how a sprite takes its size from its texture, builds its textured quad and holds on to
 * the texture. Draws go to a recording renderer, so the tests compare vertices instead of pixels.
 */
#include "engine/scene/Sprite.hpp"

#include "engine/render/Image.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/support/SceneSupport.hpp"

using namespace engine;
using testsupport::RecordingRenderer;
using testsupport::SceneTest;

namespace
{

using SpriteTest = SceneTest;

TEST_F(SpriteTest, ContentSizeIsTheTextureSizeAndTheAnchorTheCentre)
{
    auto s = makeSprite(120, 80);
    EXPECT_EQ(s->getContentSize(), Size(120, 80));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->typeName(), std::string("Sprite"));
    EXPECT_EQ(s->textureFileName(), "box.png");
    EXPECT_TRUE(s->supportsOpacity());
}

TEST_F(SpriteTest, DrawsAQuadWithTintAndOpacityInTheVertexColours)
{
    auto s = makeSprite(100, 50);
    s->setPosition(200, 100);
    s->setColor({10, 20, 30});
    s->setOpacity(40);
    m_scene->addChild(s);
    RecordingRenderer r;
    director().setRenderer(&r);
    director().drawScene();
    // The renderer is a local variable; the director must let go of its pointer before the test
    // ends.
    director().setRenderer(nullptr);
    ASSERT_EQ(r.draws.size(), 1u);
    const auto& v = r.draws[0].vertices;
    // Two triangles: the recorder looks up each index, so the four corners of the quad come out as
    // six vertices.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(r.draws[0].texture, s->getTexture());
    for (auto& x : v)
        EXPECT_EQ(x.color, (Color4B{10, 20, 30, 40}));
    Vertex q[4];
    s->quadVertices(s->nodeToWorldTransform(), q);
    // Corner 0 is bottom left and corner 3 top right. Around the centred anchor that is 200 - 50
    // and 100 - 25, then 200 + 50 and 100 + 25.
    EXPECT_EQ(q[0].pos, Vec2(150, 75));
    EXPECT_EQ(q[3].pos, Vec2(250, 125));
    EXPECT_EQ(q[0].uv, Vec2(0, 1)); // bottom left shows the picture's bottom row
    EXPECT_EQ(q[3].uv, Vec2(1, 0));
}

TEST_F(SpriteTest, TextureRectAndFlips)
{
    auto tex = Texture::createEmpty(200, 100, "sheet.png");
    auto s = Sprite::createWithTexture(tex, Rect(50, 0, 50, 25)); // top-left quarter-ish
    EXPECT_EQ(s->getContentSize(), Size(50, 25));
    Vertex q[4];
    s->quadVertices(AffineTransform::identity(), q);
    // The rect is measured from the texture's top: u runs from 50 / 200 = 0.25 to 100 / 200 = 0.5,
    // and the lower edge lies at v = 25 / 100 = 0.25.
    EXPECT_EQ(q[0].uv, Vec2(0.25f, 0.25f));
    EXPECT_EQ(q[3].uv, Vec2(0.5f, 0.0f));
    // Flipping both ways makes the opposite corners 0 and 3 trade their texture coordinates.
    s->setFlipX(true);
    s->setFlipY(true);
    s->quadVertices(AffineTransform::identity(), q);
    EXPECT_EQ(q[0].uv, Vec2(0.5f, 0.0f));
    EXPECT_EQ(q[3].uv, Vec2(0.25f, 0.25f));
}

TEST_F(SpriteTest, PictureSwapFollowsTheNewTexture)
{
    auto s = makeSprite(100, 50, "a.png");
    auto other = Texture::createEmpty(30, 40, "b.png");
    s->setTexture(other);
    EXPECT_EQ(s->getContentSize(), Size(30, 40));
    EXPECT_EQ(s->textureFileName(), "b.png");
    s->setTexture(nullptr);
    EXPECT_EQ(s->textureFileName(), "");
    RecordingRenderer r;
    s->visit(r, AffineTransform::identity());
    EXPECT_TRUE(r.draws.empty()) << "no texture, nothing drawn";
}

TEST_F(SpriteTest, KeepsItsTextureAfterTheCacheForgetsIt)
{
    auto img = Image::create(4, 4);
    Texture* t = TextureCache::instance().addImage(*img, "sprite_test_key");
    auto s = Sprite::createWithTexture(t);
    TextureCache::instance().removeTextureForKey("sprite_test_key");
    EXPECT_EQ(s->getTexture()->pixelsWide(), 4);
    // One reference is left, the sprite's own: the cache has dropped its share and the plain
    // pointer t never counted.
    EXPECT_EQ(s->getTexture()->refCount(), 1);
}

} // namespace
