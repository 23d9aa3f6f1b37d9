/*
 * Checks how a Tiled JSON level becomes sprites in a layer and bodies in a Box2D world, and how
 * damaged levels are refused. Small helpers assemble the JSON text, the fixture writes it with a
 * few pictures into a temporary asset folder, and a LevelLoader reads it by name before
 * addObjectsToWorld and createPhysicBoundaries build from it. Expected places are worked out by
 * hand: documents measure y downwards from the top, the game upwards from the bottom. A table of
 * damaged documents runs through two parametrised tests, and the last test loads the generated
 * level. File paths, textures and the director are process-wide, so they are put back after use.
 */
#include "levelkit/LevelLoader.hpp"

#include "levelkit/LevelDocument.hpp"

#include "engine/base/Log.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"

#include <box2d/box2d.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace engine;
using levelkit::LevelLoader;
using ::testing::HasSubstr;

namespace
{

// Game points per Box2D metre: a box of 64 x 32 points is a body of 2 x 1 metres.
constexpr float kPtm = 32;

// ------------------------------------------------------------ documents

// Tiled's property list from names and values (values as JSON text).
std::string props(std::initializer_list<std::pair<const char*, std::string>> list)
{
    std::string s;
    for (const auto& [name, value] : list) {
        // The type is told from the JSON text itself: a leading quote means string, true or false
        // means bool, anything else float. So text values carry their own quotes, as in
        // "\"static\"", and a value must not be empty.
        const char* type = value[0] == '"'                         ? "string"
                           : (value == "true" || value == "false") ? "bool"
                                                                   : "float";
        s += std::string(s.empty() ? "" : ",") + R"({"name":")" + name + R"(","type":")" + type +
             R"(","value":)" + value + "}";
    }
    return "[" + s + "]";
}

// The fields are pasted in as raw JSON between commas, so they must be one or more whole members
// with no comma at either end. That also lets a test pass broken values.
std::string object(int id, const std::string& name, const std::string& fields, const std::string& properties)
{
    return R"({"id":)" + std::to_string(id) + R"(,"name":")" + name + R"(",)" + fields + R"(,"properties":)" +
           properties + "}";
}

// Text given as extra stands directly before the objects member, so it must end with its own
// comma.
std::string objectLayer(const std::vector<std::string>& objects, const std::string& extra = "")
{
    std::string list;
    for (const std::string& o : objects)
        list += (list.empty() ? "" : ",") + o;
    return R"({"id":1,"name":"Things","type":"objectgroup",)" + extra + R"("objects":[)" + list + "]}";
}

// The map is 640 points high, both as 20 rows of 32 and as mapHeightPx. A document y therefore
// becomes 640 - y in the game: 200 from the top is 440 from the bottom.
std::string mapOf(const std::vector<std::string>& layers)
{
    std::string list;
    for (const std::string& l : layers)
        list += (list.empty() ? "" : ",") + l;
    return R"({"type":"map","orientation":"orthogonal","width":25,"height":20,"tilewidth":32,"tileheight":32,)"
           R"("properties":[{"name":"mapHeightPx","type":"float","value":640}],"layers":[)" +
           list + "]}";
}

// The points are relative to the object's own place, here (100, 100) in the document, which is
// (100, 540) in the game.
std::string polygon(const std::string& points) { return R"("x":100,"y":100,"polygon":)" + points; }
std::string polyline(const std::string& points) { return R"("x":100,"y":100,"polyline":)" + points; }
std::string pointList(size_t n)
{
    // Makes n points one apart on a level line: (0,0), (1,0), (2,0) and so on. As a polygon they
    // enclose no area, whatever n is.
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += (i ? "," : "") + std::string(R"({"x":)") + std::to_string(i) + R"(,"y":0})";
    return "[" + s + "]";
}
// The rectangle that gives the world's boundaries, as wide and high as the map. The strings at
// this level are initialised from top to bottom, so it has to stand before the documents built
// from it.
const std::string kWorld = object(20, "World", R"("x":0,"y":0,"width":800,"height":640)",
                                  props({{"worldBoundaries", "true"}, {"friction", "0.5"}}));

// ------------------------------------------------------------ fixture

class LevelLoaderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // An array, not a pointer to a literal, because mkdtemp writes the chosen name into it.
        char tmpl[] = "/tmp/levelkit-test-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        // The loader opens files by bare name, so the asset root must point at this folder before
        // a test makes one.
        FileUtils::instance().setAssetRoot(m_dir);
        FileUtils::instance().setWritablePath(m_dir + "/writable");
        // The pictures differ in size from most objects that show them, so the tests can tell
        // scaling from plain placement: crate.png is 32 x 16 and its object in the small level 64
        // x 32.
        picture("crate.png", 32, 16);
        picture("wedge.png", 20, 20);
        picture("tree.png", 40, 80);
        m_layer = Layer::create();
    }
    void TearDown() override
    {
        // The layer goes first and lets go of its sprites, then the texture cache is emptied and
        // the director and file paths are reset. Left as they are, these shared objects would
        // carry this test's folder and pictures into the next one.
        m_layer = nullptr;
        TextureCache::instance().removeAllTextures();
        Director::reset();
        FileUtils::instance().resetToDefaults();
        std::filesystem::remove_all(m_dir);
    }

    void picture(const std::string& name, int w, int h)
    {
        ASSERT_TRUE(Image::create(w, h)->saveToFile(m_dir + "/" + name));
    }
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(m_dir + "/" + name, std::ios::binary) << text;
    }
    // Warnings and errors count as complaints; lines of lower levels are ignored.
    std::vector<const LogCapture::Line*> complaints() const
    {
        std::vector<const LogCapture::Line*> out;
        for (const LogCapture::Line& line : m_log.lines())
            if (line.level >= LogLevel::Warning) out.push_back(&line);
        return out;
    }
    // A body's user data holds the address of its sprite as an integer, so the sprite is found by
    // comparing addresses. Null means that no body carries it.
    b2Body* bodyCarrying(const Node* sprite) const
    {
        for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext())
            if (b->GetUserData().pointer == reinterpret_cast<uintptr_t>(sprite)) return b;
        return nullptr;
    }
    // Looks at the first fixture of a body alone and returns the first match in the world's list,
    // so it suits worlds with a single body of that shape.
    b2Body* bodyWith(b2Shape::Type type) const
    {
        for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext())
            if (b->GetFixtureList() && b->GetFixtureList()->GetType() == type) return b;
        return nullptr;
    }
    Sprite* spriteShowing(const std::string& picture) const
    {
        // The cast relies on nodes with a picture name being sprites; the picture names used here
        // are not empty.
        for (const RefPtr<Node>& child : m_layer->getChildren())
            if (child->textureFileName() == picture) return static_cast<Sprite*>(child.get());
        return nullptr;
    }

    std::string m_dir;
    // Captures from before SetUp until the fixture is gone, so complaints() covers the whole test.
    LogCapture m_log;
    // No test steps this world, so despite the gravity the bodies are still where the loader put
    // them when they are compared.
    std::shared_ptr<b2World> m_world = std::make_shared<b2World>(b2Vec2(0, -10));
    RefPtr<Layer> m_layer;
};

// Allows 0.01 points of difference, since places pass through metres as floats and back.
auto near(Vec2 p)
{
    using ::testing::Field;
    using ::testing::FloatNear;
    return ::testing::AllOf(Field(&Vec2::x, FloatNear(p.x, 0.01f)), Field(&Vec2::y, FloatNear(p.y, 0.01f)));
}

Vec2 points(b2Vec2 metres) { return {metres.x * kPtm, metres.y * kPtm}; }

// The fixture's outline in race points, world space.
std::vector<Vec2> outline(const b2Body* body)
{
    // Corners go through GetWorldPoint, so the result does not depend on where the loader put the
    // body's origin or how it split the turn. It reads the body's first fixture; shapes other than
    // polygons and chains give an empty list.
    std::vector<Vec2> out;
    const b2Shape* shape = body->GetFixtureList()->GetShape();
    if (shape->GetType() == b2Shape::e_polygon) {
        const auto* polygon = static_cast<const b2PolygonShape*>(shape);
        for (int i = 0; i < polygon->m_count; ++i)
            out.push_back(points(body->GetWorldPoint(polygon->m_vertices[i])));
    } else if (shape->GetType() == b2Shape::e_chain) {
        const auto* chain = static_cast<const b2ChainShape*>(shape);
        for (int i = 0; i < chain->m_count; ++i)
            out.push_back(points(body->GetWorldPoint(chain->m_vertices[i])));
    }
    return out;
}

// Where the race puts a body's picture each frame.
void expectPictureOnBody(const Sprite* sprite, b2Body* body)
{
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetUserData().pointer, reinterpret_cast<uintptr_t>(sprite));
    EXPECT_THAT(points(body->GetPosition()), near(sprite->getPosition()));
    // The signs differ because Box2D turns counterclockwise in radians and a node clockwise in
    // degrees: a body at -pi/2 belongs to a picture at 90.
    EXPECT_NEAR(-body->GetAngle() * 180 / b2_pi, sprite->getRotation(), 1e-3);
}

// ------------------------------------------------------------ a good document

