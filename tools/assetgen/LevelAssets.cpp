// The race level "Brashwheel_Level.plhs": a Tiled map (JSON) with object layers.
//
// Conventions written into the map's own properties so a designer and the level
// kit read them the same way:
// - Map pixels are race points (32 per metre); Tiled's y axis points down, the
//   game's up: game y = mapHeightPx - map y.
// - Objects with a "picture" property are sprites; a rectangle object's picture
//   is stretched to the rectangle, which rotates (clockwise, degrees) about its
//   top-left corner as in Tiled.
// - "bodyType" is "static", "dynamic" or "none"; polyline objects are chains,
//   polygons are polygons, rectangles are boxes; "friction", "restitution" and
//   "density" describe the fixture.
// - The ground chain lists its points right to left: Box2D chains collide only
//   on the right-hand side of their direction, so this order makes the top solid.
#include "Compose.hpp"
#include "Registry.hpp"
#include "Style.hpp"
#include "Track.hpp"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace assetgen
{

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Values are written with at most two decimals and no trailing zeros: 12.5 gives "12.5", and 12
// goes from "12.00" through "12." to "12". The %.2f format puts a point in every finite number,
// which stops the trimming before it can eat the zeros of 100.
std::string num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::round(v * 100) / 100);
    std::string s = buf;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative such as -0.004 rounds to negative zero, prints as "-0.00" and trims down to
    // "-0".
    if (s == "-0") s = "0";
    return s;
}

