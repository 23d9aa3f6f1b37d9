/*
 * Builds the race car out of Box2D bodies, joints and sprites, and drives it through the motors in
 * its wheels. Get_Data comes first: it renders the tyres and the decorated car into cached
 * textures, which Build then puts on the body and wheel sprites. Build works in dependency order,
 * because the struts are jointed to the body, the wheels are placed from the struts' centres, and
 * the motors join each strut to its wheel. After that the race screen steers everything through
 * Set_Motors.
 */
#include "game/race/Race_Car.hpp"

#include "game/app/GameState.hpp"
#include "game/snapshot/Car_Hand_Off.hpp"

#include "tables/RaceCar.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/actions/Animate.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/Random.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/PhysicsSprite.hpp"
#include "engine/scene/RenderTexture.hpp"

#include <box2d/box2d.h>

#include <cassert>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace
{

// Above the background and finish line at 0, below the head-up buttons at 10.
constexpr int kCarZ = 5;
constexpr double kStrutTurn = 1.0471976; // 60 degrees
// Metres, before scaling, from a main strut's centre down to its wheel's centre.
constexpr double kWheelDrop = 1.759114101437141;
// An extra strut offset of exactly this value means the car gets no extra pair.
constexpr double kNoStrutOffset = 0;

// Every car part: friction 0.5, no bounce, density 0.3, and group -1 so the
// parts never collide with one another, only with the track.
b2FixtureDef carFixture(const b2Shape* shape)
{
    b2FixtureDef def;
    // Only the pointer is kept here; CreateFixture clones the shape, so a shape on the caller's
    // stack is enough.
    def.shape = shape;
    def.friction = 0.5f;
    def.restitution = 0;
    def.density = 0.3f;
    def.filter.categoryBits = 1;
    def.filter.maskBits = 0xFFFF;
    def.filter.groupIndex = -1;
    return def;
}

// The decorated car of this run's hand-off; before any (a race started some
// other way) the file an earlier run left.
RefPtr<Texture> handOffTexture()
{
    RefPtr<Image> picture = Car_Hand_Off_Picture();
    if (!picture) {
        const std::string path = FileUtils::instance().writablePathFor(Hand_Off_File);
        picture = Image::createFromFile(path);
        if (!picture) logWarning("no decorated car to race ('%s' cannot be read)", path.c_str());
    }
    // Null when neither source gives a picture; Get_Data then renders an empty sprite instead.
    return picture ? Texture::createFromSharedImage(picture, Hand_Off_File) : nullptr;
}

// Draws `source` into a picture of `size` and caches it under `key` (a
// texture already there is kept, so a replay shows the same car).
Texture* renderSkin(Sprite& source, Size size, const std::string& key)
{
    TextureCache& cache = TextureCache::instance();
    // The key alone decides: on a hit, neither the source nor the size is looked at, so a changed
    // picture needs its old entry removed first.
    if (Texture* cached = cache.textureForKey(key)) return cached;
    auto render = RenderTexture::create(int(size.width), int(size.height));
    // Cleared to transparent, so that only the drawn part shows over the track.
    render->beginWithClear({0, 0, 0, 0});
    render->visit(&source);
    render->end();
    RefPtr<Image> image = render->readImage();
    return image ? cache.addImage(*image, key) : nullptr;
}

// A tyre's skin is a picture of the tyre alone, centred (the wheel turns about
// its centre): a window-sized one would hold 3 MiB of nothing, twice, and be
// filled every frame. Even sides with a pixel of margin keep the tyre on the
// same pixel grid as in the window.
Texture* renderTyreSkin(Sprite& source, const std::string& key)
{
    // The bounding box includes the sprite's scale, so the skin is as large as the tyre appears on
    // screen.
    const Size box = source.getBoundingBox().size;
    // Half the side is rounded up, doubled, and 2 added: 75.3 gives 2 * 38 + 2 = 78, and 76 gives
    // 78 too.
    auto even = [](float side) { return float(2 * int(std::ceil(side / 2)) + 2); };
    const Size size(even(box.width), even(box.height));
    const Vec2 shown = source.getPosition();
    // The source is moved to the middle of the small picture for the drawing only, then put back
    // where it was shown.
    source.setPosition(size.width / 2, size.height / 2);
    Texture* skin = renderSkin(source, size, key);
    source.setPosition(shown);
    return skin;
}

// A missing texture still yields a sprite, so Build can call getTexture() on a skin without
// testing the pointer first.
RefPtr<Sprite> skinSprite(Texture* texture)
{
    return texture != nullptr ? Sprite::createWithTexture(texture) : Sprite::create();
}

} // namespace