const std::string kSmallLevel = mapOf({
    R"({"id":7,"name":"Tiles","type":"tilelayer","width":2,"height":1,"data":[0,0]})",
    objectLayer({
        // Turned a quarter clockwise about its top-left corner (100, 440 in game points).
        object(1, "Crate", R"("x":100,"y":200,"width":64,"height":32,"rotation":90,"visible":true)",
               props({{"picture", R"("crate.png")"},
                      {"bodyType", R"("static")"},
                      {"friction", "0.7"},
                      {"restitution", "0.25"},
                      {"density", "2"},
                      {"category", "2"},
                      {"mask", "5"},
                      {"group", "-1"},
                      {"zOrder", "3"}})),
        object(2, "Wedge", R"("x":300,"y":100,"polygon":[{"x":0,"y":0},{"x":64,"y":0},{"x":0,"y":-32}])",
               props({{"picture", R"("wedge.png")"}, {"bodyType", R"("dynamic")"}, {"density", "1.5"}})),
        object(3, "Ground", R"("x":0,"y":600,"polyline":[{"x":0,"y":0},{"x":200,"y":10},{"x":400,"y":0}])",
               props({{"bodyType", R"("static")"}, {"friction", "1"}})),
        object(4, "CarStart", R"("point":true,"x":50,"y":500)", props({{"bodyType", R"("none")"}})),
        kWorld,
    }),
    R"({"id":3,"name":"Scenery","type":"group","offsetx":10,"offsety":20,"opacity":0.5,"layers":[)" +
        objectLayer({object(5, "Tree", R"("x":500,"y":300,"width":40,"height":80,"visible":false)",
                            props({{"picture", R"("tree.png")"}, {"zOrder", "-2"}}))}) +
        "]}",
});

TEST_F(LevelLoaderTest, BuildsTheSpritesAndBodiesTheDocumentDescribes)
{
    write("level.json", kSmallLevel);
    LevelLoader loader("level.json");
    ASSERT_TRUE(loader.isLoaded());
    loader.addObjectsToWorld(m_world, m_layer.get());
    // The message after << is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(complaints().empty()) << complaints().front()->text;
    // Crate, Wedge and Tree have pictures; Crate, Wedge and Ground have bodies. CarStart has
    // neither, the tile layer adds nothing, and the World rectangle waits for
    // createPhysicBoundaries.
    EXPECT_EQ(loader.spriteCount(), 3u);
    EXPECT_EQ(loader.bodyCount(), 3u);
    EXPECT_EQ(m_layer->getChildren().size(), 3u);
    EXPECT_EQ(m_world->GetBodyCount(), 3);

    Sprite* crate = spriteShowing("crate.png");
    ASSERT_NE(crate, nullptr);
    // The top-left corner is at (100, 640 - 200) = (100, 440). Unturned, the centre lies 32 right
    // and 16 down of it; a quarter clockwise makes that 16 left and 32 down, so (84, 408).
    EXPECT_THAT(crate->getPosition(), near({84, 408}));
    EXPECT_FLOAT_EQ(crate->getRotation(), 90);
    EXPECT_FLOAT_EQ(crate->getScaleX(), 2);
    EXPECT_FLOAT_EQ(crate->getScaleY(), 2);
    EXPECT_EQ(crate->getZOrder(), 3);
    b2Body* crateBody = bodyCarrying(crate);
    expectPictureOnBody(crate, crateBody);
    EXPECT_EQ(crateBody->GetType(), b2_staticBody);
    // Sprite and body must agree on the turn, so the corners are checked as well: the 64-point
    // side now runs down from y 440 to 376 and the 32-point side left from x 100 to 68.
    EXPECT_THAT(outline(crateBody), ::testing::UnorderedElementsAre(near({100, 440}), near({100, 376}),
                                                                    near({68, 376}), near({68, 440})));
    const b2Fixture* f = crateBody->GetFixtureList();
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.7f);
    EXPECT_FLOAT_EQ(f->GetRestitution(), 0.25f);
    EXPECT_FLOAT_EQ(f->GetDensity(), 2);
    EXPECT_EQ(f->GetFilterData().categoryBits, 2);
    EXPECT_EQ(f->GetFilterData().maskBits, 5);
    EXPECT_EQ(f->GetFilterData().groupIndex, -1);

    // A polygon's picture covers the box around its points.
    Sprite* wedge = spriteShowing("wedge.png");
    ASSERT_NE(wedge, nullptr);
    // The object stands at (300, 540) in the game and its point at y -32 lies above it, at 572.
    // The box around the points is 300 to 364 by 540 to 572, with its middle at (332, 556).
    EXPECT_THAT(wedge->getPosition(), near({332, 556}));
    EXPECT_FLOAT_EQ(wedge->getScaleX(), 64.f / 20);
    EXPECT_FLOAT_EQ(wedge->getScaleY(), 32.f / 20);
    EXPECT_EQ(wedge->getZOrder(), 0);
    b2Body* wedgeBody = bodyCarrying(wedge);
    expectPictureOnBody(wedge, wedgeBody);
    EXPECT_EQ(wedgeBody->GetType(), b2_dynamicBody);
    EXPECT_THAT(outline(wedgeBody),
                ::testing::UnorderedElementsAre(near({300, 540}), near({364, 540}), near({300, 572})));
    // Half of 64 x 32 points is 1024 square points, and a square metre is 32 x 32 = 1024 of them,
    // so the mass equals the density.
    EXPECT_FLOAT_EQ(wedgeBody->GetMass(), 1.5f); // one square metre

    b2Body* ground = bodyWith(b2Shape::e_chain);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->GetUserData().pointer, 0u);
    // Order matters for a chain, unlike the polygons above, so the points are compared in
    // sequence. The middle one is 10 lower in the document and therefore at 640 - 610 = 30.
    EXPECT_THAT(outline(ground), ::testing::ElementsAre(near({0, 40}), near({200, 30}), near({400, 40})));
    EXPECT_FLOAT_EQ(ground->GetFixtureList()->GetFriction(), 1);

    // A picture without a body, moved by its group layer and faded by it.
    Sprite* tree = spriteShowing("tree.png");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(bodyCarrying(tree), nullptr);
    // The middle of the 40 x 80 box at (500, 300) is (520, 340). The group's offset moves it to
    // (530, 360) in the document, which is 280 from the bottom.
    EXPECT_THAT(tree->getPosition(), near({530, 280}));
    EXPECT_EQ(tree->getZOrder(), -2);
    EXPECT_FALSE(tree->isVisible());
    // The group's opacity of 0.5 gives 127.5 of 255, rounded up. Being hidden does not keep the
    // sprite from being made.
    EXPECT_EQ(tree->getOpacity(), 128);
}