// Only the quote and the backslash are escaped. The text must hold no control characters, since
// JSON does not allow them raw inside a string.
std::string quote(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// props() pastes the value into the document unchanged, so build entries through the four helpers
// below: sprop quotes and escapes its text, the others give a bare number or true/false.
struct Prop {
    std::string name, type, value;
}; // value already JSON-encoded
Prop sprop(const std::string& n, const std::string& v) { return {n, "string", quote(v)}; }
// A whole number loses its decimals here, so 1.0 is written as 1; the "float" type beside it still
// tells the reader how to take it.
Prop fprop(const std::string& n, double v) { return {n, "float", num(v)}; }
Prop iprop(const std::string& n, int v) { return {n, "int", std::to_string(v)}; }
Prop bprop(const std::string& n, bool v) { return {n, "bool", v ? "true" : "false"}; }

// The indent is that of the closing bracket; entries sit two spaces deeper. An empty list still
// gives a valid empty array.
std::string props(const std::vector<Prop>& ps, const std::string& indent)
{
    std::string s = "[";
    for (size_t i = 0; i < ps.size(); ++i) {
        s += (i ? ",\n" : "\n") + indent + "  {\"name\": " + quote(ps[i].name) +
             ", \"type\": " + quote(ps[i].type) + ", \"value\": " + ps[i].value + "}";
    }
    return s + "\n" + indent + "]";
}

// Picture sizes of the level's sprites (the pictures below are drawn at these sizes).
struct PictureSize {
    const char* name;
    int w, h;
};
const PictureSize kPictures[] = {
    {"Ground_Tile.png", 128, 640},    {"Ground_Grass.png", 144, 96},      {"Track_Start.png", 220, 300},
    {"Track_Tree.png", 220, 320},     {"Track_Tree2.png", 180, 360},      {"Track_Bush.png", 200, 110},
    {"Track_Rock.png", 150, 90},      {"Track_Sign_Arrow.png", 150, 190}, {"Track_Flag.png", 120, 260},
    {"Track_Balloons.png", 160, 300}, {"Track_Buffer.png", 48, 450},
};
// An unknown name raises no error but counts as 64 x 64, so add a new picture to the table before
// placing or drawing it.
std::pair<int, int> pictureSize(const std::string& name)
{
    for (const PictureSize& p : kPictures)
        if (name == p.name) return {p.w, p.h};
    return {64, 64};
}

// The ground is two kinds of piece per segment. Rectangles turned to follow a
// bend fan apart below the surface and poke out above it at a crest, so:
// - the earth stands upright (upright neighbours never part), its top hidden
//   under the grass, each column overlapping its neighbours by kEarthOverlap;
// - a shallow grass strip follows the segment. Its picture's middle
//   kGrassCore pixels span the segment exactly and its pattern runs on into
//   kGrassMargin pixels at each end, so where strips overlap they show the same
//   pattern, and so little sticks out past a bend that no sliver shows.
constexpr double kEarthOverlap = 2;                  // race points, each side
constexpr double kEarthTopDepth = 6;                 // below the lower end of the segment's surface
constexpr double kGrassCore = 128, kGrassMargin = 8; // picture pixels
constexpr double kGrassPixelsPerPoint = 2;           // the strip's picture is drawn at twice the race's scale
// Where the grass is solid all the way across (its zigzag's highest point) and
// where its last fringe ends, in race points below the surface.
constexpr double kGrassSolidDepth = 22, kGrassDepth = 40;
static_assert(kEarthTopDepth + 64 * 0.11 < kGrassSolidDepth, "the earth's top shows under the grass");

struct Tile {
    std::string picture;
    double x, y, w, h, rotation; // Tiled rectangle (top-left, y down), rotation clockwise
    int z;
};
std::vector<Tile> groundTiles()
{
    const auto v = track::groundVertices();
    std::vector<Tile> earth, grass;
    const auto [gw, gh] = pictureSize("Ground_Grass.png");
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        const double dx = v[i + 1].x - v[i].x, dy = v[i + 1].y - v[i].y;
        const double top = std::min(v[i].y, v[i + 1].y) - kEarthTopDepth;
        earth.push_back({"Ground_Tile.png", v[i].x - kEarthOverlap, track::kWorldTop - top,
                         dx + 2 * kEarthOverlap, track::kTileHeight, 0, 1});
        const double len = std::hypot(dx, dy);
        const double a = std::atan2(dy, dx);
        const double scale = len / kGrassCore; // race points per picture pixel along the strip
        const double back = kGrassMargin * scale;
        grass.push_back({"Ground_Grass.png", v[i].x - back * std::cos(a),
                         track::kWorldTop - (v[i].y - back * std::sin(a)), gw * scale,
                         gh / kGrassPixelsPerPoint, -a * 180 / kPi, 2});
    }
    earth.insert(earth.end(), grass.begin(), grass.end());
    return earth;
}

