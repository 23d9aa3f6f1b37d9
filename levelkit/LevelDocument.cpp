/*
 * Turns the text of a Tiled JSON map into a LevelDocument: plain plans for sprites, bodies and the
 * world boundaries, with no Box2D world touched. LevelDocument::read checks the file and its size
 * and hands the text to parse, which settles the map height and then lets a Reader walk the
 * layers, passing offsets, visibility and opacity down through the groups. Whatever cannot be used
 * throws a Refusal, caught at the nearest level, so a bad object costs that object, a bad layer
 * costs that layer, and only a bad map costs the document. The limits on objects, moving bodies,
 * chain points and overlapping shapes are counted over the whole document in reading order, so
 * earlier objects win.
 */
#include "levelkit/LevelDocument.hpp"

#include "engine/base/Log.hpp"
#include "engine/platform/FileUtils.hpp"

#include <box2d/b2_dynamic_tree.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace levelkit
{

namespace
{

using nlohmann::json;
using Limits = DocumentLimits;
constexpr double kPi = 3.14159265358979323846;

// Why a part of the document is left out; caught where that part is read.
struct Refusal {
    std::string why;
};
// The text ends up in the middle of a log line, after the label and before "; it is left out", so
// it is worded as a fragment. Being noreturn, it lets the code after a check rely on what was
// checked.
[[noreturn]] void refuse(std::string why) { throw Refusal{std::move(why)}; }

// %g keeps six significant digits, so 1234567 reads 1.23457e+06. It is for messages only; no value
// used in the level passes through it.
std::string num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Text from the document as it may go into the log: no control characters,
// not too long (cut at a character boundary).
std::string printable(const std::string& s, size_t maxBytes = 64)
{
    std::string out;
    for (unsigned char c : s) {
        // Tested only when another byte is waiting, so a text of exactly maxBytes stays whole. The
        // cut takes off the last multi-byte character entirely, complete or not: with a limit of
        // 4, "abc" plus the first byte of a two-byte letter becomes "abc...".
        if (out.size() >= maxBytes) {
            while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80)
                out.pop_back();
            if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
            return out + "...";
        }
        out += (c < 0x20 || c == 0x7f) ? '?' : char(c);
    }
    return out;
}

// Gives null for a missing key and also when obj is not an object. A key whose value is JSON null
// counts as present, and the type checks that follow refuse it. The pointer leads into the parsed
// document and lives as long as that does.
const json* field(const json& obj, const char* key)
{
    const auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Both bounds are allowed values. `what` names the value in the message, quotes included, since it
// may be a field or a property.
double checkedNumber(const json& v, const std::string& what, double lo, double hi)
{
    if (!v.is_number()) refuse(what + " is not a number");
    const double d = v.get<double>();
    // Has to come before the range test: NaN compares false with both bounds and would slip
    // through it.
    if (!std::isfinite(d)) refuse(what + " is not a finite number");
    if (d < lo || d > hi)
        refuse(what + " = " + num(d) + " is out of range (" + num(lo) + " to " + num(hi) + ")");
    return d;
}

// Goes by the value and not by how it is written: 2.0 is taken as 2, while 2.5 is refused. The
// range is checked before the cast, so the cast cannot overflow.
long long checkedInteger(const json& v, const std::string& what, long long lo, long long hi)
{
    const double d = checkedNumber(v, what, double(lo), double(hi));
    if (d != std::floor(d)) refuse(what + " = " + num(d) + " is not a whole number");
    return static_cast<long long>(d);
}

// Only a value that is present is checked against the range; the fallback is returned as it is,
// even when it lies outside lo to hi.
double number(const json& obj, const char* key, double fallback, double lo, double hi)
{
    const json* v = field(obj, key);
    if (!v) return fallback;
    // Built up in steps: GCC 12 warns falsely (-Wrestrict) on "'" + std::string(key) + "'".
    std::string what(1, '\'');
    what += key;
    what += '\'';
    return checkedNumber(*v, what, lo, hi);
}

// A missing coordinate counts as 0; one that is present but wrong refuses the whole object or
// layer.
double coordinate(const json& obj, const char* key)
{
    return number(obj, key, 0, -Limits::maxCoordinate, Limits::maxCoordinate);
}

// Strict on purpose of type: 1, 0 and "true" are refused, not converted.
bool flag(const json& obj, const char* key, bool fallback)
{
    const json* v = field(obj, key);
    if (!v) return fallback;
    if (!v->is_boolean()) refuse("'" + std::string(key) + "' is not true or false");
    return v->get<bool>();
}

// Tiled's custom properties: [{"name", "type", "value"}].
class Properties
{
  public:
    // One malformed entry refuses the whole owner, be it an object or the map. An owner without
    // the list simply has no properties, and the entries' "type" is not looked at.
    explicit Properties(const json& owner)
    {
        const json* list = field(owner, "properties");
        if (!list) return;
        static const char* kShape = "'properties' is not a list of {name, type, value}";
        if (!list->is_array()) refuse(kShape);
        for (const json& p : *list) {
            const json* name = p.is_object() ? field(p, "name") : nullptr;
            const json* value = p.is_object() ? field(p, "value") : nullptr;
            if (!name || !name->is_string() || !value) refuse(kShape);
            // Stores a view of the name and a pointer to the value, not copies, so the owner's
            // JSON must outlive this object.
            m_values.emplace_back(name->get_ref<const std::string&>(), value);
        }
    }

    // The first entry wins when a name occurs twice.
    const json* find(std::string_view name) const
    {
        for (const auto& [n, v] : m_values)
            if (n == name) return v;
        return nullptr;
    }
    double number(const char* name, double fallback, double lo, double hi) const
    {
        const json* v = find(name);
        return v ? checkedNumber(*v, what(name), lo, hi) : fallback;
    }
    // An entry that Tiled marks as a float is accepted too, as long as its value is whole.
    long long integer(const char* name, long long fallback, long long lo, long long hi) const
    {
        const json* v = find(name);
        return v ? checkedInteger(*v, what(name), lo, hi) : fallback;
    }
    std::optional<std::string> text(const char* name) const
    {
        const json* v = find(name);
        if (!v) return std::nullopt;
        if (!v->is_string()) refuse(what(name) + " is not text");
        return v->get<std::string>();
    }
    bool flag(const char* name, bool fallback) const
    {
        const json* v = find(name);
        if (!v) return fallback;
        if (!v->is_boolean()) refuse(what(name) + " is not true or false");
        return v->get<bool>();
    }

  private:
    static std::string what(const char* name) { return "property '" + std::string(name) + "'"; }
    std::vector<std::pair<std::string_view, const json*>> m_values;
};

// The height is what turns Tiled's downward y into the game's upward y. The 'mapHeightPx' property
// goes first; without it the height is rows times tile height, so 20 rows of 32 points give 640.
double mapHeightOf(const json& map, const Properties& props)
{
    if (props.find("mapHeightPx")) return props.number("mapHeightPx", 0, 1, Limits::maxCoordinate);
    if (!field(map, "height") || !field(map, "tileheight"))
        refuse("it gives no map height (a 'mapHeightPx' property, or 'height' and 'tileheight')");
    const double rows =
        double(checkedInteger(*field(map, "height"), "'height'", 1, (long long)Limits::maxCoordinate));
    // The fallback 0 cannot be reached, because the presence of 'tileheight' was checked above.
    const double tile = number(map, "tileheight", 0, 1, Limits::maxCoordinate);
    // Each factor may be in range while the product is not, so the product has its own test.
    if (rows * tile > Limits::maxCoordinate)
        refuse("its height of " + num(rows * tile) + " points is out of range (at most " +
               num(Limits::maxCoordinate) + ")");
    return rows * tile;
}

// assetNameProblem gives the reason a name is unusable, or nothing when it can be used. The reason
// is appended to "its picture name 'x'", so both must read as one sentence.
void checkPicture(const std::string& name)
{
    const std::optional<std::string> why = engine::assetNameProblem(name);
    if (!why) return;
    std::string text = "its picture name";
    if (!name.empty()) text.append(" '").append(printable(name)).append("'");
    refuse(text.append(" ").append(*why));
}

// No property and "none" both mean that the object gets no body. Letter case is ignored, but any
// other word, the empty text included, is refused, so a typing error does not silently drop a
// body.
std::optional<b2BodyType> bodyTypeOf(const Properties& props)
{
    const std::optional<std::string> text = props.text("bodyType");
    if (!text) return std::nullopt;
    std::string t = *text;
    // tolower is undefined for negative values, which a plain char can hold for bytes above 127;
    // hence the unsigned char.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (t == "none") return std::nullopt;
    if (t == "static") return b2_staticBody;
    if (t == "dynamic") return b2_dynamicBody;
    if (t == "kinematic") return b2_kinematicBody;
    refuse("unknown bodyType '" + printable(*text) + "' (static, dynamic, kinematic or none)");
}

// A property that is missing keeps the default of a fresh FixtureStyle. A density of 0 is allowed;
// 0.0005 is refused and 0.001 is the smallest accepted above 0.
FixtureStyle fixtureStyleOf(const Properties& props)
{
    FixtureStyle f;
    f.friction = float(props.number("friction", f.friction, 0, Limits::maxCoordinate));
    f.restitution = float(props.number("restitution", f.restitution, 0, Limits::maxCoordinate));
    f.density = float(props.number("density", f.density, 0, Limits::maxCoordinate));
    // Tinier masses and inertias lose their precision in Box2D's floats.
    if (f.density > 0 && f.density < 1e-3f)
        refuse("property 'density' = " + num(f.density) + " is too small (0, or 0.001 to " +
               num(Limits::maxCoordinate) + ")");
    // The range is that of the 16-bit target, so the narrowing cast keeps the value.
    f.category = uint16_t(props.integer("category", f.category, 0, 0xFFFF));
    f.mask = uint16_t(props.integer("mask", f.mask, 0, 0xFFFF));
    f.group = int16_t(props.integer("group", f.group, INT16_MIN, INT16_MAX));
    return f;
}

// ---------------------------------------------------------------- geometry

struct P {
    // Outlines are worked out in doubles and in points; metres() rounds to Box2D's floats only
    // when the tests in points are done.
    double x = 0, y = 0;
};
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(P a, double s) { return {a.x * s, a.y * s}; }
// Twice the signed area of the triangle o, a, b: positive when the path turns left with y up, 0
// when the points lie on a line. For (0,0), (1,0), (0,1) it is 1.
double cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
double distance(P a, P b) { return std::hypot(a.x - b.x, a.y - b.y); }

// t is where p falls along the segment, held to 0..1 so that beyond an end the distance is to that
// end. When a and b coincide, t is 0 and the distance is to a.
double segmentDistance(P p, P a, P b)
{
    const P ab = b - a;
    const double len2 = ab.x * ab.x + ab.y * ab.y;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0, 1.0) : 0;
    return distance(p, a + ab * t);
}

// The shoelace sum: positive for a counter-clockwise ring, negative for a clockwise one. Edges
// that cross enclose parts of opposite sign, which convexPolygon makes use of.
double signedArea(const std::vector<P>& ring)
{
    double twice = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const P a = ring[i], b = ring[(i + 1) % ring.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}

b2Vec2 metres(P p) { return b2Vec2(float(p.x / kPointsPerMetre), float(p.y / kPointsPerMetre)); }

// The polygon's convex hull, counter-clockwise, in metres; refused when Box2D
// would assert on it or would quietly build another shape (a concave outline).
// The weld is coarser than Box2D's own, so Box2D keeps every point given.
std::vector<b2Vec2> convexPolygon(const std::vector<P>& outline)
{
    const double slop = b2_linearSlop * kPointsPerMetre;
    std::vector<P> pts;
    // Of points closer together than the slop the first is kept, and the order of the outline is
    // preserved; the area test further down needs that order.
    for (P p : outline)
        if (std::none_of(pts.begin(), pts.end(), [&](P q) { return distance(p, q) < slop; }))
            pts.push_back(p);
    if (pts.size() < 3)
        refuse("polygon has fewer than 3 points farther apart than Box2D's slop (" + num(slop) + " points)");

    std::vector<P> sorted = pts;
    // The hull is built in two sweeps over the points ordered by x, then y: left to right for the
    // lower half, and back for the upper half.
    std::sort(sorted.begin(), sorted.end(), [](P a, P b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<P> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const size_t base = hull.size();
        for (P p : sorted) {
            // Drops the last point while it makes a right turn or lies on the line, so only true
            // corners stay. `base` keeps the second sweep from eating into the first one's half.
            // For the corners of a unit square the sweeps leave (0,0), (1,0), then (1,1), (0,1):
            // counter-clockwise.
            while (hull.size() >= base + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0)
                hull.pop_back();
            hull.push_back(p);
        }
        hull.pop_back(); // the first point of the other half
        std::reverse(sorted.begin(), sorted.end());
    }
    // Points on one line leave a hull of two, which has no area to measure.
    const double area = hull.size() >= 3 ? signedArea(hull) : 0;
    double extent = 0, perimeter = 0;
    for (size_t i = 0; i < hull.size(); ++i) {
        perimeter += distance(hull[i], hull[(i + 1) % hull.size()]);
        for (size_t j = i + 1; j < hull.size(); ++j)
            extent = std::max(extent, distance(hull[i], hull[j]));
    }
    // Twice the area over the longest distance between corners measures the thickness; for a
    // triangle 100 long and 0.1 high it is 2 * 5 / 100 = 0.1. The hull size is tested first, so
    // the division happens only with three corners or more.
    if (hull.size() < 3 || 2 * area / extent < slop) refuse("polygon has no area (its points lie on a line)");

    // The outline may run either way round, hence the absolute value. A bow tie through the
    // corners of a unit square has area 0 against the hull's 1 and fails, though all its points
    // are corners of the hull. The allowance covers points lying up to a slop inside an edge.
    bool convex = std::fabs(signedArea(pts)) >= area - slop * perimeter; // catches crossing edges
    // Finds dents: a point farther inside than the slop is a corner of a concave outline. Points
    // that stay within the slop of an edge pass, but the hull returned below no longer holds them.
    for (P p : pts) {
        double nearest = INFINITY;
        for (size_t i = 0; i < hull.size(); ++i)
            nearest = std::min(nearest, segmentDistance(p, hull[i], hull[(i + 1) % hull.size()]));
        convex = convex && nearest <= slop;
    }
    if (!convex) refuse("polygon is not convex (Box2D takes convex polygons only)");

    std::vector<b2Vec2> out;
    for (P p : hull)
        out.push_back(metres(p));
    return out;
}

void checkChain(const std::vector<b2Vec2>& pts)
{
    // The same test as b2ChainShape's assertion, on the same floats, with a hair to spare.
    const float closest = b2_linearSlop * 1.001f;
    // Only neighbours are compared, so a chain may come back to a point it passed earlier, its own
    // start for instance.
    for (size_t i = 1; i < pts.size(); ++i)
        if (b2DistanceSquared(pts[i - 1], pts[i]) <= closest * closest)
            refuse("chain points " + std::to_string(i - 1) + " and " + std::to_string(i) +
                   " are closer than Box2D's slop (" + num(b2_linearSlop * kPointsPerMetre) + " points)");
}

// ---------------------------------------------------------------- reading

struct LayerContext {
    // What a layer inherits from the groups around it. Offsets add up, opacities multiply and one
    // hidden group hides all below it; the defaults are neutral, for the top level.
    double offsetX = 0, offsetY = 0;
    bool visible = true;
    double opacity = 1;
};

enum class Kind { Rectangle, Ellipse, Point, Polygon, Polyline };

// An object that carries no mark of its shape is a rectangle, so that answer comes last. The kinds
// that cannot be built are sorted out first, because they would otherwise pass for rectangles.
Kind kindOf(const json& o)
{
    if (field(o, "gid")) refuse("tile objects are not supported");
    if (field(o, "text")) refuse("text objects are not supported");
    if (field(o, "template")) refuse("template instances are not supported (detach them in Tiled)");
    if (flag(o, "point", false)) return Kind::Point;
    if (flag(o, "ellipse", false)) return Kind::Ellipse;
    if (field(o, "polygon")) return Kind::Polygon;
    if (field(o, "polyline")) return Kind::Polyline;
    return Kind::Rectangle;
}

// Called while a Refusal is being handled, often for JSON of the wrong shape, so it tests each
// type itself and leaves out what does not fit. A full label reads: object 12 'ramp'.
std::string labelOf(const json& o, const char* what)
{
    std::string label = what;
    if (!o.is_object()) return label;
    if (const json* id = field(o, "id"); id && id->is_number_integer())
        label += " " + std::to_string(id->get<long long>());
    if (const json* name = field(o, "name");
        name && name->is_string() && !name->get_ref<const std::string&>().empty())
        label += " '" + printable(name->get<std::string>()) + "'";
    return label;
}

// Where parse errors go: the log, or a list the caller logs later (a parse
// on a worker thread must not touch the log).
thread_local std::vector<std::string>* t_errors = nullptr;

// The attribute lets the compiler check the arguments against the format string, as it does for
// printf.
void levelError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void levelError(const char* fmt, ...)
{
    char line[1024];
    va_list args;
    va_start(args, fmt);
    // Cuts a line that does not fit the buffer instead of writing past it.
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    if (t_errors)
        t_errors->push_back(line);
    else
        engine::logError("%s", line);
}

// The pairs of shapes whose broad-phase boxes overlap, counted as Box2D's
// own tree finds them: the first world step meets every such pair, and a
// moving body on a crowd touches all of it. A chain's neighbouring edges
// always overlap; they grow with its points alone (maxChainBodyPoints), so
// they are not counted.
class Crowding
{
  public:
    // Adds one body's shapes unless they would take the count past the
    // bound; then none of them stays.
    bool add(const std::vector<b2AABB>& shapes, bool chain)
    {
        std::vector<int32> added;
        // Counted in a local copy; m_pairs changes only when the whole body has been accepted.
        size_t pairs = m_pairs;
        int32 previous = b2_nullNode;
        for (const b2AABB& shape : shapes) {
            // `room` is what is left under the bound once this body's earlier shapes are counted
            // in.
            Counter counter{m_tree, previous, Limits::maxShapePairs - pairs};
            // Each shape is looked up before it is put into the tree, so it does not meet itself
            // and a pair is counted once, by the later of its two shapes.
            m_tree.Query(&counter, fattened(shape));
            pairs += counter.found;
            if (pairs > Limits::maxShapePairs) {
                // Takes back the edges of this body that are already in the tree; otherwise later
                // bodies would be counted against shapes that are not in the level.
                for (int32 id : added)
                    m_tree.DestroyProxy(id);
                return false;
            }
            added.push_back(m_tree.CreateProxy(shape, nullptr));
            // Only in a chain does the next shape skip this one. Edges of the chain that are not
            // neighbours still count when their boxes overlap.
            previous = chain ? added.back() : b2_nullNode;
        }
        m_pairs = pairs;
        return true;
    }
    size_t pairs() const { return m_pairs; }

  private:
    struct Counter {
        const b2DynamicTree& tree;
        int32 skip; // the chain's previous edge
        size_t room;
        size_t found = 0;
        bool QueryCallback(int32 id)
        {
            if (id != skip) ++found;
            // Returning false ends the tree query, so one shape on a huge crowd does not cost a
            // full count.
            return found <= room; // past the bound: no need to count on
        }
    };
    // The tree keeps fattened boxes; a new shape's is fattened the same way.
    static b2AABB fattened(const b2AABB& box)
    {
        const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
        return {box.lowerBound - r, box.upperBound + r};
    }

    b2DynamicTree m_tree;
    size_t m_pairs = 0;
};

// The broad-phase boxes of the shapes Box2D makes of a body: one for each chain edge.
std::vector<b2AABB> shapeBoxes(const BodyPlan& body)
{
    // The points in a plan are relative to the body's origin, so they are placed and turned here
    // just as the body will be.
    const b2Transform at(body.position, b2Rot(body.angle));
    std::vector<b2AABB> boxes;
    // `child` is the edge number in a chain; the other shapes have the one child 0.
    auto add = [&](const b2Shape& shape, int32 child) {
        b2AABB box;
        shape.ComputeAABB(&box, at, child);
        boxes.push_back(box);
    };
    switch (body.shape) {
    case ShapeKind::Box: {
        b2PolygonShape box;
        box.SetAsBox(body.halfSize.x, body.halfSize.y);
        add(box, 0);
        break;
    }
    case ShapeKind::Circle: {
        b2CircleShape circle;
        circle.m_radius = body.radius;
        add(circle, 0);
        break;
    }
    case ShapeKind::Polygon: {
        b2PolygonShape polygon;
        polygon.Set(body.points.data(), int32(body.points.size()));
        add(polygon, 0);
        break;
    }
    case ShapeKind::Chain: {
        b2ChainShape chain;
        // Box2D asserts on neighbouring points that are too close, so the points must have passed
        // checkChain, as those from readOutline have.
        chain.CreateChain(body.points.data(), int32(body.points.size()), body.chainBefore, body.chainAfter);
        for (int32 i = 0; i < chain.GetChildCount(); ++i)
            add(chain, i);
        break;
    }
    }
    return boxes;
}

class Reader
{
  public:
    // Keeps references to both, so they must outlive the reader, and doc.mapHeight must be set
    // before layers() runs, since positions are flipped with it.
    Reader(const std::string& label, LevelDocument& doc) : m_label(label), m_doc(doc) {}

    void layers(const json& list, const LayerContext& outer, int depth)
    {
        for (const json& layer : list) {
            // Set once the object limit is passed. As nested groups come through here as well, it
            // ends the walk at each level.
            if (m_full) return;
            try {
                readLayer(layer, outer, depth);
            } catch (const Refusal& r) {
                // readLayer refuses a layer before it reads the first object of it, so nothing
                // from a refused layer is in the document yet. Refusals inside a nested group are
                // caught by the inner call and do not reach the outer group.
                levelError("%s: %s: %s; its objects are left out", m_label.c_str(),
                           labelOf(layer, "layer").c_str(), r.why.c_str());
            }
        }
    }

  private:
    void readLayer(const json& layer, const LayerContext& outer, int depth)
    {
        if (!layer.is_object()) refuse("it is not a JSON object");
        const json* type = field(layer, "type");
        if (!type || !type->is_string()) refuse("it has no type");
        const std::string& kind = type->get_ref<const std::string&>();
        if (kind != "objectgroup" && kind != "group") return; // tiles and images hold nothing to build
        // A copy, so the layer's own offset, visibility and opacity do not leak into its
        // neighbours.
        LayerContext ctx = outer;
        ctx.offsetX += coordinate(layer, "offsetx");
        ctx.offsetY += coordinate(layer, "offsety");
        ctx.visible = flag(layer, "visible", true) && ctx.visible;
        ctx.opacity *= number(layer, "opacity", 1, 0, 1);
        const char* listKey = kind == "group" ? "layers" : "objects";
        const json* list = field(layer, listKey);
        if (!list) return;
        if (!list->is_array()) refuse("'" + std::string(listKey) + "' is not a list");
        if (kind == "group") {
            // Bounds the recursion, so a deeply nested file cannot exhaust the stack. The top
            // level has depth 0: with a limit of 3, groups at depths 0 and 1 are entered and one
            // at depth 2 that has a list is refused.
            if (depth + 1 >= Limits::maxLayerDepth)
                refuse("group layers are nested more than " + std::to_string(Limits::maxLayerDepth) +
                       " deep");
            layers(*list, ctx, depth + 1);
            return;
        }
        for (const json& o : *list) {
            // Counts each entry of the lists, including markers and refused objects, because
            // reading them costs time as well.
            if (++m_objectCount > Limits::maxObjects) {
                m_full = true;
                levelError("%s: it holds more than %zu objects; the rest are left out", m_label.c_str(),
                           Limits::maxObjects);
                return;
            }
            try {
                std::optional<ObjectPlan> plan = readObject(o, ctx);
                // The count goes up only for plans that move, since the increment stands last in
                // the condition. An object past the limit is dropped whole, its sprite too.
                if (plan && moves(*plan) && ++m_movingCount > Limits::maxMovingBodies) {
                    // One line for them all: a pile of thousands would otherwise flood the log.
                    if (m_movingCount == Limits::maxMovingBodies + 1)
                        levelError("%s: it holds more than %zu dynamic or kinematic bodies; the rest of them "
                                   "are left out",
                                   m_label.c_str(), Limits::maxMovingBodies);
                    continue;
                }
                // Kept as the last test because shapesFit books the shapes when it accepts them;
                // an object rejected after that would go on using up the limits.
                if (plan && plan->body && !shapesFit(*plan->body)) continue;
                if (plan) m_doc.objects.push_back(std::move(*plan));
            } catch (const Refusal& r) {
                levelError("%s: %s: %s; it is left out", m_label.c_str(), labelOf(o, "object").c_str(),
                           r.why.c_str());
            }
        }
    }

    // Shapes cost the first world step as they crowd and a moving pile on
    // them as it touches them; chains also as they have points. One line for
    // each limit, however many objects it leaves out.
    bool shapesFit(const BodyPlan& body)
    {
        const bool chain = body.shape == ShapeKind::Chain;
        // The cheap test goes before the boxes are built. A chain that is left out adds nothing,
        // so a shorter one later can still fit: with a limit of 100 and 90 points held, 20 more
        // are refused but 10 are taken.
        if (chain && m_chainPoints + body.points.size() > Limits::maxChainBodyPoints) {
            if (!m_chainsFull)
                levelError("%s: its chains would hold more than %zu points; the chains beyond are left out",
                           m_label.c_str(), Limits::maxChainBodyPoints);
            m_chainsFull = true;
            return false;
        }
        if (!m_crowding.add(shapeBoxes(body), chain)) {
            if (!m_crowded)
                levelError("%s: its shapes would overlap in more than %zu pairs; the objects that would add "
                           "more are left out",
                           m_label.c_str(), Limits::maxShapePairs);
            m_crowded = true;
            return false;
        }
        // Booked only now, when the crowding test has passed as well.
        if (chain) m_chainPoints += body.points.size();
        return true;
    }

  public:
    // Final only after layers() has returned.
    size_t shapePairs() const { return m_crowding.pairs(); }

  private:
    static bool moves(const ObjectPlan& plan) { return plan.body && plan.body->type != b2_staticBody; }

    // Where an object lies in the game and how it is turned. Tiled measures from the top left with
    // y down, and at() carries such a local point over into game space.
    struct Placement {
        P origin;        // the object's x, y in game points
        double rotation; // degrees clockwise
        P along, down;   // the object's x and y directions in game space (y up)
        bool visible;
        P at(double x, double y) const { return origin + along * x + down * y; }
    };

    Placement placementOf(const json& o, const LayerContext& ctx) const
    {
        const double x = coordinate(o, "x") + ctx.offsetX, y = coordinate(o, "y") + ctx.offsetY;
        // Position and offsets were each in range by themselves, but their sum may not be.
        if (std::fabs(x) > Limits::maxCoordinate || std::fabs(y) > Limits::maxCoordinate)
            refuse("its position with its layers' offsets is out of range");
        // Whole turns are dropped and the sign is kept: 450 becomes 90 and 360 becomes 0, so a
        // rectangle turned by 360 counts as upright.
        const double rotation =
            std::fmod(number(o, "rotation", 0, -Limits::maxCoordinate, Limits::maxCoordinate), 360.0);
        const double a = -rotation * kPi / 180; // counter-clockwise, as Box2D turns
        // The flip to y up: in a map 640 high, y 100 becomes 540. The two directions turn with the
        // object: at 90 degrees clockwise its x axis points down (0, -1) and its downward axis
        // points left (-1, 0).
        return {{x, m_doc.mapHeight - y},
                rotation,
                {std::cos(a), std::sin(a)},
                {std::sin(a), -std::cos(a)},
                flag(o, "visible", true) && ctx.visible};
    }

    // Returns nothing for an object that needs no plan, which is no error and is not logged. World
    // boundaries go into the document directly, so a picture or body type on that object has no
    // effect.
    std::optional<ObjectPlan> readObject(const json& o, const LayerContext& ctx)
    {
        if (!o.is_object()) refuse("it is not a JSON object");
        const Properties props(o);
        if (props.flag("worldBoundaries", false)) {
            readBoundaries(o, props, ctx);
            return std::nullopt;
        }
        const std::optional<std::string> picture = props.text("picture");
        if (picture) checkPicture(*picture);
        const std::optional<b2BodyType> bodyType = bodyTypeOf(props);
        if (!picture && !bodyType) return std::nullopt; // a marker or a note: nothing to build

        // Asked only now, so tile and text objects that want neither a picture nor a body pass
        // silently instead of filling the log.
        const Kind kind = kindOf(o);
        const Placement place = placementOf(o, ctx);
        ObjectPlan plan;

        SpritePlan sprite;
        if (picture) {
            sprite.picture = *picture;
            sprite.rotation = float(place.rotation);
            sprite.z = int(props.integer("zOrder", 0, INT_MIN, INT_MAX));
            sprite.visible = place.visible;
            // An opacity of 0.5 gives 127.5 and rounds to 128. The object's own visibility and its
            // layers' visibility are already joined in `place`.
            sprite.opacity = uint8_t(std::lround(ctx.opacity * 255));
        }
        BodyPlan body;
        if (bodyType) {
            body.type = *bodyType;
            // The sprite keeps degrees clockwise while the body takes radians counter-clockwise,
            // so 90 becomes minus half pi.
            body.angle = float(-place.rotation * kPi / 180);
            body.fixture = fixtureStyleOf(props);
        }
        P pivot = place.origin; // where the sprite and the body's origin go
        // A side of two slops leaves half a side of one slop, the smallest size accepted for a box
        // or circle.
        const double minSide = 2 * b2_linearSlop * kPointsPerMetre;

        switch (kind) {
        case Kind::Rectangle:
        case Kind::Ellipse: {
            const double w = number(o, "width", 0, 0, Limits::maxCoordinate);
            const double h = number(o, "height", 0, 0, Limits::maxCoordinate);
            const std::string size = num(w) + " x " + num(h) + " points";
            // Tiled turns a rectangle about its top left corner, while the sprite and the body are
            // placed by their middle. With the corner at (200, 540) and 100 x 40 points unturned,
            // the middle is (250, 520).
            pivot = place.at(w / 2, h / 2);
            // Without a picture a zero size gets past this and is refused by the body's own size
            // test below.
            if (picture && (w <= 0 || h <= 0))
                refuse("it is " + size + ", no size to stretch its picture to");
            sprite.width = float(w);
            sprite.height = float(h);
            if (!bodyType) break;
            if (kind == Kind::Rectangle) {
                if (w < minSide || h < minSide)
                    refuse("box is " + size + "; a body needs both sides at least " + num(minSide));
                body.shape = ShapeKind::Box;
                body.halfSize = metres({w / 2, h / 2});
            } else {
                // Up to one percent of difference passes as a circle: 100 x 99.5 is accepted, 100
                // x 98 is not.
                if (std::fabs(w - h) > 0.01 * std::max(w, h))
                    refuse("ellipse is " + size + "; only circles (as wide as high) make bodies");
                if (w < minSide) refuse("circle is " + size + "; a body needs at least " + num(minSide));
                body.shape = ShapeKind::Circle;
                // Half the mean of width and height, so 100 x 99.5 gives a radius of 49.875
                // points.
                body.radius = float((w + h) / 4 / kPointsPerMetre);
            }
            break;
        }
        case Kind::Point:
            // A picture at a point is fine; it has no size to stretch to, so width and height keep
            // SpritePlan's defaults.
            if (bodyType) refuse("a point has no shape to make a body of");
            break;
        case Kind::Polygon:
        case Kind::Polyline:
            pivot = readOutline(o, kind, place, picture.has_value(), bodyType.has_value(), sprite, body);
            break;
        }
        if (picture) {
            sprite.position = engine::Vec2(float(pivot.x), float(pivot.y));
            plan.sprite = std::move(sprite);
        }
        if (bodyType) {
            // The same pivot as the sprite's, so the picture and the body turn about one place.
            body.position = metres(pivot);
            plan.body = std::move(body);
        }
        return plan;
    }

    // Polygon and polyline points; returns the pivot: the middle of the box
    // around the points (which a picture is stretched to), or for a polyline
    // without a picture the object's origin.
    P readOutline(const json& o, Kind kind, const Placement& place, bool picture, bool hasBody,
                  SpritePlan& sprite, BodyPlan& body) const
    {
        const bool polygon = kind == Kind::Polygon;
        const json& list = *field(o, polygon ? "polygon" : "polyline");
        const char* what = polygon ? "polygon" : "polyline";
        if (!list.is_array()) refuse("its " + std::string(what) + " is not a list of points");
        // A body needs three points for a polygon and two for a chain; for a picture alone, one is
        // enough to place it. The lower bound is what lets the code below use points 0, 1 and n -
        // 2 without a test.
        const size_t lo = !hasBody ? 1 : polygon ? 3 : 2;
        const size_t hi = hasBody && polygon ? size_t(b2_maxPolygonVertices) : Limits::maxChainPoints;
        if (list.size() < lo || list.size() > hi)
            refuse(std::string(what) + " has " + std::to_string(list.size()) + " points; " +
                   (hasBody ? "a body takes " : "a picture takes ") + std::to_string(lo) + " to " +
                   std::to_string(hi));
        std::vector<P> local; // y up, not yet turned
        local.reserve(list.size());
        P low{INFINITY, INFINITY}, high{-INFINITY, -INFINITY};
        for (const json& p : list) {
            if (!p.is_object()) refuse(std::string(what) + " point is not a JSON object");
            // Tiled's point y runs down, so it is negated here.
            const P q{coordinate(p, "x"), -coordinate(p, "y")};
            if (std::fabs(place.origin.x + q.x) > Limits::maxCoordinate ||
                std::fabs(place.origin.y + q.y) > Limits::maxCoordinate)
                refuse(std::string(what) + " point is out of range");
            low = {std::min(low.x, q.x), std::min(low.y, q.y)};
            high = {std::max(high.x, q.x), std::max(high.y, q.y)};
            local.push_back(q);
        }
        // A polygon's body turns about the middle of its points even without a
        // picture: Box2D's inertia, taken about a far-away origin and shifted
        // back in floats, can come out zero and trip its assertion.
        const P centre = picture || polygon ? (low + high) * 0.5 : P{};
        if (picture) {
            // A flat outline keeps the picture's own size across it.
            sprite.width = high.x - low.x >= 1 ? float(high.x - low.x) : 0;
            sprite.height = high.y - low.y >= 1 ? float(high.y - low.y) : 0;
        }
        if (hasBody) {
            // The body's origin goes to the pivot, so its points must be measured from there. They
            // stay unturned because the body's angle does the turning.
            for (P& q : local)
                q = q - centre;
            if (polygon) {
                for (P q : local)
                    if (std::hypot(q.x, q.y) > Limits::maxPolygonReach)
                        refuse("polygon reaches farther than " + num(Limits::maxPolygonReach) +
                               " points from its middle");
                body.shape = ShapeKind::Polygon;
                // The polygon may come back with fewer points and in another order; a chain below
                // keeps its points exactly as drawn, as its direction matters to Box2D.
                body.points = convexPolygon(local);
            } else {
                body.shape = ShapeKind::Chain;
                for (P q : local)
                    body.points.push_back(metres(q));
                checkChain(body.points);
                const size_t n = body.points.size();
                // The chain gets an imagined neighbour at each end, which carries the end edge
                // straight on: a start of (0,0), (1,0) gives (-1,0). Box2D uses these to smooth
                // collisions at the ends.
                body.chainBefore = body.points[0] + (body.points[0] - body.points[1]);
                body.chainAfter = body.points[n - 1] + (body.points[n - 1] - body.points[n - 2]);
            }
        }
        // centre has y up but at() expects Tiled's y down, so the sign goes back. The object's
        // rotation enters here, turning the middle about the object's origin.
        return place.at(centre.x, -centre.y);
    }

    void readBoundaries(const json& o, const Properties& props, const LayerContext& ctx)
    {
        if (kindOf(o) != Kind::Rectangle) refuse("world boundaries must be a rectangle");
        const Placement place = placementOf(o, ctx);
        if (place.rotation != 0) refuse("world boundaries are turned; they must stand upright");
        const double w = number(o, "width", 0, 0, Limits::maxCoordinate);
        const double h = number(o, "height", 0, 0, Limits::maxCoordinate);
        const double minSide = 2 * b2_linearSlop * kPointsPerMetre;
        if (w < minSide || h < minSide) refuse("world boundaries are " + num(w) + " x " + num(h) + " points");
        // The first accepted rectangle stays; later ones are logged and dropped.
        if (m_doc.boundaries) refuse("a second world-boundaries rectangle; the first one is used");
        // The origin is the top left corner and the rectangle starts at its lowest y, hence minus
        // h: top 640 and height 640 start at 0. A refused fixture property throws before the
        // assignment, so a later rectangle can still be taken.
        m_doc.boundaries =
            BoundariesPlan{engine::Rect(float(place.origin.x), float(place.origin.y - h), float(w), float(h)),
                           fixtureStyleOf(props)};
    }

    const std::string& m_label;
    LevelDocument& m_doc;
    // Runs on through all layers and groups, as do the counts below, so splitting a level into
    // layers does not widen a limit.
    size_t m_objectCount = 0;
    size_t m_movingCount = 0; // dynamic and kinematic bodies, the left-out ones too
    size_t m_chainPoints = 0; // of the chains kept
    // These flags only hold back repeated log lines; later objects are still tested one by one.
    bool m_chainsFull = false;
    Crowding m_crowding;
    bool m_crowded = false;
    bool m_full = false;
};

std::string withoutExceptionId(const char* what)
{
    // nlohmann's messages begin with "[json.exception.parse_error.101] ".
    std::string s = what;
    // Turns "[json.exception.parse_error.101] parse error at..." into "parse error at...". A
    // message without the bracket stays as it is. The rest goes through printable because it can
    // quote pieces of the document.
    if (!s.empty() && s.front() == '[') {
        const size_t end = s.find("] ");
        if (end != std::string::npos) s.erase(0, end + 2);
    }
    return printable(s, 200);
}

} // namespace

// Writes its own errors straight to the log and not through levelError, so unlike parse with an
// error list it does not belong on a worker thread.
std::optional<LevelDocument> LevelDocument::read(const std::string& fileName)
{
    const std::string label = "level '" + printable(fileName) + "'";
    if (fileName.empty()) {
        engine::logError("%s: cannot read it (no file name)", label.c_str());
        return std::nullopt;
    }
    const engine::FileUtils& files = engine::FileUtils::instance();
    const std::string path = files.fullPathForFilename(fileName);
    std::error_code ec;
    // The overload with an error code does not throw; a missing file or a folder is reported
    // through ec.
    const uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (ec) {
        engine::logError("%s: cannot read it (%s: %s)", label.c_str(), path.c_str(), ec.message().c_str());
        return std::nullopt;
    }
    // Tested before reading, so an oversized file is not loaded first. The reading below gets the
    // limit too, as the file can change in between.
    if (bytes > Limits::maxFileBytes) {
        engine::logError("%s: cannot read it (%s is %ju bytes; a level holds at most %ju)", label.c_str(),
                         path.c_str(), bytes, Limits::maxFileBytes);
        return std::nullopt;
    }
    const std::optional<std::string> text = files.readString(path, Limits::maxFileBytes);
    if (!text) {
        engine::logError("%s: cannot read it (%s: reading failed)", label.c_str(), path.c_str());
        return std::nullopt;
    }
    return parse(*text, fileName);
}

// Gives nothing only when the map as a whole is unusable. A map with refused layers or objects, or
// with none at all, still gives a document. The file name serves only for the messages.
std::optional<LevelDocument> LevelDocument::parse(const std::string& text, const std::string& fileName)
{
    const std::string label = "level '" + printable(fileName) + "'";
    json map;
    try {
        map = json::parse(text);
    } catch (const json::exception& e) {
        levelError("%s: not a Tiled JSON map: %s", label.c_str(), withoutExceptionId(e.what()).c_str());
        return std::nullopt;
    }
    LevelDocument doc;
    try {
        if (!map.is_object()) refuse("it is not a JSON object");
        // A missing type is accepted; only one that says something else is refused.
        if (const json* type = field(map, "type"); type && *type != "map") refuse("its type is not \"map\"");
        const json* layers = field(map, "layers");
        if (!layers || !layers->is_array()) refuse("it has no list of layers");
        // Must come before the walk over the layers, because placementOf subtracts each y from
        // this height.
        doc.mapHeight = mapHeightOf(map, Properties(map));
        Reader reader(label, doc);
        reader.layers(*layers, LayerContext{}, 0);
        doc.shapePairs = reader.shapePairs();
    } catch (const Refusal& r) {
        levelError("%s: not a Tiled JSON map: %s", label.c_str(), r.why.c_str());
        return std::nullopt;
    }
    return doc;
}

std::optional<LevelDocument> LevelDocument::parse(const std::string& text, const std::string& fileName,
                                                  std::vector<std::string>& errors)
{
    // The former target is put back afterwards, so a nested call does not cut off an outer list.
    // The pointer is thread-local, so a parse on another thread is not affected.
    std::vector<std::string>* const before = t_errors;
    t_errors = &errors;
    // Calls the overload with two arguments, whose levelError lines are now added to the caller's
    // list; lines already in it stay.
    std::optional<LevelDocument> doc = parse(text, fileName);
    t_errors = before;
    return doc;
}

} // namespace levelkit