TEST_F(LevelLoaderTest, ASmallPolygonFarFromItsObjectsOriginStillTurns)
{
    // About the object's origin, Box2D's inertia in floats would come out as nothing.
    write("level.json", mapOf({objectLayer({object(
                            1, "Pebble", polygon(R"([{"x":9000,"y":0},{"x":9001,"y":0},{"x":9000,"y":-1}])"),
                            props({{"bodyType", R"("dynamic")"}}))})}));
    LevelLoader loader("level.json");
    loader.addObjectsToWorld(m_world, m_layer.get());
    ASSERT_EQ(loader.bodyCount(), 1u);
    const b2Body* body = m_world->GetBodyList();
    EXPECT_GT(body->GetInertia(), 0);
    // The triangle is 1/32 of a metre wide and lies 9000 points, or 281.25 metres, from its
    // object's origin. Its corners must still come out exactly where the document has them: x 100
    // + 9000, and y 540 or one higher.
    EXPECT_THAT(outline(body),
                ::testing::UnorderedElementsAre(near({9100, 540}), near({9101, 540}), near({9100, 541})));
}

TEST_F(LevelLoaderTest, BoundaryEdgesRunAlongTheBoundariesRectangle)
{
    write("level.json", kSmallLevel);
    LevelLoader loader("level.json");
    // The rectangle fills the map's full height, so turning y over leaves it the same. Here the
    // boundaries are built without addObjectsToWorld, which shows that they do not depend on it.
    ASSERT_EQ(loader.boundaries(), Rect(0, 0, 800, 640));
    loader.createPhysicBoundaries(m_world);
    ASSERT_EQ(loader.bodyCount(), 1u);
    const b2Body* body = m_world->GetBodyList();
    EXPECT_EQ(body->GetType(), b2_staticBody);
    std::vector<Vec2> starts, ends;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        ASSERT_EQ(f->GetType(), b2Shape::e_edge);
        const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
        // A one-sided edge would let bodies through from its other side, so the walls must be
        // two-sided whichever way round they run.
        EXPECT_TRUE(edge->m_oneSided == false);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.5f);
        // The edge's points are read without the body's transform, so this holds for a boundary
        // body at the world's origin without a turn.
        starts.push_back(points(edge->m_vertex1));
        ends.push_back(points(edge->m_vertex2));
        const float length = (points(edge->m_vertex2) - points(edge->m_vertex1)).length();
        // Matching corners alone would also allow a diagonal, about 1025 points long; the lengths
        // rule it out.
        EXPECT_TRUE(std::abs(length - 800) < 0.01f || std::abs(length - 640) < 0.01f) << length;
    }
    const auto corners =
        ::testing::UnorderedElementsAre(near({0, 0}), near({800, 0}), near({800, 640}), near({0, 640}));
    // Each corner begins one edge and ends one, so the four edges close into a ring with no gap
    // and no side twice.
    EXPECT_THAT(starts, corners);
    EXPECT_THAT(ends, corners);
}

TEST_F(LevelLoaderTest, GoingTakesItsSpritesAndBodiesAlong)
{
    write("level.json", kSmallLevel);
    {
        LevelLoader loader("level.json");
        loader.addObjectsToWorld(m_world, m_layer.get());
        loader.createPhysicBoundaries(m_world);
        // Three bodies from the objects and one that holds all the boundary edges.
        EXPECT_EQ(m_world->GetBodyCount(), 4);
    }
    EXPECT_EQ(m_world->GetBodyCount(), 0);
    EXPECT_TRUE(m_layer->getChildren().empty());
}

TEST_F(LevelLoaderTest, GoingAfterItsWorldIsSafe)
{
    write("level.json", kSmallLevel);
    auto loader = std::make_unique<LevelLoader>("level.json");
    loader->addObjectsToWorld(m_world, m_layer.get());
    loader->createPhysicBoundaries(m_world);
    // Drops the test's hold on the world while the loader still exists. The loader must not keep
    // the world alive, nor touch bodies that went with it: it counts 0 bodies but still has its 3
    // sprites, and its end removes them from the layer.
    m_world.reset();
    EXPECT_EQ(loader->bodyCount(), 0u);
    EXPECT_EQ(loader->spriteCount(), 3u);
    loader.reset();
    EXPECT_TRUE(m_layer->getChildren().empty());
}

