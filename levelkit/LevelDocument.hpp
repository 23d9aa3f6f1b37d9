#pragma once
// A level document read and checked once: a Tiled JSON map whose object layers
// are turned into plans of what to create (a sprite, a body or both), in race
// points for sprites and Box2D metres for bodies, game y up. Whatever Box2D
// would assert on is refused here, one logged error per object, so that
// creating the plans afterwards cannot fail.
//
// Reading the map (its conventions are written into the map's own properties):
// - map pixels are race points, 32 per metre; game y = map height - map y, the
//   map height being the "mapHeightPx" property, else height x tileheight;
// - objects with a "picture" property are sprites; a rectangle's (or circle's)
//   picture is stretched to it, turned clockwise about its top-left corner by
//   "rotation" degrees as Tiled does; a polygon's or polyline's picture is
//   stretched to the box around its points; a point's keeps its own size;
// - "bodyType" is static, dynamic, kinematic or none (the default): rectangles
//   become boxes, circles (ellipses as wide as high) circles, polygons convex
//   polygons, polylines chains; "friction", "restitution", "density",
//   "category", "mask" and "group" describe the fixture; a body's origin is
//   its sprite's position, else the centre of its box or circle, the middle
//   of a polygon's points, or a polyline's own origin;
// - a rectangle with "worldBoundaries" = true is the world-boundaries rectangle;
// - beyond DocumentLimits::maxMovingBodies dynamic or kinematic bodies, the
//   further objects with one are left out (one logged error for them all);
// - so are the objects whose shapes would crowd past DocumentLimits::maxShapePairs
//   overlapping pairs, and the chains beyond maxChainBodyPoints (one logged
//   error for each limit);
// - sprites take "zOrder" (default 0), and the visibility and opacity of their
//   object and layers (bodies ignore both); group layers are walked into
//   (their offsets added), other layer kinds ignored.
// Picture names are asset names: relative, inside the asset folder.
#include "engine/math/Math.hpp"

#include <box2d/box2d.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace levelkit
{

inline constexpr float kPointsPerMetre = 32;

// Limits on what a document may hold; beyond them a value is nonsense or the
// document a hostile one.
struct DocumentLimits {
    static constexpr double maxCoordinate = 1e6; // points, any position or size
    static constexpr size_t maxObjects = 20000;  // per document
    // Dynamic and kinematic bodies together. Piled in one place every pair of
    // them touches, so a world step costs as their count squared (a kinematic
    // body collides with dynamic ones like one more of them); at this many the
    // race's longest frame of steps takes about an eighth of its 16 ms
    // (bench/level_bench).
    static constexpr size_t maxMovingBodies = 32;
    // Pairs of shapes whose broad-phase boxes overlap where the document puts
    // them (a chain's neighbouring edges not counted). At the bound, a crowd
    // of static boxes on one spot with the moving pile dropped on it keeps the
    // race's longest frame of steps within its 16 ms (bench/level_bench); the
    // race's own track has a handful.
    static constexpr size_t maxShapePairs = 2000;
    // All chain bodies together: the first world step meets every edge.
    static constexpr size_t maxChainBodyPoints = 10000;
    // Any one polyline, with a body or not.
    static constexpr size_t maxChainPoints = 100000;
    static constexpr double maxPolygonReach = 1e4; // points from the body's origin
    static constexpr int maxLayerDepth = 32;       // group layers inside group layers
    static constexpr uintmax_t maxFileBytes = 64u << 20;
};

struct FixtureStyle {
    float friction = 0.2f; // Box2D's default
    float restitution = 0;
    float density = 1; // so a dynamic body weighs by its size
    uint16_t category = 0x0001;
    uint16_t mask = 0xFFFF;
    int16_t group = 0;
};

struct SpritePlan {
    std::string picture;
    engine::Vec2 position; // the picture's centre, race points
    float rotation = 0;    // degrees, clockwise
    // The size it is drawn at; 0 keeps the picture's own size along that side.
    float width = 0, height = 0;
    int z = 0;
    bool visible = true;
    uint8_t opacity = 255;
};

enum class ShapeKind { Box, Circle, Polygon, Chain };

struct BodyPlan {
    b2BodyType type = b2_staticBody;
    b2Vec2 position{0, 0}; // metres; the sprite's position when there is one
    float angle = 0;       // radians, counter-clockwise
    ShapeKind shape = ShapeKind::Box;
    b2Vec2 halfSize{0, 0};      // Box
    float radius = 0;           // Circle
    std::vector<b2Vec2> points; // Polygon (its convex hull) or Chain, body-local metres
    b2Vec2 chainBefore{0, 0};   // ghost vertices that keep the chain's ends smooth
    b2Vec2 chainAfter{0, 0};
    FixtureStyle fixture;
};

struct ObjectPlan {
    std::optional<SpritePlan> sprite;
    std::optional<BodyPlan> body;
};

struct BoundariesPlan {
    engine::Rect rect; // race points, game y up
    FixtureStyle fixture;
};

struct LevelDocument {
    // The document of an asset name (through FileUtils), checked; std::nullopt
    // when it cannot be read or is no Tiled JSON map (one error logged). Bad
    // objects and layers are logged and left out.
    static std::optional<LevelDocument> read(const std::string& fileName);
    // The same from the document's text; `fileName` names it in messages.
    static std::optional<LevelDocument> parse(const std::string& text, const std::string& fileName);
    // The same with each error line added to `errors` instead of logged: it
    // then touches nothing shared, so a worker thread may parse.
    static std::optional<LevelDocument> parse(const std::string& text, const std::string& fileName,
                                              std::vector<std::string>& errors);

    double mapHeight = 0; // points
    std::vector<ObjectPlan> objects;
    std::optional<BoundariesPlan> boundaries;
    size_t shapePairs = 0; // as DocumentLimits::maxShapePairs counts them, of the bodies kept
};

} // namespace levelkit
