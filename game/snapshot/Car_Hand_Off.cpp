#include "game/snapshot/Car_Hand_Off.hpp"

#include "engine/platform/Memory.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/RenderTexture.hpp"
#include "engine/scene/Sprite.hpp"

#include <cassert>

using namespace engine;

namespace
{

RefPtr<Image>& lastPicture()
{
    static RefPtr<Image> picture;
    return picture;
}

constexpr Color4B kClear{0, 0, 0, 0};

} // namespace

Car_Hand_Off Make_Car_Hand_Off(Layer& layer, const std::vector<Node*>& parts,
                               const std::vector<Node*>& addOns)
{
    const Size win = Director::instance().getWinSize();
    const int width = int(2 * win.width);
    const int height = int(win.height);

    // A second race in one run must never see a cached copy of the old car.
    TextureCache& cache = TextureCache::instance();
    cache.removeTextureForKey(Hand_Off_Texture_Key);
    cache.removeAllTextures();

    // Only one 2048 x 768 target at a time: the whole car's goes before the
    // half-size one is made, and its picture lives once, in the texture.
    RefPtr<Texture> texture;
    {
        auto full = RenderTexture::create(width, height);
        full->beginWithClear(kClear);
        for (Node* part : parts) {
            assert(part != nullptr);
            // A part still glowing from fresh paint is handed over as it ends.
            const uint8_t opacity = part->getOpacity();
            part->setOpacity(255);
            full->visit(part);
            part->setOpacity(opacity);
        }
        for (Node* addOn : addOns)
            full->visit(addOn);
        full->end();
        if (RefPtr<Image> fullPicture = full->readImage())
            texture = Texture::createFromSharedImage(fullPicture, Hand_Off_Texture_Key);
    }

    Car_Hand_Off result;
    auto half = texture != nullptr ? Sprite::createWithTexture(texture.get()) : Sprite::create();
    half->setPosition(win.width, 415.13f * win.height / 768.0f);
    half->setScale(0.5f);
    layer.addChild(half.get(), 100);
    result.halfSizeSprite = half.get();

    auto handOff = RenderTexture::create(width, height);
    handOff->beginWithClear(kClear);
    handOff->visit(half.get());
    handOff->end();
    result.picture = handOff->readImage();
    lastPicture() = result.picture;
    handOff = nullptr;
    if (result.picture)
        result.written = result.picture->saveToFile(FileUtils::instance().writablePathFor(Hand_Off_File),
                                                    true, FileUtils::MissingFolders::Create);
    // The cache was emptied, two 2048 x 768 targets and the PNG writer's
    // buffers went: their pages go back to the system before the race is
    // built on top of this screen.
    returnFreeHeapToSystem();
    return result;
}

RefPtr<Image> Car_Hand_Off_Picture() { return lastPicture(); }