// ------------------------------------------------------------ damaged documents

struct Damage {
    std::string label;
    std::optional<std::string> document; // none: no file at all
    std::vector<std::string> mentions;   // in the one line logged
    // The defaults describe the usual case of one bad object left out: the document still loads,
    // with the good object's sprite and body and one body for the boundaries.
    bool loaded = true;
    size_t sprites = 1, bodies = 2; // the good object and the boundaries
    LogLevel level = LogLevel::Error;
};
// GoogleTest finds this by its name and prints the label where it would otherwise dump the bytes
// of the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.label; }

// Sound in itself, drawn at its picture's own size and placed at the map's top-left corner, away
// from the bad boxes at (100, 100), so that it shows whether the rest still builds.
const std::string kGood = object(1, "Good", R"("x":0,"y":0,"width":32,"height":16)",
                                 props({{"picture", R"("crate.png")"}, {"bodyType", R"("static")"}}));

// A document with a good object, `bad` beside it, and the boundaries.
std::string withBad(const std::string& bad) { return mapOf({objectLayer({kGood, bad, kWorld})}); }

Damage badObject(std::string label, const std::string& fields, const std::string& properties, std::string why)
{
    // Two texts must appear in the one logged line: which object it is, and why it was refused.
    return {
        std::move(label), withBad(object(9, "Bad", fields, properties)), {"object 9 'Bad'", std::move(why)}};
}
Damage badDocument(std::string label, std::optional<std::string> document, std::string why)
{
    // A document refused as a whole builds nothing, hence not loaded, no sprites and no bodies,
    // not even the boundaries.
    return {std::move(label), std::move(document), {std::move(why)}, false, 0, 0};
}

const std::string kBox = R"("x":100,"y":100,"width":20,"height":20)";
const std::string kStatic = props({{"bodyType", R"("static")"}});
std::string pictured(const std::string& name)
{
    // The name is pasted in as JSON text, so escapes are still to be read: two backslashes stand
    // for one. With bodyType none, the picture's name is the one thing that can be refused.
    return props({{"picture", "\"" + name + "\""}, {"bodyType", R"("none")"}});
}

// `n` pictured boxes of `type` piled on one another at the car's start (512, 384).
std::vector<std::string> pile(size_t n, const char* type, int firstId = 100)
{
    // The box at (492, 236) of 40 x 40 has its middle at (512, 256), which is y 384 in the game.
    // The type must come with its JSON quotes.
    std::vector<std::string> boxes;
    for (size_t i = 0; i < n; ++i)
        boxes.push_back(object(firstId + int(i), "Crate", R"("x":492,"y":236,"width":40,"height":40)",
                               props({{"picture", R"("crate.png")"}, {"bodyType", type}})));
    return boxes;
}