std::string levelDocument()
{
    std::ostringstream o;
    int nextId = 1;
    const double mapH = track::kWorldTop;
    const int widthTiles = int(std::ceil(track::kEndX / 32.0));
    const int heightTiles = int(mapH / 32);

    auto object = [&](const std::string& body, const std::vector<Prop>& ps) {
        std::string s = "        {\"id\": " + std::to_string(nextId++) + ", " + body +
                        ",\n         \"properties\": " + props(ps, "         ") + "}";
        return s;
    };

    // Layer 1: decorations behind the ground.
    std::vector<std::string> deco;
    for (const track::Decoration& d : track::decorations()) {
        const auto [pw, ph] = pictureSize(d.picture);
        const double w = pw * d.scale, h = ph * d.scale;
        const double bottom = track::groundY(d.x) - d.sink; // game y of the picture's bottom edge
        const double top = bottom + h;
        std::string name = d.picture.substr(0, d.picture.size() - 4);
        deco.push_back(
            object("\"name\": " + quote(name) + ", \"type\": \"decoration\", \"x\": " + num(d.x - w / 2) +
                       ", \"y\": " + num(mapH - top) + ", \"width\": " + num(w) + ", \"height\": " + num(h) +
                       ", \"rotation\": 0, \"visible\": true",
                   {sprop("picture", d.picture), sprop("bodyType", "none"), iprop("zOrder", d.z)}));
    }
    // Layer 2: the ground pictures and the ground chain.
    std::vector<std::string> ground;
    int tileNo = 0;
    for (const Tile& t : groundTiles()) {
        ground.push_back(object(
            "\"name\": \"Ground_" + std::to_string(tileNo++) + "\", \"type\": \"ground_picture\", \"x\": " +
                num(t.x) + ", \"y\": " + num(t.y) + ", \"width\": " + num(t.w) + ", \"height\": " + num(t.h) +
                ", \"rotation\": " + num(t.rotation) + ", \"visible\": true",
            {sprop("picture", t.picture), sprop("bodyType", "none"), iprop("zOrder", t.z)}));
    }
    {
        const auto v = track::groundVertices();
        std::string pts = "[";
        for (size_t i = v.size(); i-- > 0;) {
            pts += "{\"x\": " + num(v[i].x) + ", \"y\": " + num(mapH - v[i].y) + "}";
            if (i) pts += ", ";
        }
        pts += "]";
        ground.push_back(
            object("\"name\": \"GroundChain\", \"type\": \"ground\", \"x\": 0, \"y\": 0, \"width\": 0, "
                   "\"height\": 0, \"rotation\": 0, \"visible\": true,\n         \"polyline\": " +
                       pts,
                   {sprop("bodyType", "static"), fprop("friction", 1.0), fprop("restitution", 0),
                    fprop("density", 0), iprop("category", 1), iprop("mask", 0xFFFF), iprop("group", 0),
                    sprop("chainOrder", "right to left: the solid side is up")}));
    }
    {
        // The buffer in front of the left end wall: a smooth static box.
        const double h = track::kBufferTop - track::kBufferBottom;
        ground.push_back(object(
            "\"name\": \"Buffer\", \"type\": \"buffer\", \"x\": " + num(track::kBufferX) +
                ", \"y\": " + num(mapH - track::kBufferTop) + ", \"width\": " + num(track::kBufferWidth) +
                ", \"height\": " + num(h) + ", \"rotation\": 0, \"visible\": true",
            {sprop("picture", "Track_Buffer.png"), sprop("bodyType", "static"), fprop("friction", 0),
             fprop("restitution", 0), fprop("density", 0), iprop("category", 1), iprop("mask", 0xFFFF),
             iprop("group", 0), iprop("zOrder", 2)}));
    }
    // Layer 3: the world boundaries.
    std::vector<std::string> bounds;
    bounds.push_back(object(
        "\"name\": \"WorldBoundaries\", \"type\": \"boundaries\", \"x\": 0, \"y\": 0, \"width\": " +
            num(track::kEndWallX) + ", \"height\": " + num(mapH) + ", \"rotation\": 0, \"visible\": true",
        {sprop("bodyType", "static"), fprop("friction", 1.0), fprop("restitution", 0),
         bprop("worldBoundaries", true)}));
    // Layer 4: markers that tests and tools read (no bodies, no pictures).
    std::vector<std::string> markers;
    markers.push_back(object(
        "\"name\": \"Finish\", \"type\": \"marker\", \"x\": " + num(track::kFinishX) +
            ", \"y\": 0, \"width\": 0, \"height\": " + num(mapH) + ", \"rotation\": 0, \"visible\": false",
        {sprop("bodyType", "none"), sprop("note", "the race's own FINISH_LINE.png stands here")}));
    markers.push_back(
        object("\"name\": \"CarStart\", \"type\": \"marker\", \"point\": true, \"x\": 512, \"y\": " +
                   num(mapH - 384) + ", \"width\": 0, \"height\": 0, \"rotation\": 0, \"visible\": false",
               {sprop("bodyType", "none")}));

    auto layer = [&](int id, const std::string& name, const std::vector<std::string>& objs, bool visible) {
        std::string s =
            "    {\"id\": " + std::to_string(id) + ", \"name\": " + quote(name) +
            ", \"type\": \"objectgroup\", \"draworder\": \"index\", \"opacity\": 1, \"visible\": " +
            (visible ? "true" : "false") + ", \"x\": 0, \"y\": 0,\n     \"objects\": [\n";
        for (size_t i = 0; i < objs.size(); ++i)
            s += objs[i] + (i + 1 < objs.size() ? ",\n" : "\n");
        return s + "     ]}";
    };
    const std::string l1 = layer(1, "Decorations", deco, true);
    const std::string l2 = layer(2, "Ground", ground, true);
    const std::string l3 = layer(3, "Boundaries", bounds, true);
    const std::string l4 = layer(4, "Markers", markers, false);

    o << "{\n  \"type\": \"map\", \"version\": \"1.10\", \"tiledversion\": \"1.10.2\",\n"
      << "  \"orientation\": \"orthogonal\", \"renderorder\": \"right-down\", \"infinite\": false,\n"
      << "  \"width\": " << widthTiles << ", \"height\": " << heightTiles
      << ", \"tilewidth\": 32, \"tileheight\": 32,\n"
      << "  \"compressionlevel\": -1, \"nextlayerid\": 5, \"nextobjectid\": " << nextId << ",\n"
      << "  \"properties\": "
      << props({fprop("pointsPerMetre", 32), fprop("mapHeightPx", mapH),
                sprop("yAxis", "map y points down; game y = mapHeightPx - map y"),
                sprop("pictures", "rectangle objects stretch their picture to the rectangle; rotation is "
                                  "clockwise about the top-left corner"),
                fprop("finishX", track::kFinishX), fprop("endWallX", track::kEndWallX)},
               "  ")
      << ",\n  \"layers\": [\n"
      << l1 << ",\n"
      << l2 << ",\n"
      << l3 << ",\n"
      << l4 << "\n  ],\n"
      << "  \"tilesets\": []\n}\n";
    return o.str();
}

