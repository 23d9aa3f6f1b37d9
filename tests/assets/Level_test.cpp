// The race level document: it parses as a Tiled map, carries the world
// boundaries, its ground runs without gaps from the left end wall to past the
// right one, and the race car (built as the race builds it) settles on it at
// the start and can be driven to the finish with the accelerator alone.
#include <box2d/box2d.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using nlohmann::json;

// The document measures in points with y growing downwards, Box2D in metres with y growing
// upwards. Each crossing divides by this and, for heights, first subtracts y from the map height.
// The start at 16 m is thus x 512.
constexpr double kPtm = 32;

// The two pointers aim at objects inside doc, so a copy of a Level would still point into the
// document it was copied from. Moving one is fine, because the json arrays keep their storage. A
// pointer stays null when the document has no object of that type.
struct Level {
    json doc;
    double mapHeight = 0;
    std::vector<b2Vec2> chain; // metres, in document order
    const json* boundaries = nullptr;
    const json* buffer = nullptr;
};

// Tiled keeps custom properties as an array of name, type and value objects, so the name has to be
// searched for; the first match wins. An object without the array, or without the name, gives the
// fallback, while a value that is not a number throws.
double property(const json& obj, const std::string& name, double fallback)
{
    for (const json& p : obj.value("properties", json::array()))
        if (p.at("name") == name) return p.at("value").get<double>();
    return fallback;
}

Level loadLevel()
{
    Level level;
    std::ifstream in(std::string(GARAGE_TEST_ASSETS) + "/Brashwheel_Level.plhs");
    // An ASSERT cannot be used in a function that returns a value. After this failure is recorded,
    // the parse of the unreadable stream throws and ends the calling test.
    EXPECT_TRUE(in.good());
    level.doc = json::parse(in);
    level.mapHeight = level.doc.at("height").get<double>() * level.doc.at("tileheight").get<double>();
    for (const json& layer : level.doc.at("layers")) {
        for (const json& obj : layer.at("objects")) {
            // Polyline points are relative to their object, so its origin is added before the
            // flip. In a map 1000 points high, an object at y 700 with a point at y 50 gives (1000
            // - 750) / 32 = 7.8125 m. Several ground objects would be joined into one chain in
            // document order, so each must carry on where the one before it ended.
            if (obj.value("type", "") == "ground" && obj.contains("polyline")) {
                const double ox = obj.at("x"), oy = obj.at("y");
                for (const json& p : obj.at("polyline"))
                    level.chain.push_back(
                        b2Vec2(float((ox + p.at("x").get<double>()) / kPtm),
                               float((level.mapHeight - (oy + p.at("y").get<double>())) / kPtm)));
            }
            // The last object of a type wins. The addresses hold because doc is not changed after
            // the parse.
            if (obj.value("type", "") == "boundaries") level.boundaries = &obj;
            if (obj.value("type", "") == "buffer") level.buffer = &obj;
        }
    }
    return level;
}

// The document is parsed on the first call and shared by all the tests and races here. If loading
// throws, nothing is stored and the next call tries again.
const Level& level()
{
    static const Level l = loadLevel();
    return l;
}

TEST(Level, IsATiledMapWithObjectLayers)
{
    const json& d = level().doc;
    EXPECT_EQ(d.at("type"), "map");
    EXPECT_EQ(d.at("orientation"), "orthogonal");
    ASSERT_FALSE(d.at("layers").empty());
    for (const json& layer : d.at("layers")) {
        EXPECT_EQ(layer.at("type"), "objectgroup");
        for (const json& obj : layer.at("objects")) {
            EXPECT_TRUE(obj.contains("id") && obj.contains("x") && obj.contains("y"));
            if (obj.contains("properties")) {
                for (const json& p : obj.at("properties"))
                    EXPECT_TRUE(p.contains("name") && p.contains("type") && p.contains("value"));
            }
        }
    }
}

TEST(Level, HasWorldBoundariesAroundTheWholeTrack)
{
    ASSERT_NE(level().boundaries, nullptr);
    const json& b = *level().boundaries;
    EXPECT_LE(b.at("x").get<double>(), 0);
    // 34592 points are 1081 m, the place where Race puts the right end wall.
    EXPECT_GE(b.at("x").get<double>() + b.at("width").get<double>(), 34592);
    // The bottom edge lies below the ground everywhere, the top well above the view.
    const double bottom = level().mapHeight - (b.at("y").get<double>() + b.at("height").get<double>());
    const double top = level().mapHeight - b.at("y").get<double>();
    EXPECT_LE(bottom, 0);
    EXPECT_GE(top, 768);
}