std::vector<Damage> damages()
{
    // These bare markers follow the good object and the boundaries in the list, so the cut after
    // 20000 objects falls among markers and both still build. Having no properties, the markers
    // build nothing themselves.
    std::string markers;
    for (int i = 0; i < 20001; ++i)
        markers += R"(,{"id":100,"x":0,"y":0})";
    // One kinematic body over the bound, then more dynamic ones: kinematic
    // bodies count with them, and the good object after them is still built.
    const size_t bound = levelkit::DocumentLimits::maxMovingBodies;
    std::vector<std::string> crowd = pile(bound, R"("dynamic")");
    for (const std::string& extra : pile(1, R"("kinematic")", 500))
        crowd.push_back(extra);
    for (const std::string& extra : pile(40, R"("dynamic")", 600))
        crowd.push_back(extra);
    crowd.push_back(kGood);
    crowd.push_back(kWorld);
    // Coincident static boxes: the good object (far from them) and as many
    // as the bound allows are built, and the boundaries.
    const size_t pairBound = levelkit::DocumentLimits::maxShapePairs;
    // n boxes on one spot overlap in n * (n - 1) / 2 pairs, and the loop finds the largest n
    // within the bound. If the bound were 10, fit would stop at 5, which gives 10 pairs, as 6
    // would give 15. The 3000 boxes must be more than fit for the limit to be met.
    size_t fit = 1;
    while ((fit + 1) * fit / 2 <= pairBound)
        ++fit;
    std::vector<std::string> heap = {kGood};
    for (const std::string& box : pile(3000, R"("static")"))
        heap.push_back(box);
    heap.push_back(kWorld);
    // One chain running back and forth over the same 100 points: every edge overlaps every other.
    std::string folded;
    // The points go (0,0), (100,0), (0,1), (100,1) and round again. Neighbours are always 100
    // apart in x, so none is refused as too close, and the 399 edges offer far more pairs than a
    // ground that runs on.
    for (int i = 0; i < 400; ++i)
        folded += std::string(i ? "," : "") + R"({"x":)" + (i % 2 ? "100" : "0") + R"(,"y":)" +
                  std::to_string(i % 4 < 2 ? 0 : 1) + "}";
    const std::string pairsLine = "overlap in more than " + std::to_string(pairBound) + " pairs";
    const size_t chainPoints = levelkit::DocumentLimits::maxChainBodyPoints;
    // Each entry should break a single rule, because the test accepts just one message. The
    // polygon of nine is convex, so its count alone is at fault. The close chain points are 0.1
    // points or about 0.003 metres apart, under Box2D's slop of 0.005. Where many objects go
    // beyond a bound, the expected counts are those within it, plus the good object, plus the
    // boundaries for bodies.
    return {
        badDocument("NoFile", std::nullopt, "cannot read it"),
        badDocument("NotJson", "{ \"type\": \"map\", nope", "not a Tiled JSON map: parse error"),
        badDocument("NotAnObject", "[1, 2]", "not a Tiled JSON map: it is not a JSON object"),
        badDocument("LayersNotAList", R"({"type":"map","height":2,"tileheight":32,"layers":{}})",
                    "it has no list of layers"),
        badDocument("NegativeMapHeight",
                    R"({"type":"map","layers":[],"properties":[{"name":"mapHeightPx","value":-5}]})",
                    "property 'mapHeightPx' = -5 is out of range"),
        // JSON holds no infinity: a number beyond a double's range is a broken document.
        badDocument("OverflowingNumber",
                    withBad(object(9, "Bad", R"("x":1e400,"y":0,"width":20,"height":20)", kStatic)),
                    "not a Tiled JSON map: number overflow parsing '1e400'"),
        badDocument("NoMapHeight", R"({"type":"map","layers":[]})", "gives no map height"),

        badObject("TextForNumber", R"("x":"12","y":0,"width":20,"height":20)", kStatic,
                  "'x' is not a number"),
        badObject("HugeCoordinate", R"("x":0,"y":1e30,"width":20,"height":20)", kStatic,
                  "'y' = 1e+30 is out of range"),
        badObject("PropertiesNotAList", kBox, R"({"bodyType":"static"})", "'properties' is not a list"),
        badObject("NegativeFriction", kBox, props({{"bodyType", R"("static")"}, {"friction", "-1"}}),
                  "property 'friction' = -1 is out of range"),
        badObject("TextDensity", kBox, props({{"bodyType", R"("dynamic")"}, {"density", R"("heavy")"}}),
                  "property 'density' is not a number"),
        badObject("FractionalZOrder", kBox, props({{"picture", R"("crate.png")"}, {"zOrder", "1.5"}}),
                  "property 'zOrder' = 1.5 is not a whole number"),
        badObject("UnknownBodyType", kBox, props({{"bodyType", R"("floating")"}}),
                  "unknown bodyType 'floating'"),
        badObject("FlatBox", R"("x":0,"y":0,"width":0,"height":20)", kStatic, "box is 0 x 20 points"),
        badObject("Oval", R"("ellipse":true,"x":0,"y":0,"width":40,"height":20)", kStatic, "only circles"),
        badObject("PointBody", R"("point":true,"x":0,"y":0)", kStatic, "a point has no shape"),
        badObject("PolygonOfTwo", polygon(pointList(2)), kStatic,
                  "polygon has 2 points; a body takes 3 to 8"),
        badObject("PolygonOfNine",
                  polygon(R"([{"x":0,"y":0},{"x":10,"y":0},{"x":20,"y":5},{"x":25,"y":15},)"
                          R"({"x":20,"y":25},{"x":10,"y":30},{"x":0,"y":30},{"x":-5,"y":20},)"
                          R"({"x":-5,"y":10}])"),
                  kStatic, "polygon has 9 points"),
        badObject("PolygonOnALine", polygon(pointList(3)), kStatic, "polygon has no area"),
        badObject("PolygonInAPoint", polygon(R"([{"x":0,"y":0},{"x":0.05,"y":0},{"x":0,"y":0.05}])"), kStatic,
                  "fewer than 3 points farther apart than Box2D's slop"),
        badObject("ConcavePolygon",
                  polygon(R"([{"x":0,"y":0},{"x":40,"y":20},{"x":0,"y":40},{"x":10,"y":20}])"), kStatic,
                  "polygon is not convex"),
        badObject("CrossedPolygon",
                  polygon(R"([{"x":0,"y":0},{"x":40,"y":40},{"x":40,"y":0},{"x":0,"y":40}])"), kStatic,
                  "polygon is not convex"),
        badObject("ChainOfOne", polyline(pointList(1)), kStatic,
                  "polyline has 1 points; a body takes 2 to 100000"),
        badObject("ChainPointsTooClose", polyline(R"([{"x":0,"y":0},{"x":0.1,"y":0},{"x":50,"y":0}])"),
                  kStatic, "chain points 0 and 1 are closer than Box2D's slop"),
        badObject("HugeChain", polyline(pointList(100001)), kStatic, "polyline has 100001 points"),
        badObject("PictureUpwards", kBox, pictured("../secret.png"), "leaves the asset folder"),
        badObject("PictureUpwardsInside", kBox, pictured("cars/../../secret.png"), "leaves the asset folder"),
        badObject("PictureAbsolute", kBox, pictured("/etc/passwd"), "is an absolute path"),
        badObject("PictureBackslash", kBox, pictured(R"(cars\\red.png)"), "holds a backslash"),
        badObject("PictureEmpty", kBox, pictured(""), "picture name is empty"),
        badObject("PictureControl", kBox, pictured(R"(red\u0007.png)"), "holds a control character"),

        {"ObjectsNotAList",
         mapOf({objectLayer({kGood, kWorld}), R"({"id":5,"name":"Broken","type":"objectgroup",)"
                                              R"("objects":{}})"}),
         {"layer 5 'Broken': 'objects' is not a list"}},
        {"TooManyObjects",
         mapOf({R"({"type":"objectgroup","objects":[)" + kGood + "," + kWorld + markers + "]}"}),
         {"more than 20000 objects; the rest are left out"}},
        {"TooManyMovingBodies",
         mapOf({objectLayer(crowd)}),
         {"more than " + std::to_string(bound) +
          " dynamic or kinematic bodies; the rest of them are left out"},
         true,
         bound + 1,
         bound + 2},
        {"CrowdedStaticBoxes", mapOf({objectLayer(heap)}), {pairsLine}, true, fit + 1, fit + 2},
        {"ChainFoldedOntoItself",
         withBad(object(30, "Folded", polyline("[" + folded + "]"), kStatic)),
         {pairsLine, "are left out"}},
        {"ChainsOverThePointBudget",
         withBad(object(30, "Ground", polyline(pointList(chainPoints + 1)), kStatic)),
         {"more than " + std::to_string(chainPoints) + " points; the chains beyond are left out"}},
        {"NoBoundaries",
         mapOf({objectLayer({kGood})}),
         {"no world-boundaries rectangle"},
         true,
         1,
         1,
         LogLevel::Warning},
    };
}