// ---------------------------------------------------------------- pictures

// The earth under the grass, drawn for a column one segment wide (stretched
// about 1.9 times across, so the pebbles are drawn narrow). The pebbles keep
// clear of the side edges, which the neighbouring columns overlap.
void groundTile(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const double across = w / (track::kSegment + 2 * kEarthOverlap); // picture pixels per race point
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.72, 0.47, 0.25);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.60, 0.38, 0.20);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.45, 0.28, 0.15);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Rng rng(77);
    const double edge = kEarthOverlap * across + 4;
    for (int i = 0; i < 22; ++i) {
        const double r = rng.uniform(4, 10);
        const double x = rng.uniform(edge + r * 1.3 * across, w - edge - r * 1.3 * across);
        const double y = rng.uniform(kGrassDepth + 10, h - 12);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, across, 1);
        ellipse(cr, 0, 0, r * 1.3, r);
        cairo_restore(cr);
        setColor(cr, palette::tan.darker(rng.uniform(0.0, 0.25)).alpha(0.8));
        cairo_fill_preserve(cr);
        setColor(cr, palette::brown.darker(0.4).alpha(0.6));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

// The grass on one segment: a band with a bright crest and a zigzag lower
// edge, transparent below it. The zigzag repeats every 64 pixels from the
// core's start, so it runs on unbroken from one strip into the next.
void grassStrip(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width();
    const double k = kGrassPixelsPerPoint;
    const double mid = 30 * k, swing = 8 * k, step = 16;
    auto edge = [&](int i) { return mid + swing * std::sin(i * kPi / 2); }; // at x = margin + i * step
    const int first = int(std::floor(-kGrassMargin / step)), last = int(std::ceil((w - kGrassMargin) / step));
    cairo_new_path(cr);
    cairo_move_to(cr, kGrassMargin + first * step, 0);
    cairo_line_to(cr, kGrassMargin + last * step, 0);
    for (int i = last; i >= first; --i)
        cairo_line_to(cr, kGrassMargin + i * step, edge(i));
    cairo_close_path(cr);
    fillShaded(cr, palette::green, 0, 40 * k, 0.25);
    cairo_new_path(cr);
    for (int i = first; i <= last; ++i)
        cairo_line_to(cr, kGrassMargin + i * step, edge(i));
    outline(cr, 4 * k);
    // The bright crest along the top.
    cairo_rectangle(cr, 0, 0, w, 6 * k);
    setColor(cr, palette::lime.lighter(0.3));
    cairo_fill(cr);
}