const tables::Race_Wheels& Race_Car::Geometry(int car)
{
    assert(car >= 1 && car <= 10);
    // With asserts compiled out, a number outside 1 to 10 falls back to the first car's row rather
    // than reading past the table.
    return tables::Race_Car_Wheels[car >= 1 && car <= 10 ? car - 1 : 0];
}

double Race_Car::Extra_Strut_D(int car)
{
    return car >= 1 && car <= 10 ? tables::Race_Extra_Strut_D[car - 1] : 0;
}

void Race_Car::Get_Data(Layer& layer, Size win)
{
    // The mean of both window scales keeps the tyre round: 1024 x 768 gives 0.6, 2048 x 1536 gives
    // 1.2.
    const float tyreScale = (win.width / 1024 + win.height / 768) / 2 * 0.6f;
    RefPtr<Sprite>* skins[2] = {&Front_Tyre_Skin, &Rear_Tyre_Skin};
    Sprite** sources[2] = {&Front_Tyre_Source, &Rear_Tyre_Source};
    const int tags[2] = {Tyre1_Race_Tag, Tyre2_Race_Tag};
    const char* keys[2] = {Front_Tyre_Key, Rear_Tyre_Key};
    for (int i = 0; i < 2; ++i) {
        auto source = Sprite::create(tables::Tyre_Picture(tags[i]));
        source->setPosition(win.width / 2, win.height / 2);
        source->setScale(tyreScale);
        // At -1 the source tyres lie behind the background, which is added at 0.
        layer.addChild(source.get(), -1);
        *sources[i] = source.get();
        *skins[i] = skinSprite(renderTyreSkin(*source, keys[i]));
    }

    TextureCache& cache = TextureCache::instance();
    Texture* carTexture = cache.textureForKey(Car_Skin_Key);
    if (carTexture == nullptr) {
        RefPtr<Texture> handOff = handOffTexture();
        auto source = handOff ? Sprite::createWithTexture(handOff.get()) : Sprite::create();
        // In a 1024-wide window this is 272 points left of the middle, and the skin keeps that
        // shift when Build centres it on the body.
        source->setPosition(240 * win.width / 1024, win.height / 2);
        layer.addChild(source.get(), 0);
        carTexture = renderSkin(*source, win, Car_Skin_Key);
        // The source served only for the rendering; left in the layer, it would show as a second
        // car that doesn't move.
        source->removeFromParent();
    }
    Car_Skin = skinSprite(carTexture);
}

b2Body* Race_Car::Add_Strut(const std::shared_ptr<b2World>& world, Vec2 at, double d, bool front,
                            b2PrismaticJoint** joint)
{
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(at.x, at.y);
    // Box2D keeps a whole island awake while one of its bodies may not sleep, so the struts keep
    // what is jointed to them awake.
    def.allowSleep = false;
    b2Body* strut = world->CreateBody(&def);
    m_struts[size_t(m_strutCount++)] = PhysicsBody(strut, world);

    b2PolygonShape box;
    const float side = front ? 1.0f : -1.0f;
    // The body's origin stays at the car's start; only the box is shifted 2.5 m forward or back
    // and turned 60 degrees, mirrored by side. The lower end points outwards, towards the wheel.
    box.SetAsBox(1.25f * m_scaleX, 0.3125f * m_scaleY, b2Vec2(side * 2.5f * m_scaleX, float(d) * m_scaleY),
                 float(-side * kStrutTurn));
    const b2FixtureDef fixture = carFixture(&box);
    strut->CreateFixture(&fixture);

    b2PrismaticJointDef jd;
    // The axis is the unit vector along the strut's long side, so it must change together with
    // kStrutTurn.
    jd.Initialize(Car_Body, strut, strut->GetWorldCenter(),
                  front ? b2Vec2(-0.5f, 0.8660254f) : b2Vec2(0.5f, 0.8660254f));
    jd.enableLimit = true;
    // Equal limits leave no travel, and a prismatic joint also blocks rotation, so the strut is
    // held fixed to the body. The motor below has no force and adds nothing.
    jd.lowerTranslation = 0;
    jd.upperTranslation = 0;
    jd.enableMotor = true;
    jd.maxMotorForce = 0;
    jd.motorSpeed = 0;
    jd.collideConnected = false;
    *joint = static_cast<b2PrismaticJoint*>(world->CreateJoint(&jd));
    return strut;
}

