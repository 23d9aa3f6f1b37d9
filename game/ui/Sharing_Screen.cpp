#include "game/ui/Sharing_Screen.hpp"

#include "game/app/Sounds.hpp"
#include "game/host/HostPlatform.hpp"
#include "game/snapshot/Picture_Folder.hpp"
#include "game/ui/Entry_Action.hpp"
#include "tables/ShareOverlay.hpp"

#include "engine/actions/ActionEase.hpp"
#include "engine/actions/ActionInstant.hpp"
#include "engine/actions/ActionInterval.hpp"
#include "engine/actions/Animate.hpp"
#include "engine/base/Log.hpp"
#include "engine/input/Touch.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/ui/Menu.hpp"
#include "engine/ui/MenuItem.hpp"

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace
{

constexpr const char* kSnapshotName = "Image_Save.png";
constexpr const char* kNotSavedPicture = "Share_NOT_SAVED.png";

// The frame's picture area.
constexpr float kAreaW = float(tables::Share_Photo_Width), kAreaH = float(tables::Share_Photo_Height);
const Vec2 kAreaCentre{float(tables::Share_Photo_Centre.x), float(tables::Share_Photo_Centre.y)};
constexpr float kAreaRotation = float(tables::Share_Photo_Rotation);

// The backdrop's menu comes right after the buttons' menus: they get a touch
// first, and it swallows whatever they leave, so nothing reaches the screen
// beneath the overlay.
class Backdrop_Menu : public Menu
{
  public:
    static RefPtr<Backdrop_Menu> create(MenuItem* item)
    {
        RefPtr<Backdrop_Menu> menu(new Backdrop_Menu());
        if (!menu->initWithArray({item})) return nullptr;
        return menu;
    }
    void registerWithTouchDispatcher() override
    {
        Director::instance().getTouchDispatcher().addTargetedDelegate(this, kMenuHandlerPriority + 1, true);
    }
};

const char* channelOf(int tag)
{
    switch (tag) {
    case Sharing_Screen::Facebook_Tag:
        return "facebook";
    case Sharing_Screen::Twitter_Tag:
        return "twitter";
    case Sharing_Screen::Mail_Tag:
        return "mail";
    default:
        return nullptr;
    }
}

} // namespace

RefPtr<Sharing_Screen> Sharing_Screen::create(bool snapshotWritten)
{
    RefPtr<Sharing_Screen> layer(new Sharing_Screen());
    layer->Snapshot_Written = snapshotWritten;
    if (!layer->init()) return nullptr;
    return layer;
}

bool Sharing_Screen::init()
{
    if (!Layer::init()) return false;
    // One touch at a time, right after the buttons and the backdrop, claiming
    // and swallowing every touch: whatever the backdrop's picture covers,
    // nothing reaches the screen beneath.
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kMenuHandlerPriority + 2);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    Win_Size = Director::instance().getWinSize();
    Scale_X = Win_Size.width / 1024.0f;
    Scale_Y = Win_Size.height / 768.0f;

    // Sprites keep the pictures they show; everything else can go.
    TextureCache::instance().removeAllTextures();
    // The drag loops end; the share click that opened the overlay plays out.
    Sounds::Stop_Looping_Effects();

    auto callback = [this](MenuItem* item) { Share_Button_Touch(item); };

    const char* backdropPicture = tables::Share_Background.picture;
    auto background = MenuItemImage::create(backdropPicture, backdropPicture, callback);
    background->setScale(Scale_X, Scale_Y);
    background->setTag(Background_Tag);
    background->setPosition(Vec2());
    Background_Item = background.get();
    auto backdrop = Backdrop_Menu::create(background.get());
    backdrop->setPosition(Win_Size.width / 2, Win_Size.height / 2);
    addChild(backdrop.get(), 5);
    Show_Snapshot_In_Frame();

    const float avg = (Scale_X + Scale_Y) / 2;
    struct Button {
        MenuItemImage** member;
        const tables::Placed_Picture& placed;
        int tag;
    };
    const Button buttons[] = {
        {&Facebook_Item, tables::Share_Facebook, Facebook_Tag},
        {&Twitter_Item, tables::Share_Twitter, Twitter_Tag},
        {&Mail_Item, tables::Share_Mail, Mail_Tag},
        {&Save_Item, tables::Share_Save, Save_Tag},
        {&Back_Item, tables::Share_Back, Back_Tag},
    };
    const bool canShare = HostPlatform::current().canSharePicture();
    for (const Button& b : buttons) {
        auto item = MenuItemImage::create(b.placed.picture, b.placed.picture, callback);
        item->setScale(avg);
        item->setTag(b.tag);
        item->setPosition(Vec2());
        if (channelOf(b.tag) != nullptr && !canShare) {
            // No host to share through: greyed out (not see-through, so the
            // backdrop does not show through it); a touch falls to the backdrop.
            item->setEnabled(false);
            item->setColor({165, 165, 175});
        }
        *b.member = item.get();
        auto menu = Menu::create(item);
        menu->setPosition(float(b.placed.at.x) * Scale_X, float(b.placed.at.y) * Scale_Y);
        addChild(menu.get(), 5);
    }
    return true;
}