// Draws the trunk first so that the crown hides its upper end. The flag picks a round crown with
// red fruit or a fir of three tiers.
void tree(Canvas& c, bool round)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    roundedRect(cr, w / 2 - 16, h * 0.5, 32, h * 0.5 - 2, 10);
    paintShape(cr, palette::brown, line::normal);
    if (round) {
        const double xy[] = {w * 0.5, 10,       w * 0.85, h * 0.12, w - 8, h * 0.35, w * 0.82, h * 0.6,
                             w * 0.5, h * 0.66, w * 0.18, h * 0.6,  8,     h * 0.35, w * 0.15, h * 0.12};
        // The count is in points, not in numbers: 16 values make 8 points. Change it together with
        // the array.
        blob(cr, xy, 8);
        fillRadial(cr, palette::green, w * 0.35, h * 0.2, w * 0.7, 0.35);
        outline(cr, line::normal);
        for (auto [x, y] : {std::pair{0.35, 0.3}, {0.62, 0.22}, {0.55, 0.45}}) {
            circle(cr, w * x, h * y, 9);
            fillFlat(cr, palette::red);
            outline(cr, 2.5);
        }
    } else {
        // The tiers go from top to bottom, each wider and drawn over the foot of the one before.
        // At 180 x 360 the half widths are 50.4, 68.4 and 86.4, so the lowest tier leaves 3.6
        // pixels at each side for its outline.
        for (int i = 0; i < 3; ++i) {
            const double top = 8 + i * h * 0.15, bottom = h * 0.36 + i * h * 0.15,
                         half = w * (0.28 + 0.1 * i);
            cairo_new_path(cr);
            cairo_move_to(cr, w / 2, top);
            cairo_line_to(cr, w / 2 + half, bottom);
            cairo_line_to(cr, w / 2 - half, bottom);
            cairo_close_path(cr);
            fillShaded(cr, palette::green.darker(0.1), top, bottom, 0.3);
            outline(cr, line::normal);
        }
    }
}

void bush(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // The first and last points share the height h - 6, which gives the bush a level foot just
    // inside the canvas.
    const double xy[] = {10, h - 6,    18,      h * 0.45, w * 0.3,  h * 0.18, w * 0.5,
                         8,  w * 0.72, h * 0.2, w - 16,   h * 0.45, w - 8,    h - 6};
    blob(cr, xy, 7);
    fillRadial(cr, palette::lime.darker(0.1), w * 0.4, h * 0.3, w * 0.6, 0.3);
    outline(cr, line::normal);
    for (auto [x, y] : {std::pair{0.3, 0.55}, {0.55, 0.35}, {0.72, 0.62}}) {
        circle(cr, w * x, h * y, 7);
        fillFlat(cr, palette::pink);
        outline(cr, 2);
    }
}

void rock(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const double xy[] = {8, h - 6, 20, h * 0.4, w * 0.4, 10, w * 0.75, h * 0.25, w - 8, h - 6};
    blob(cr, xy, 5);
    fillRadial(cr, palette::grey, w * 0.35, h * 0.3, w * 0.7, 0.35);
    outline(cr, line::normal);
}