TEST(Level, GroundIsContinuousFromStartToPastTheEndWall)
{
    const auto& c = level().chain;
    // The ends are read below, and Race extends the chain from its two outermost pairs, so fewer
    // than two vertices cannot be used.
    ASSERT_GE(c.size(), 2u);
    // Listed right to left so that the solid side of the one-sided chain faces up.
    for (size_t i = 1; i < c.size(); ++i)
        ASSERT_LT(c[i].x, c[i - 1].x) << "at vertex " << i;
    EXPECT_LE(c.back().x * kPtm, 0);
    EXPECT_GE(c.front().x * kPtm, 34592);
    // A wheel's diameter in points: Race gives it a radius of 60 / 32 m. No segment may be wider
    // than that.
    const double wheel = 120;
    for (size_t i = 1; i < c.size(); ++i)
        EXPECT_LE((c[i - 1].x - c[i].x) * kPtm, wheel);
    // Inside the view and below the top of the screen, with slopes a car can climb.
    for (size_t i = 1; i < c.size(); ++i) {
        EXPECT_GT(c[i].y * kPtm, 40);
        EXPECT_LT(c[i].y * kPtm, 520);
        // Vertex i - 1 is the right end, so a positive slope is a climb in the driving direction.
        // The x difference is positive by the order checked above, which keeps the angle within 90
        // degrees either way. A rise of 32 points over 100 is 17.7 degrees and passes; 33 over 100
        // is 18.3 and fails.
        const double slope = std::atan2(c[i - 1].y - c[i].y, c[i - 1].x - c[i].x) * 180 / M_PI;
        EXPECT_LT(std::fabs(slope), 18.0) << "at x " << c[i].x * kPtm;
    }
}

TEST(Level, GroundLiesBelowTheWheelsAtTheStart)
{
    // The car's wheels touch y 261 points at x 424 and 605.
    for (double x : {424.0, 605.0}) {
        const auto& c = level().chain;
        for (size_t i = 1; i < c.size(); ++i) {
            // Here c[i] is the left end of the segment and c[i - 1] the right one. An x exactly on
            // a vertex matches both neighbours, which give the same height.
            if (c[i].x * kPtm <= x && c[i - 1].x * kPtm >= x) {
                // Linear interpolation along the segment. With ends at x 400, height 200 and x
                // 500, height 220, the wheel at 424 has t = 0.24 and ground at 204.8.
                const double t = (x / kPtm - c[i].x) / (c[i - 1].x - c[i].x);
                const double y = (c[i].y + t * (c[i - 1].y - c[i].y)) * kPtm;
                EXPECT_LE(y, 261);
                EXPECT_GE(y, 150) << "the car would drop a long way";
            }
        }
    }
}

// A reversing car's spinning wheel climbs anything that grips; the buffer in
// front of the left end wall does not grip, and no car gets over it.
TEST(Level, ASmoothBufferStandsInFrontOfTheLeftWall)
{
    ASSERT_NE(level().buffer, nullptr);
    const json& b = *level().buffer;
    const double x = b.at("x"), w = b.at("width");
    const double top = level().mapHeight - b.at("y").get<double>(),
                 bottom = top - b.at("height").get<double>();
    // The end wall in Race is centred on x 0 with a half width of 0.3 m, so its face is at 0.3 *
    // 32 = 9.6 points.
    EXPECT_NEAR(x, 9.6, 1) << "against the wall's face";
    // The rear wheel of car 1 is centred near 424 with a radius of 60, so its edge is near 364.
    // The limit of 334 leaves another 30 points.
    EXPECT_LT(x + w, 424 - 90) << "clear of the car at the start";
    EXPECT_LT(bottom, 200) << "into the ground";
    EXPECT_GT(top, 560) << "above a car stood on its tail";
    // The fallback is 1 so that a buffer without the property fails. Box2D mixes two frictions as
    // the root of their product, so a zero here gives no grip whatever the wheel has.
    EXPECT_EQ(property(b, "friction", 1), 0);
}