void Race_Car::Build(Layer& layer, const std::shared_ptr<b2World>& world, Size win, int car)
{
    m_scaleX = win.width / 1024;
    m_scaleY = win.height / 768;
    const float sx = m_scaleX, sy = m_scaleY;

    // 1. The end walls at 0 and 1081 m.
    const float wallX[2] = {0, 1081 * sx};
    // At 32 points a metre the right wall stands at 34592 design points, just past the 34400 where
    // Update2 stops moving the buttons.
    for (int i = 0; i < 2; ++i) {
        b2BodyDef def;
        def.position.Set(wallX[i], 12 * sy);
        b2Body* wall = world->CreateBody(&def);
        b2PolygonShape box;
        // SetAsBox takes half sizes: the wall is 0.6 m thick and reaches 1024 m up and down from
        // its centre.
        box.SetAsBox(0.3f * sx, 1024 * sy);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.friction = 1.0f;
        fixture.restitution = 0;
        fixture.density = 0;
        wall->CreateFixture(&fixture);
        wall->SetEnabled(true);
        auto sprite = PhysicsSprite::createWithTexture(nullptr);
        sprite->setBody(wall, world);
        layer.addChild(sprite.get(), kCarZ);
        End_Wall_Sprites[size_t(i)] = sprite.get();
    }

    // 2. The body.
    const b2Vec2 start(16 * sx, 12 * sy);
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        // 16 m and 12 m are 512 and 384 points, the middle of a 1024 x 768 view, so the race
        // starts with the layer unscrolled.
        def.position = start;
        def.angle = 0;
        Car_Body = world->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(4.375f * sx, 1.25f * sy);
        const b2FixtureDef fixture = carFixture(&box);
        Car_Body->CreateFixture(&fixture);
        auto sprite = PhysicsSprite::createWithTexture(Car_Skin->getTexture());
        sprite->setBody(Car_Body, world);
        layer.addChild(sprite.get(), kCarZ);
        Car_Body_Sprite = sprite.get();
    }

    // 3. The smoke, from the exhaust at the back, each puff turned a little.
    const float smokeScale = (sx + sy) / 2 * 0.15f;
    std::vector<std::string> frames;
    for (int i = 1; i <= Smoke_Count; ++i)
        frames.push_back("Smoke_Animation" + std::to_string(i) + ".png");
    // Counted from 1 to match the picture names, so the arrays below need Smoke_Count + 1 places
    // and place 0 stays unset.
    for (int i = 1; i <= Smoke_Count; ++i) {
        auto smoke = Sprite::create("Smoke_Animation1.png");
        smoke->setPosition(380 * sx, 354 * sy);
        smoke->setScale(smokeScale);
        // The anchor is the middle of the right edge, so a puff trails to the left and turns about
        // the exhaust point.
        smoke->setAnchorPoint(Vec2(1, 0.5f));
        const uint32_t random = engine::Random::next32();
        // Odd puffs get 345 to 360 degrees and even ones 1 to 20, which fans them to both sides of
        // level.
        smoke->setRotation(i % 2 == 1 ? 345.0f + float(random & 15u) : 1.0f + float(random % 20u));
        // Each puff gets its own frame time, from 0.03 to 0.06 s, so that they don't pulse in
        // step.
        const float delay = 0.06f - 0.03f * float(engine::Random::nextUnit());
        auto animation = Animation::create(frames, delay);
        auto animate = Animate::create(animation.get());
        auto forever = RepeatForever::create(animate.get());
        smoke->runAction(forever.get());
        Car_Body_Sprite->addChild(smoke.get());
        Smoke_Particle[size_t(i)] = smoke.get();
        Object_Animation[size_t(i)] = animation.get();
        Objects_animate[size_t(i)] = animate.get();
    }

    // 4, 5. The struts: for cars 3 and 4 an extra pair first, for weight.
    const tables::Race_Wheels& g = Geometry(car);
    const Vec2 at(start.x, start.y);
    if (const double extra = Extra_Strut_D(car); extra != kNoStrutOffset) {
        // Nothing hangs on the extra pair, so its joints need no handle; the wheels go on the main
        // struts made next.
        b2PrismaticJoint* ignored = nullptr;
        Add_Strut(world, at, extra, true, &ignored);
        Add_Strut(world, at, extra, false, &ignored);
    }
    Front_Strut = Add_Strut(world, at, g.d, true, &Front_Strut_Joint);
    Rear_Strut = Add_Strut(world, at, g.d, false, &Rear_Strut_Joint);

    // 6. The wheels below the struts' ends.
    const float radius = 60 * sx / PTM;
    // Centres of mass, not positions: every strut's position is the car's start, and only the
    // centre shows where its box lies.
    const b2Vec2 frontStrut = Front_Strut->GetWorldCenter(), rearStrut = Rear_Strut->GetWorldCenter();
    const b2Vec2 wheelAt[2] = {
        {frontStrut.x + float(g.f) * sx, frontStrut.y - float(kWheelDrop) * sy},
        {rearStrut.x - float(g.r) * sx, rearStrut.y - float(kWheelDrop) * sy},
    };
    b2Body** wheels[2] = {&Front_Wheel, &Rear_Wheel};
    PhysicsSprite** wheelSprites[2] = {&Front_Wheel_Sprite, &Rear_Wheel_Sprite};
    Sprite* skins[2] = {Front_Tyre_Skin.get(), Rear_Tyre_Skin.get()};
    for (int i = 0; i < 2; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = wheelAt[i];
        b2Body* wheel = world->CreateBody(&def);
        b2CircleShape circle;
        // 60 points are 1.875 m at full scale.
        circle.m_radius = radius;
        const b2FixtureDef fixture = carFixture(&circle);
        wheel->CreateFixture(&fixture);
        auto sprite = PhysicsSprite::createWithTexture(skins[i]->getTexture());
        sprite->setBody(wheel, world);
        layer.addChild(sprite.get(), kCarZ);
        *wheels[i] = wheel;
        *wheelSprites[i] = sprite.get();
    }

    // 7. A motor at each wheel's centre.
    b2Body* struts[2] = {Front_Strut, Rear_Strut};
    b2RevoluteJoint** motors[2] = {&Front_Wheel_Motor, &Rear_Wheel_Motor};
    for (int i = 0; i < 2; ++i) {
        b2RevoluteJointDef jd;
        // Anchored at the wheel's own centre, so the wheel spins in place. The strut is body A and
        // the wheel body B, which Set_Motors relies on when it wakes the wheel.
        jd.Initialize(struts[i], *wheels[i], (*wheels[i])->GetWorldCenter());
        jd.enableMotor = true;
        jd.motorSpeed = 0;
        // Without torque the wheels roll freely until the first Set_Motors call.
        jd.maxMotorTorque = 0;
        jd.enableLimit = false;
        jd.collideConnected = false;
        *motors[i] = static_cast<b2RevoluteJoint*>(world->CreateJoint(&jd));
    }
}

// Both wheels get the same order. Negative speed turns them clockwise and drives the car right,
// towards the finish. The torque caps how hard a motor works to reach its speed, so speed 0
// brakes: firmly with 500, as a light drag with 20.
void Race_Car::Set_Motors(float speed, float maxTorque)
{
    for (b2RevoluteJoint* motor : {Front_Wheel_Motor, Rear_Wheel_Motor}) {
        if (motor == nullptr) continue;
        motor->SetMotorSpeed(speed);
        motor->SetMaxMotorTorque(maxTorque);
        // A car at rest is asleep and would not feel its motors.
        motor->GetBodyB()->SetAwake(true);
    }
}