class DamagedLevel : public LevelLoaderTest, public ::testing::WithParamInterface<Damage>
{
};

TEST_P(DamagedLevel, IsRefusedWithOneMessageAndTheRestStillBuilds)
{
    const Damage& d = GetParam();
    // With no document nothing is written, so the loader meets a missing file.
    if (d.document) write("level.json", *d.document);
    LevelLoader loader("level.json");
    // Both calls are made even after a refused document, where they must add nothing and log
    // nothing more.
    loader.addObjectsToWorld(m_world, m_layer.get());
    loader.createPhysicBoundaries(m_world);

    EXPECT_EQ(loader.isLoaded(), d.loaded);
    const auto lines = complaints();
    std::string all;
    for (const LogCapture::Line* line : lines)
        all += line->text + "\n";
    // One line for each damage, however many objects it touches: the pile of 3000 boxes must not
    // log each box left out. Stopping here also protects the reads of lines[0] below.
    ASSERT_EQ(lines.size(), 1u) << all;
    EXPECT_EQ(lines[0]->level, d.level);
    EXPECT_THAT(lines[0]->text, HasSubstr("level 'level.json'"));
    for (const std::string& mention : d.mentions)
        EXPECT_THAT(lines[0]->text, HasSubstr(mention));
    EXPECT_EQ(loader.spriteCount(), d.sprites);
    EXPECT_EQ(loader.bodyCount(), d.bodies);
    // Compares the loader's own count with the world's, so a body made and then forgotten by the
    // loader would show.
    EXPECT_EQ(size_t(m_world->GetBodyCount()), d.bodies);
}

// Parsed on a worker (the race reads its level ahead), a document's errors
// come back as the very lines the reader would have logged, and nothing is
// logged meanwhile.
TEST_P(DamagedLevel, ParsedAheadGivesTheSameLinesUnlogged)
{
    const Damage& d = GetParam();
    if (!d.document) return; // no text to parse
    std::vector<std::string> logged;
    {
        // The two-argument parse logs its errors. This capture ends with the block, so the one
        // below starts empty and sees just the parse that should stay silent.
        LogCapture log;
        levelkit::LevelDocument::parse(*d.document, "level.json");
        for (const LogCapture::Line& line : log.lines())
            if (line.level == LogLevel::Error) logged.push_back(line.text);
    }
    LogCapture log;
    std::vector<std::string> kept;
    const auto doc = levelkit::LevelDocument::parse(*d.document, "level.json", kept);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(kept, logged);
    // This parse logs again, so it has to come after the check that the log is empty. Handing the
    // errors back must not change whether a document is accepted.
    EXPECT_EQ(doc.has_value(), levelkit::LevelDocument::parse(*d.document, "level.json").has_value());
}

// The labels become part of the test names, so they must be unique and hold just letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedLevel, ::testing::ValuesIn(damages()),
                         [](const ::testing::TestParamInfo<Damage>& info) { return info.param.label; });