TEST(Level, PicturesOfObjectsAreNamed)
{
    for (const json& layer : level().doc.at("layers"))
        for (const json& obj : layer.at("objects"))
            if (obj.contains("properties")) {
                for (const json& p : obj.at("properties"))
                    if (p.at("name") == "picture") {
                        // The value is a file name relative to the asset folder. Only opening is
                        // tried here, not decoding.
                        const std::string file =
                            std::string(GARAGE_TEST_ASSETS) + "/" + p.at("value").get<std::string>();
                        EXPECT_TRUE(std::ifstream(file).good()) << file;
                    }
            }
}

// ------------------------------------------------------------------ driving

struct CarGeometry {
    // Metres: d is the height of the strut pair's centre relative to the car body's, f how far the
    // front wheel sits ahead of the front strut's centre, and r how far the rear wheel sits behind
    // the rear one's.
    double d, f, r;
    // The height of a second strut pair, read only when extra is true.
    double extraD;
    bool extra;
};
CarGeometry carGeometry(int car)
{
    // d1 lies 0.3125 m, or 10 points, above d0.
    const double d0 = -0.19811706131736295, d1 = 0.11438293868263705;
    // Cars 1 and 10 of the suites below have no case of their own and take the default.
    switch (car) {
    case 2:
        return {d0, 0.546875, 0.78125, 0, false};
    case 3:
        return {d0, 0.390625, 0.234375, d1, true};
    case 4:
        return {d0, 0.390625, 0.234375, -0.04186706131736295, true};
    case 5:
        return {d0, 0.546875, 1.015625, 0, false};
    case 6:
        return {d1, 0.546875, 1.328125, 0, false};
    case 7:
        return {d0, 0.546875, 1.328125, 0, false};
    case 8:
    case 9:
        return {d0, 0.390625, 0.546875, 0, false};
    default:
        return {d0, 0.390625, 0.234375, 0, false};
    }
}

// The world owns the bodies and joints, so the raw pointers are never deleted and die with it. It
// is declared first because the constructor builds everything else inside it.
struct Race {
    b2World world{b2Vec2(0, -30)};
    b2Body* body = nullptr;
    b2RevoluteJoint* motors[2] = {nullptr, nullptr};