void arrowSign(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    roundedRect(cr, w / 2 - 9, h * 0.4, 18, h * 0.6 - 2, 6);
    paintShape(cr, palette::brown, line::normal);
    // The tip at 0.26 h is halfway between the head's corners at 8 and 0.52 h - 8, and also
    // halfway up the shaft, so the arrow stays symmetrical at other heights.
    cairo_new_path(cr);
    cairo_move_to(cr, 10, 24);
    cairo_line_to(cr, w * 0.62, 24);
    cairo_line_to(cr, w * 0.62, 8);
    cairo_line_to(cr, w - 8, h * 0.26);
    cairo_line_to(cr, w * 0.62, h * 0.52 - 8);
    cairo_line_to(cr, w * 0.62, h * 0.52 - 24);
    cairo_line_to(cr, 10, h * 0.52 - 24);
    cairo_close_path(cr);
    paintShape(cr, palette::yellow, line::normal);
}

void flagPole(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    roundedRect(cr, 14, 10, 12, h - 12, 5);
    paintShape(cr, palette::lightGrey, line::normal);
    circle(cr, 20, 10, 9);
    paintShape(cr, palette::yellow, 3.5);
    // A waving pennant in stripes (the chequered flag is kept for the finish).
    cairo_new_path(cr);
    cairo_move_to(cr, 26, 16);
    cairo_curve_to(cr, 60, 22, 80, 40, w - 6, 52);
    cairo_curve_to(cr, 80, 64, 60, 82, 26, 92);
    cairo_close_path(cr);
    // The clip trims the plain stripe rectangles to the pennant. Saving first lets the restore
    // lift it again; otherwise the outline would lose its outer half.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    const Color stripes[] = {palette::red, palette::yellow, palette::sky, palette::lime};
    // Four stripes of 19 cover exactly the 76 pixels between the pennant's ends at y 16 and 92.
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, 26, 16 + i * 19, w, 19);
        setColor(cr, stripes[i]);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // The fills used up the path, and cairo_restore does not bring a path back, so the pennant is
    // traced once more. Keep both curves the same.
    cairo_move_to(cr, 26, 16);
    cairo_curve_to(cr, 60, 22, 80, 40, w - 6, 52);
    cairo_curve_to(cr, 80, 64, 60, 82, 26, 92);
    cairo_close_path(cr);
    outline(cr, line::normal);
}

void balloons(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const Color cols[] = {palette::red, palette::yellow, palette::sky, palette::pink};
    const double pos[][2] = {{40, 60}, {82, 40}, {122, 70}, {80, 100}};
    // Strings come before the balloons and the weight, which cover their ends. They start 36 below
    // a balloon's centre, at the bottom of its ellipse, and end at h - 40, 4 pixels inside the
    // weight.
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, pos[i][0], pos[i][1] + 36);
        cairo_curve_to(cr, pos[i][0], pos[i][1] + 100, w / 2 + 10, h - 120, w / 2, h - 40);
        outline(cr, 2.5);
    }
    for (int i = 0; i < 4; ++i) {
        ellipse(cr, pos[i][0], pos[i][1], 30, 36);
        fillRadial(cr, cols[i], pos[i][0] - 10, pos[i][1] - 14, 44, 0.35);
        outline(cr, line::normal);
        gloss(cr, pos[i][0] - 16, pos[i][1] - 24, 10, 18, 0.6);
    }
    // The weight they are tied to.
    roundedRect(cr, w / 2 - 22, h - 44, 44, 40, 10);
    paintShape(cr, palette::purple, line::normal);
}

// A column of old tyres, red and white padding between them, on a post.
void buffer(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    roundedRect(cr, w / 2 - 6, 0, 12, h, 4);
    paintShape(cr, palette::lightGrey, line::normal);
    const int tyres = 7;
    const double pitch = (h - 8) / tyres;
    for (int i = 0; i < tyres; ++i) {
        const double y = 4 + i * pitch;
        roundedRect(cr, 3, y, w - 6, pitch - 4, 12);
        paintShape(cr, palette::tyre, line::normal);
        // The tread seen from the side, and a band of padding across it.
        roundedRect(cr, 9, y + pitch * 0.34, w - 18, pitch * 0.28, 5);
        paintShape(cr, i % 2 ? palette::white : palette::red, line::thin);
    }
    gloss(cr, 12, 10, 6, h * 0.4, 0.35);
}