TEST_F(LevelLoaderTest, APileOfMovingBodiesAtTheBoundIsBuiltWhole)
{
    const size_t bound = levelkit::DocumentLimits::maxMovingBodies;
    // One place is left for the kinematic body, so the two kinds together reach the bound exactly.
    // One more would be the TooManyMovingBodies case above.
    std::vector<std::string> objects = pile(bound - 1, R"("dynamic")");
    objects.push_back(pile(1, R"("kinematic")", 500)[0]);
    objects.push_back(kWorld);
    write("level.json", mapOf({objectLayer(objects)}));
    LevelLoader loader("level.json");
    loader.addObjectsToWorld(m_world, m_layer.get());
    EXPECT_TRUE(complaints().empty()) << complaints().front()->text;
    EXPECT_EQ(loader.spriteCount(), bound);
    // No body for the boundaries is counted, since createPhysicBoundaries is not called here.
    EXPECT_EQ(loader.bodyCount(), bound);
}

// A ground of all the points chains may hold is read whole.
TEST_F(LevelLoaderTest, ALongStraightGroundIsReadWhole)
{
    const size_t n = levelkit::DocumentLimits::maxChainBodyPoints;
    std::string points;
    // The ground runs from right to left, from x 9 * (n - 1) down to 0. Box2D widens each box by
    // 0.1 metres, or 3.2 points, on every side; two such margins are 6.4, so edges with another
    // between them do not meet.
    for (size_t i = 0; i < n; ++i) // 9 points apart: more than two fattened margins
        points += (i ? "," : "") + std::string(R"({"x":)") + std::to_string(9 * (n - 1 - i)) + R"(,"y":0})";
    const std::string text = mapOf({objectLayer(
        {object(30, "Ground", polyline("[" + points + "]"), props({{"bodyType", R"("static")"}})), kWorld})});
    std::vector<std::string> errors;
    const auto doc = levelkit::LevelDocument::parse(text, "level.json", errors);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The document held two objects, but the World rectangle is kept apart as the boundaries.
    ASSERT_EQ(doc->objects.size(), 1u);
    EXPECT_EQ(doc->objects[0].body->points.size(), n);
    EXPECT_TRUE(doc->boundaries);
    EXPECT_LT(doc->shapePairs, 20u);
}

// ------------------------------------------------------------ the generated level

TEST(GeneratedLevel, LoadsWithoutComplaintWithBoundariesAndGroundAcrossTheTrack)
{
    // This test has no fixture: it reads the assets of the build instead of a temporary folder,
    // and so resets the shared objects itself at the end.
    FileUtils::instance().setAssetRoot(GARAGE_TEST_ASSETS);
    {
        LogCapture log;
        auto world = std::make_shared<b2World>(b2Vec2(0, -10));
        // World and layer are declared before the loader, so the loader goes first and can still
        // take its bodies and sprites out of them.
        RefPtr<Layer> layer = Layer::create();
        LevelLoader loader("Brashwheel_Level.plhs");
        loader.addObjectsToWorld(world, layer.get());
        loader.createPhysicBoundaries(world);

        EXPECT_TRUE(loader.isLoaded());
        EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0);
        const auto doc = levelkit::LevelDocument::read("Brashwheel_Level.plhs");
        ASSERT_TRUE(doc);
        // The level has to stay under a twentieth of the bound, so that it can grow long before
        // shapes are left out.
        EXPECT_LT(doc->shapePairs, levelkit::DocumentLimits::maxShapePairs / 20) << doc->shapePairs;
        const std::optional<Rect> bounds = loader.boundaries();
        ASSERT_TRUE(bounds);
        EXPECT_LE(bounds->minX(), 0);
        EXPECT_GE(bounds->maxX(), 34592);
        EXPECT_GT(loader.spriteCount(), 0u);

        // Starting from the infinities, the first point sets both ends. If the level had no chain
        // at all, left would stay at infinity and the check below would fail.
        float left = INFINITY, right = -INFINITY;
        for (b2Body* b = world->GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                if (f->GetType() == b2Shape::e_chain) {
                    const auto* chain = static_cast<const b2ChainShape*>(f->GetShape());
                    for (int i = 0; i < chain->m_count; ++i) {
                        // The loops take in all fixtures of all bodies, so a ground made of
                        // several chains is measured from its outermost points.
                        left = std::min(left, b->GetWorldPoint(chain->m_vertices[i]).x * kPtm);
                        right = std::max(right, b->GetWorldPoint(chain->m_vertices[i]).x * kPtm);
                    }
                }
        // Stricter than the check of the boundaries, which may end exactly at 0 and 34592: the
        // ground has to reach beyond both. Gaps between chains are not looked for.
        EXPECT_LT(left, 0);
        EXPECT_GT(right, 34592);
    }
    // Runs after the block, when the loader, layer and world are gone, so the cache is emptied
    // once the sprites no longer need it.
    TextureCache::instance().removeAllTextures();
    Director::reset();
    FileUtils::instance().resetToDefaults();
}

} // namespace