    // The order matters: a joint needs both its bodies, and the wheels are placed from the centres
    // of struts that already have their shape.
    explicit Race(int car)
    {
        world.SetContinuousPhysics(true);
        world.SetAllowSleeping(true);
        const Level& lv = level();
        {
            b2BodyDef def;
            b2Body* ground = world.CreateBody(&def);
            const auto& c = lv.chain;
            b2ChainShape chain;
            // A one-sided chain needs a ghost vertex beyond each end to collide smoothly there.
            // Both carry the end segment straight on: c[0] = (10, 5) and c[1] = (8, 4) give (12,
            // 6).
            const b2Vec2 prev = c[0] + (c[0] - c[1]);
            const b2Vec2 next = c.back() + (c.back() - c[c.size() - 2]);
            chain.CreateChain(c.data(), int(c.size()), prev, next);
            b2FixtureDef fd;
            fd.shape = &chain;
            fd.friction = 1.0f;
            // Box2D clones the shape, so this local chain and the shapes below may go out of
            // scope.
            ground->CreateFixture(&fd);
            // The boundaries' edges and the end walls.
            const json& b = *lv.boundaries;
            const float x0 = float(b.at("x").get<double>() / kPtm),
                        x1 = float((b.at("x").get<double>() + b.at("width").get<double>()) / kPtm);
            const float y1 = float((lv.mapHeight - b.at("y").get<double>()) / kPtm);
            const float y0 =
                float((lv.mapHeight - b.at("y").get<double>() - b.at("height").get<double>()) / kPtm);
            const b2Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            // The modulo closes the frame by joining corner 3 to corner 0. The edges are
            // two-sided, so they stop a car whichever way the corners run.
            for (int i = 0; i < 4; ++i) {
                b2EdgeShape e;
                e.SetTwoSided(corners[i], corners[(i + 1) % 4]);
                ground->CreateFixture(&e, 0);
            }
            if (lv.buffer) {
                const json& o = *lv.buffer;
                // The document gives the top left corner and full sizes; SetAsBox wants half sizes
                // and the centre. Half the width is added to x, and half the height is taken off
                // after the flip.
                const double w = o.at("width"), h = o.at("height");
                b2PolygonShape box;
                box.SetAsBox(float(w / 2 / kPtm), float(h / 2 / kPtm),
                             b2Vec2(float((o.at("x").get<double>() + w / 2) / kPtm),
                                    float((lv.mapHeight - o.at("y").get<double>() - h / 2) / kPtm)),
                             0);
                b2FixtureDef smooth;
                smooth.shape = &box;
                smooth.friction = float(property(o, "friction", 0.2));
                ground->CreateFixture(&smooth);
            }
            for (float wx : {0.0f, 1081.0f}) {
                b2PolygonShape wall;
                wall.SetAsBox(0.3f, 1024.0f, b2Vec2(wx, 12), 0);
                ground->CreateFixture(&wall, 0);
            }
        }
        // Parts that share a negative group never collide with each other, so the body, struts and
        // wheels may overlap and still hit the ground, which has no group. The density gives each
        // part its mass.
        auto fixture = [](b2Body* on, const b2Shape& shape) {
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.friction = 0.5f;
            fd.density = 0.3f;
            fd.filter.groupIndex = -1;
            on->CreateFixture(&fd);
        };
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(16, 12);
        body = world.CreateBody(&bd);
        b2PolygonShape box;
        box.SetAsBox(4.375f, 1.25f);
        fixture(body, box);

        const CarGeometry geo = carGeometry(car);
        // Builds a front strut (side 0) and a rear one, each leaning 60 degrees, and hands both
        // back through the pointers.
        auto strutPair = [&](double d, b2Body** front, b2Body** rear) {
            for (int side = 0; side < 2; ++side) {
                b2BodyDef sd;
                sd.type = b2_dynamicBody;
                sd.position.Set(16, 12);
                // Jointed bodies fall asleep only as a group, so struts that may not sleep keep
                // the whole car awake.
                sd.allowSleep = false;
                b2Body* s = world.CreateBody(&sd);
                b2PolygonShape strut;
                strut.SetAsBox(1.25f, 0.3125f, b2Vec2(side == 0 ? 2.5f : -2.5f, float(d)),
                               side == 0 ? -1.0471976f : 1.0471976f);
                // The strut's body has its origin at the car's centre and the offset is in the
                // shape. Only once the fixture exists does GetWorldCenter give the strut's own
                // centre, used for the joint here and for the wheels later.
                fixture(s, strut);
                b2PrismaticJointDef pj;
                pj.Initialize(body, s, s->GetWorldCenter(),
                              side == 0 ? b2Vec2(-0.5f, 0.8660254f) : b2Vec2(0.5f, 0.8660254f));
                pj.enableLimit = true;
                // Equal limits leave no travel along the strut, and a motor without force adds
                // nothing, so the strut holds as if fixed to the body.
                pj.lowerTranslation = pj.upperTranslation = 0;
                pj.enableMotor = true;
                pj.maxMotorForce = 0;
                pj.motorSpeed = 0;
                world.CreateJoint(&pj);
                (side == 0 ? *front : *rear) = s;
            }
        };
        b2Body* front = nullptr;
        b2Body* rear = nullptr;
        // The second pair only adds weight and shape to the car; its pointers are dropped and the
        // wheels hang on the main pair.
        if (geo.extra) {
            b2Body* a;
            b2Body* b;
            strutPair(geo.extraD, &a, &b);
        }
        strutPair(geo.d, &front, &rear);
        const b2Vec2 fc = front->GetWorldCenter(), rc = rear->GetWorldCenter();
        // For car 1 the front wheel is at 18.5 + 0.390625 m, or 604.5 points, and the rear at 13.5
        // - 0.234375 m, or 424.5. Both reach down to 12 - 0.198 - 1.759 - 1.875 = 8.168 m, or 261
        // points, the figures used in the test of the ground at the start.
        const b2Vec2 wheelAt[2] = {{fc.x + float(geo.f), fc.y - 1.759114101437141f},
                                   {rc.x - float(geo.r), rc.y - 1.759114101437141f}};
        for (int i = 0; i < 2; ++i) {
            b2BodyDef wd;
            wd.type = b2_dynamicBody;
            wd.position = wheelAt[i];
            b2Body* wheel = world.CreateBody(&wd);
            b2CircleShape circle;
            circle.m_radius = 60.0f / 32.0f;
            fixture(wheel, circle);
            b2RevoluteJointDef rj;
            rj.Initialize(i == 0 ? front : rear, wheel, wheel->GetWorldCenter());
            rj.enableMotor = true;
            rj.motorSpeed = 0;
            // Without torque the wheels roll freely until pedal is called.
            rj.maxMotorTorque = 0;
            motors[i] = static_cast<b2RevoluteJoint*>(world.CreateJoint(&rj));
        }
    }