void Sharing_Screen::Show_Snapshot_In_Frame()
{
    // The file on disk is an older car's when this press's write failed: it
    // must not pass for this one.
    if (!Snapshot_Written) {
        logWarning("the snapshot of this press was not written: the share overlay shows 'not saved'");
        Show_Not_Saved_In_Frame();
        return;
    }
    // The child sees the picture it is about to share inside the backdrop's
    // photo frame. Read straight from the file, not through the texture cache,
    // so a second share never shows the first snapshot.
    auto image = Image::createFromFile(FileUtils::instance().writablePathFor(kSnapshotName));
    if (!image) { // logged by the loader; a damaged file is no snapshot either
        Snapshot_Written = false;
        Show_Not_Saved_In_Frame();
        return;
    }
    auto texture = Texture::createFromImage(*image, kSnapshotName);
    // The snapshot fills the area at its own proportions, its top and bottom
    // trimmed evenly to the area's shape.
    const float w = float(image->width()), h = float(image->height());
    const float keptH = std::min(h, w * kAreaH / kAreaW);
    auto photo = Sprite::createWithTexture(texture.get(), Rect(0, (h - keptH) / 2, w, keptH));
    const float fit = kAreaW / w;
    photo->setScale(fit * Scale_X, fit * Scale_Y);
    photo->setPosition(kAreaCentre.x * Scale_X, kAreaCentre.y * Scale_Y);
    photo->setRotation(kAreaRotation);
    addChild(photo.get(), 6);
    Snapshot_Photo = photo.get();
}

void Sharing_Screen::Show_Not_Saved_In_Frame()
{
    // Drawn to the area's size: it covers the frame's own little picture too,
    // which a child could take for the car.
    auto picture = Sprite::create(kNotSavedPicture);
    const Size size = picture->getContentSize();
    picture->setScale(kAreaW / std::max(size.width, 1.0f) * Scale_X,
                      kAreaH / std::max(size.height, 1.0f) * Scale_Y);
    picture->setPosition(kAreaCentre.x * Scale_X, kAreaCentre.y * Scale_Y);
    picture->setRotation(kAreaRotation);
    addChild(picture.get(), 6);
    Not_Saved_Photo = picture.get();
}

void Sharing_Screen::Refuse_Without_Snapshot(MenuItem* item, const char* what)
{
    logWarning("nothing %s: the snapshot of this press was not written", what);
    Entry_Action::EntryAction(item, 0, 0, 5); // a shake: it did not work
}

bool Sharing_Screen::touchBegan(Touch* touch)
{
    Touch_Location = touch->getLocation();
    return true;
}

void Sharing_Screen::touchMoved(Touch* touch) { Touch_Location = touch->getLocation(); }

void Sharing_Screen::touchEnded(Touch* touch)
{
    Touch_Location = touch->getLocation();
    TextureCache::instance().removeUnusedTextures();
}

void Sharing_Screen::Share_Button_Touch(MenuItem* item)
{
    const int tag = item->getTag();
    if (tag == Back_Tag) {
        Sounds::Play_Sound(2);
        Close();
        return;
    }
    if (tag == Save_Tag) {
        Sounds::Play_Sound(2);
        if (!Snapshot_Written) {
            Refuse_Without_Snapshot(Save_Item, "saved");
            return;
        }
        const std::string path = Save_To_Pictures();
        if (path.empty())
            Entry_Action::EntryAction(Save_Item, 0, 0, 5); // a shake: it did not work
        else
            Show_Saved(path);
        return;
    }
    if (const char* channel = channelOf(tag)) {
        Sounds::Play_Sound(2);
        if (!Snapshot_Written) {
            Refuse_Without_Snapshot(item, "shared");
            return;
        }
        const std::string snapshot = FileUtils::instance().writablePathFor(kSnapshotName);
        if (!HostPlatform::current().sharePicture(channel, snapshot))
            logWarning("the host could not share the snapshot via %s", channel);
    }
}

void Sharing_Screen::Close()
{
    RefPtr<Sharing_Screen> self(this);
    removeFromParent();
    TextureCache::instance().removeUnusedTextures();
}

std::string Sharing_Screen::Save_To_Pictures()
{
    if (!Snapshot_Written) return {};
    const std::string path = Copy_To_Pictures(FileUtils::instance().writablePathFor(kSnapshotName));
    if (!path.empty()) Saved_Path = path;
    return path;
}

void Sharing_Screen::Show_Saved(const std::string& path)
{
    // The picture that was saved pops up, then flies into the save button,
    // which sparkles: the child sees where the picture went.
    if (Saved_Thumb != nullptr) Saved_Thumb->removeFromParent();
    auto thumb = Sprite::create(path);
    const float avg = (Scale_X + Scale_Y) / 2;
    thumb->setPosition(512 * Scale_X, 400 * Scale_Y);
    thumb->setScale(0);
    addChild(thumb.get(), 20);
    Saved_Thumb = thumb.get();

    const Vec2 button = Save_Item->getParent()->getPosition();
    thumb->runAction(
        Sequence::create(EaseBounceOut::create(ScaleTo::create(0.5f, 0.4f * avg).get()),
                         DelayTime::create(1.0f),
                         Spawn::create(MoveTo::create(0.4f, button), ScaleTo::create(0.4f, 0.05f * avg)),
                         CallFunc::create([this] {
                             if (Saved_Thumb == nullptr) return;
                             Saved_Thumb->removeFromParent();
                             Saved_Thumb = nullptr;
                         }))
            .get());

    std::vector<std::string> frames;
    for (int i = 1; i <= 70; ++i)
        frames.push_back("Star_Animation_Effect" + std::to_string(i) + ".png");
    auto sparkle = Sprite::create(frames.front());
    sparkle->setPosition(button);
    sparkle->setScale(avg);
    sparkle->setVisible(false);
    addChild(sparkle.get(), 21);
    Sprite* raw = sparkle.get();
    sparkle->runAction(Sequence::create(DelayTime::create(1.9f), Show::create(),
                                        Animate::create(Animation::create(frames, 0.02f).get()),
                                        CallFunc::create([raw] { raw->removeFromParent(); }))
                           .get());
}
