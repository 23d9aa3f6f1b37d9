// The race's ground as the race draws it: the level document's ground pictures,
// each stretched to its (turned) rectangle, must leave no gap and no seam at
// any depth a camera can show, overlap their neighbours where they meet, and
// show nothing above the surface the car drives on (a sliver over the sky).
#include "tools/assetgen/Compose.hpp"

#include <cairo.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{

using nlohmann::json;

struct Piece {
    std::string picture;
    double ox, oy;         // the rectangle's top-left corner, game points (y up)
    double ax, ay, dx, dy; // its x and y directions in game space
    double w, h;
    cairo_surface_t* image;
    double minX, maxX;
};

struct Ground {
    std::vector<Piece> pieces; // document order: later ones are drawn over earlier ones of their picture
    std::vector<std::pair<double, double>> surface; // left to right
    std::map<int, std::vector<size_t>> columns;     // pieces by 64-point column of x
};

int alphaAt(cairo_surface_t* s, int x, int y)
{
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return int(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
}

Ground load()
{
    static assetgen::PictureShelf shelf(GARAGE_TEST_ASSETS);
    Ground g;
    std::ifstream in(std::string(GARAGE_TEST_ASSETS) + "/Brashwheel_Level.plhs");
    EXPECT_TRUE(in.good());
    const json doc = json::parse(in);
    const double mapH = doc.at("height").get<double>() * doc.at("tileheight").get<double>();
    for (const json& layer : doc.at("layers"))
        for (const json& o : layer.at("objects")) {
            if (o.value("type", "") == "ground" && o.contains("polyline"))
                for (const json& p : o.at("polyline"))
                    g.surface.push_back({o.at("x").get<double>() + p.at("x").get<double>(),
                                         mapH - (o.at("y").get<double>() + p.at("y").get<double>())});
            if (o.value("type", "") != "ground_picture") continue;
            Piece p;
            for (const json& prop : o.at("properties"))
                if (prop.at("name") == "picture") p.picture = prop.at("value");
            const double a = -o.value("rotation", 0.0) * M_PI / 180;
            p.ox = o.at("x");
            p.oy = mapH - o.at("y").get<double>();
            p.ax = std::cos(a), p.ay = std::sin(a), p.dx = std::sin(a), p.dy = -std::cos(a);
            p.w = o.at("width");
            p.h = o.at("height");
            p.image = shelf.get(p.picture);
            EXPECT_NE(p.image, nullptr) << p.picture;
            if (!p.image) continue;
            cairo_surface_flush(p.image);
            double xs[4] = {p.ox, p.ox + p.ax * p.w, p.ox + p.dx * p.h, p.ox + p.ax * p.w + p.dx * p.h};
            p.minX = *std::min_element(xs, xs + 4);
            p.maxX = *std::max_element(xs, xs + 4);
            for (int c = int(std::floor(p.minX / 64)); c <= int(std::floor(p.maxX / 64)); ++c)
                g.columns[c].push_back(g.pieces.size());
            g.pieces.push_back(p);
        }
    std::sort(g.surface.begin(), g.surface.end());
    return g;
}

const Ground& ground()
{
    static const Ground g = load();
    return g;
}

double surfaceAt(double x)
{
    const auto& s = ground().surface;
    auto it = std::lower_bound(s.begin(), s.end(), std::pair{x, -1e9});
    if (it == s.begin()) return s.front().second;
    if (it == s.end()) return s.back().second;
    const auto& [x1, y1] = *it;
    const auto& [x0, y0] = *(it - 1);
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

// The picture's alpha under a game point, 0 outside the piece.
int alphaOf(const Piece& p, double x, double y)
{
    const double rx = x - p.ox, ry = y - p.oy;
    const double u = rx * p.ax + ry * p.ay, v = rx * p.dx + ry * p.dy;
    if (u < 0 || v < 0 || u >= p.w || v >= p.h) return 0;
    const int pw = cairo_image_surface_get_width(p.image), ph = cairo_image_surface_get_height(p.image);
    return alphaAt(p.image, std::min(pw - 1, int(u / p.w * pw)), std::min(ph - 1, int(v / p.h * ph)));
}

int coverAt(double x, double y)
{
    int best = 0;
    auto it = ground().columns.find(int(std::floor(x / 64)));
    if (it == ground().columns.end()) return 0;
    for (size_t i : it->second)
        best = std::max(best, alphaOf(ground().pieces[i], x, y));
    return best;
}

constexpr int kSolid = 250;

TEST(Ground, HasPicturesAndASurface)
{
    EXPECT_GT(ground().pieces.size(), 100u);
    EXPECT_GT(ground().surface.size(), 100u);
}

// Depths from just under the crest to far below anything the camera shows.
TEST(Ground, PicturesCoverTheGroundWithoutGaps)
{
    const double depths[] = {0.6, 2, 5, 9, 14, 20, 26, 33, 40, 48, 60, 100, 200, 400};
    const double x1 = ground().surface.back().first - 8;
    for (double d : depths) {
        int holes = 0;
        double first = 0;
        for (double x = ground().surface.front().first + 8.3; x < x1; x += 0.7)
            if (coverAt(x, surfaceAt(x) - d) < kSolid && holes++ == 0) first = x;
        EXPECT_EQ(holes, 0) << "see-through ground " << d << " below the surface, first at x " << first;
    }
}

TEST(Ground, ShowsNothingAboveTheSurface)
{
    int slivers = 0;
    double first = 0;
    const double x1 = ground().surface.back().first - 8;
    for (double x = ground().surface.front().first + 8.3; x < x1; x += 0.5)
        if (coverAt(x, surfaceAt(x) + 1.0) > 40 && slivers++ == 0) first = x;
    EXPECT_EQ(slivers, 0) << "ground drawn over the sky, first at x " << first;
}

// Where two pieces of one picture meet, each reaches at least a pixel into the
// other (solid there), down the whole joint.
TEST(Ground, NeighboursOverlapWhereTheyMeet)
{
    std::map<std::string, std::vector<const Piece*>> byPicture;
    for (const Piece& p : ground().pieces)
        byPicture[p.picture].push_back(&p);
    for (const auto& [picture, pieces] : byPicture) {
        int thin = 0;
        for (size_t i = 0; i + 1 < pieces.size(); ++i) {
            const Piece& a = *pieces[i];
            const Piece& b = *pieces[i + 1];
            // The joint: the surface vertex between the two pieces' middles.
            const double mid = (a.ox + a.ax * a.w / 2 + b.ox + b.ax * b.w / 2) / 2;
            auto v =
                std::min_element(ground().surface.begin(), ground().surface.end(), [&](auto& l, auto& r) {
                    return std::fabs(l.first - mid) < std::fabs(r.first - mid);
                });
            // Down the joint (between the two pieces' own downs), a pixel to either side.
            double ux = a.ax + b.ax, uy = a.ay + b.ay, n = std::hypot(ux, uy);
            ux /= n, uy /= n;
            const double downX = uy, downY = -ux;
            for (double d = 1; d < 600; d += d < 40 ? 1 : 25) {
                const double x = v->first + downX * d, y = v->second + downY * d;
                // Only where both are solid on their own side (the grass's zigzag
                // edge moves a pixel deeper with every pixel along).
                if (alphaOf(a, x - ux, y - uy) < kSolid || alphaOf(b, x + ux, y + uy) < kSolid) continue;
                thin += alphaOf(a, x + ux, y + uy) < 128;
                thin += alphaOf(b, x - ux, y - uy) < 128;
            }
        }
        EXPECT_EQ(thin, 0) << picture << ": joints where a piece stops short of its neighbour by a pixel";
    }
}

} // namespace