    // Drives both wheels, and the setting lasts until the next call. A negative speed turns them
    // clockwise, which moves the car right. Speed 0 with a little torque is a gentle brake.
    void pedal(float speed, float torque)
    {
        for (b2RevoluteJoint* m : motors) {
            m->SetMotorSpeed(speed);
            m->SetMaxMotorTorque(torque);
        }
    }
    // The step is fixed, so 60 calls are one second and the tests can count time in frames.
    void step() { world.Step(1.0f / 60.0f, 12, 3); }
    double x() const { return body->GetPosition().x * kPtm; }
    double angle() const { return body->GetAngle() * 180 / M_PI; }
    // The body's angle does not wrap at a full turn. Tipping over backwards counts from beyond 200
    // degrees, forwards between -170 and -200, so the loops must ask after each step, while the
    // angle is in that band.
    bool down() const
    {
        const double r = angle();
        return r > 200 || (r > -200 && r < -170);
    }
};

TEST(Level, CarSettlesOnTheGroundAtTheStart)
{
    Race race(1);
    for (int i = 0; i < 180; ++i)
        race.step();
    EXPECT_NEAR(race.x(), 512, 40);
    EXPECT_GT(race.body->GetPosition().y * kPtm, 200);
    EXPECT_LT(std::fabs(race.angle()), 10);
}

// A child keeps the accelerator pressed: every car reaches the finish upright.
class DriveToFinish : public ::testing::TestWithParam<int>
{
};

TEST_P(DriveToFinish, WithTheAcceleratorAlone)
{
    Race race(GetParam());
    race.pedal(-314.15927f, 300);
    int frames = 0;
    // Three minutes of simulated time, so a stuck car ends the loop. The finish at 33000 lies 1592
    // points before the right end wall.
    const int limit = 60 * 180;
    while (race.x() <= 33000 && frames < limit && !race.down()) {
        race.step();
        ++frames;
    }
    // The loop has three ways out; these two checks tell a rolled car from a stuck one.
    EXPECT_FALSE(race.down()) << "rolled over at x " << race.x();
    EXPECT_GT(race.x(), 33000) << "stuck at x " << race.x() << " after " << frames / 60.0 << " s";
    RecordProperty("seconds", std::to_string(frames / 60.0));
}

// The upper end is excluded, so this runs cars 1 to 10.
INSTANTIATE_TEST_SUITE_P(Cars, DriveToFinish, ::testing::Range(1, 11));

} // namespace

namespace
{

// A child lets go of the pedal now and then: pressing again, from a crawl or on
// a slope, must not tip the car over either.
struct Rhythm {
    // Seconds with the pedal down, then seconds with it up.
    double on, off;
};
class StopAndGo : public ::testing::TestWithParam<std::tuple<int, Rhythm>>
{
};

TEST_P(StopAndGo, ReachesTheFinish)
{
    const auto [car, rhythm] = GetParam();
    Race race(car);
    int frame = 0;
    for (; frame < 60 * 240 && race.x() <= 33000 && !race.down(); ++frame) {
        // The cycle starts pressed. With 0.5 on and 0.5 off, frame 45 is at 0.75 s and released,
        // and frame 60 wraps to 0 and is pressed again.
        const double phase = std::fmod(frame / 60.0, rhythm.on + rhythm.off);
        if (phase < rhythm.on)
            race.pedal(-314.15927f, 300);
        else
            race.pedal(0, 20);
        race.step();
    }
    EXPECT_FALSE(race.down()) << "rolled over at x " << race.x();
    EXPECT_GT(race.x(), 33000);
}

// Four cars times two rhythms make eight runs.
INSTANTIATE_TEST_SUITE_P(Cars, StopAndGo,
                         ::testing::Combine(::testing::Values(1, 3, 6, 9),
                                            ::testing::Values(Rhythm{0.5, 0.5}, Rhythm{2.0, 1.5})));

} // namespace