void startBanner(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // The posts start at y 40, behind the board that spans y 20 to 110, so their tops stay hidden.
    for (double x : {18.0, w - 18}) {
        roundedRect(cr, x - 9, 40, 18, h - 42, 6);
        paintShape(cr, palette::lightGrey, line::normal);
    }
    roundedRect(cr, 6, 20, w - 12, 90, 18);
    paintShape(cr, palette::green, line::thick);
    label(cr, "START", w / 2, 66, 50, palette::white, palette::ink, w - 40);
}

} // namespace

std::vector<Placement> levelPlacementsNear(double x0, double x1)
{
    std::vector<Placement> out;
    for (const track::Decoration& d : track::decorations()) {
        if (d.x < x0 - 400 || d.x > x1 + 400) continue;
        const auto [pw, ph] = pictureSize(d.picture);
        const double bottom = track::groundY(d.x) - d.sink;
        out.push_back({d.picture, d.x, bottom + ph * d.scale / 2, 0.5, 0.5, d.scale, d.scale});
    }
    for (const Tile& t : groundTiles()) {
        if (t.x < x0 - 200 || t.x > x1 + 200) continue;
        // Tiled rectangle -> centre, rotation, stretch.
        const double a = -t.rotation * kPi / 180; // ccw, y up
        const double gx = t.x, gy = track::kWorldTop - t.y;
        const double cx = gx + std::cos(a) * t.w / 2 + std::sin(a) * t.h / 2;
        const double cy = gy + std::sin(a) * t.w / 2 - std::cos(a) * t.h / 2;
        const auto [pw, ph] = pictureSize(t.picture);
        out.push_back({t.picture, cx, cy, 0.5, 0.5, t.w / pw, t.h / ph, t.rotation});
    }
    return out;
}

void registerLevelAssets(Studio& studio)
{
    studio.add("level document", [](Output& out) { out.text("Brashwheel_Level.plhs", levelDocument()); });
    studio.add("level pictures", [](Output& out) {
        auto sized = [](const char* name) {
            const auto [w, h] = pictureSize(name);
            return Canvas(w, h);
        };
        {
            Canvas c = sized("Ground_Tile.png");
            groundTile(c);
            out.png("Ground_Tile.png", c);
        }
        {
            Canvas c = sized("Ground_Grass.png");
            grassStrip(c);
            out.png("Ground_Grass.png", c);
        }
        {
            Canvas c = sized("Track_Tree.png");
            tree(c, true);
            out.png("Track_Tree.png", c);
        }
        {
            Canvas c = sized("Track_Tree2.png");
            tree(c, false);
            out.png("Track_Tree2.png", c);
        }
        {
            Canvas c = sized("Track_Bush.png");
            bush(c);
            out.png("Track_Bush.png", c);
        }
        {
            Canvas c = sized("Track_Rock.png");
            rock(c);
            out.png("Track_Rock.png", c);
        }
        {
            Canvas c = sized("Track_Sign_Arrow.png");
            arrowSign(c);
            out.png("Track_Sign_Arrow.png", c);
        }
        {
            Canvas c = sized("Track_Start.png");
            startBanner(c);
            out.png("Track_Start.png", c);
        }
        {
            Canvas c = sized("Track_Flag.png");
            flagPole(c);
            out.png("Track_Flag.png", c);
        }
        {
            Canvas c = sized("Track_Buffer.png");
            buffer(c);
            out.png("Track_Buffer.png", c);
        }
        {
            Canvas c = sized("Track_Balloons.png");
            balloons(c);
            out.png("Track_Balloons.png", c);
        }
    });
}

} // namespace assetgen
