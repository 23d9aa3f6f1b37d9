// The car jobs of the studio: every car picture the game loads, the bubble
// table for the care screen, and composition pictures for review.
#include "cars/Cars.hpp"

#include "cars/CareArt.hpp"
#include "cars/TyreArt.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace assetgen {

namespace {

using namespace cars;
namespace fs = std::filesystem;

// Review pictures and generated tables live beside the assets, outside the
// manifest: <out>/carcheck/car_*.png and <out>/generated/.
std::string reviewPath(const std::string& outDir, const std::string& sub, const std::string& name) {
    fs::create_directories(outDir + "/" + sub);
    return outDir + "/" + sub + "/" + name;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f) throw std::runtime_error("cannot write " + path);
}

void savePng(const Canvas& c, const std::string& path) {
    cairo_surface_flush(c.surface());
    if (cairo_surface_write_to_png(c.surface(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
}

// The care screen in one pose, at half size, with the fixed points marked.
void drawCarePose(cairo_t* cr, int car, int style, int fill, const Canvas& body, const Canvas& mask,
                  const std::array<std::unique_ptr<Canvas>, 4>& tyres, const std::array<std::unique_ptr<Canvas>, 5>& dents,
                  const std::vector<Vec2>& bubbles) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, 1024, 768);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.86, 0.90, 0.94);
    cairo_paint(cr);
    // The floor under the tyres.
    cairo_set_source_rgb(cr, 0.72, 0.74, 0.78);
    cairo_rectangle(cr, 0, 768 - 143, 1024, 143);
    cairo_fill(cr);
    drawSprite(cr, body, careBodyPose(car, style, fill), 768);
    drawSprite(cr, mask, careOverlayPose(car, style, fill), 768, 0.9);
    for (Wheel w : {Wheel::Front, Wheel::Back}) {
        const int f = w == flatWheel(style) ? fill : kFillFull;
        drawSprite(cr, *tyres[f], {careTyre(style, w), {0.5, 0.5}, 0}, 768);
    }
    for (int e = 1; e <= 7; ++e)
        if (auto d = careDent(car, style, e)) drawSprite(cr, *dents[1 + (e % 4)], {*d, {0.5, 0.5}, 0}, 768);
    for (const Vec2& b : bubbles) {
        cairo_new_path(cr);
        cairo_arc(cr, b.x, 768 - b.y, 5, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.1, 0.4, 0.9, 1);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    for (const Vec2& s : kCareStars[car - 1]) {
        cairo_new_path(cr);
        star(cr, s.x, 768 - s.y, 9, 0.45, 0);
        cairo_set_source_rgba(cr, 1, 0.8, 0, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.3, 0.2, 0, 1);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    const Vec2 pump = carePumpPoint(car, style);
    cairo_new_path(cr);
    cairo_rectangle(cr, pump.x - 6, 768 - pump.y - 6, 12, 12);
    cairo_set_source_rgb(cr, 0.8, 0.1, 0.6);
    cairo_fill(cr);
    char label[64];
    std::snprintf(label, sizeof label, "car %d  style %d  fill %d", car, style, fill);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 28);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.2);
    cairo_move_to(cr, 20, 40);
    cairo_show_text(cr, label);
    cairo_restore(cr);
}

void careCheck(int car, const std::string& outDir) {
    Overflow ov;
    auto body = drawCareBody(car, &ov);
    auto mask = drawDirtMask();
    std::array<std::unique_ptr<Canvas>, 4> tyres;
    for (int f : {kFillFlat, kFillHalf, kFillFull}) tyres[f] = drawCareTyre(f);
    std::array<std::unique_ptr<Canvas>, 5> dents;
    for (int k = 1; k <= 4; ++k) dents[k] = drawDent(k);
    const std::vector<Vec2> bubbles = careBubblePoints(car);
    Canvas sheet(1024, 1152);
    cairo_t* cr = sheet.cr();
    int i = 0;
    for (int style : {kStyleFrontFlat, kStyleBackFlat})
        for (int fill : {kFillFlat, kFillHalf, kFillFull}) {
            cairo_save(cr);
            cairo_translate(cr, (i % 2) * 512, (i / 2) * 384);
            cairo_scale(cr, 0.5, 0.5);
            drawCarePose(cr, car, style, fill, *body, *mask, tyres, dents, bubbles);
            cairo_restore(cr);
            ++i;
        }
    savePng(sheet, reviewPath(outDir, "carcheck", "car_care_" + std::to_string(car) + ".png"));
}

// The care body picture with every fixed point of the care screen mapped into
// it for all six poses: dents (red), stars (orange), the bubble box (blue),
// car 1's fixed bubbles (cyan) and the tyres (grey rings).
void careDesignView(int car, const std::string& outDir) {
    Overflow ov;
    auto body = drawCareBody(car, &ov);
    const int m = 120;
    Canvas view(body->width() + 2 * m, body->height() + 2 * m);
    cairo_t* cr = view.cr();
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.97);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.8, 0.85, 0.9);
    cairo_rectangle(cr, m, m, body->width(), body->height());
    cairo_fill(cr);
    cairo_set_source_surface(cr, body->surface(), m, m);
    cairo_paint(cr);
    const double W = body->width(), H = body->height();
    auto dev = [&](Vec2 q) { return Vec2{q.x + m, H - q.y + m}; };
    for (int style : {kStyleFrontFlat, kStyleBackFlat})
        for (int fill : {kFillFlat, kFillHalf, kFillFull}) {
            const Pose p = careBodyPose(car, style, fill);
            auto dot = [&](Vec2 s, double r, double R, double G, double B) {
                const Vec2 d = dev(toPicture(p, W, H, s));
                cairo_new_path(cr);
                cairo_arc(cr, d.x, d.y, r, 0, 2 * M_PI);
                cairo_set_source_rgba(cr, R, G, B, 0.85);
                cairo_fill(cr);
            };
            for (int e = 1; e <= 7; ++e)
                if (auto d = careDent(car, style, e)) dot(*d, 4, style == 1 ? 0.9 : 0.6, 0, style == 1 ? 0 : 0.6);
            for (const Vec2& s : kCareStars[car - 1]) dot(s, 3, 1, 0.6, 0);
            if (car == 1)
                for (const Vec2& s : kCar1FirstBubbles) dot(s, 3, 0, 0.8, 1);
            for (Wheel w : {Wheel::Back, Wheel::Front}) {
                const Vec2 d = dev(toPicture(p, W, H, careTyre(style, w)));
                cairo_new_path(cr);
                cairo_arc(cr, d.x, d.y, kCareTyreRadius, 0, 2 * M_PI);
                cairo_set_source_rgba(cr, 0.3, 0.3, 0.3, 0.35);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            }
            const BubbleSpec& bs = kBubbleSpec[car - 1];
            const Vec2 c[4] = {{bs.xMin, bs.yMin}, {bs.xMax, bs.yMin}, {bs.xMax, bs.yMax}, {bs.xMin, bs.yMax}};
            cairo_new_path(cr);
            for (int i = 0; i < 4; ++i) {
                const Vec2 d = dev(toPicture(p, W, H, c[i]));
                if (i == 0) cairo_move_to(cr, d.x, d.y);
                else cairo_line_to(cr, d.x, d.y);
            }
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 0, 0, 1, 0.3);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    char label[160];
    std::snprintf(label, sizeof label, "car %d  %dx%d  overflow L%d R%d B%d T%d", car, int(W), int(H), ov.left, ov.right,
                  ov.bottom, ov.top);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 18);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.2);
    cairo_move_to(cr, 10, 24);
    cairo_show_text(cr, label);
    savePng(view, reviewPath(outDir, "carcheck", "car_design_" + std::to_string(car) + ".png"));
}

}  // namespace

void registerCarAssets(Studio& studio) {
    const std::string outDir = studio.outDir();
    for (int car = 1; car <= kCarCount; ++car) {
        studio.add("car care body " + std::to_string(car), [car](Output& out) {
            Overflow ov;
            auto c = drawCareBody(car, &ov);
            if (!ov.fits())
                throw std::runtime_error("car " + std::to_string(car) + " does not fit its care picture (left " +
                                         std::to_string(ov.left) + ", right " + std::to_string(ov.right) +
                                         ", bottom " + std::to_string(ov.bottom) + ", top " + std::to_string(ov.top) + ")");
            out.png("AIRPUMP_CAR" + std::to_string(car) + "_IPAD.png", *c);
        });
        studio.add("car care check " + std::to_string(car), [car, outDir](Output&) { careCheck(car, outDir); });
        studio.add("car design view " + std::to_string(car), [car, outDir](Output&) { careDesignView(car, outDir); });
    }
    studio.add("car care tyres", [](Output& out) {
        for (int f : {kFillFlat, kFillHalf, kFillFull})
            out.png("AIRPUMP_TYRE" + std::to_string(4 - f) + "_IPAD.png", *drawCareTyre(f));
    });
    studio.add("car dents", [](Output& out) {
        for (int k = 1; k <= 4; ++k) out.png("Main_Dent_" + std::to_string(k) + ".png", *drawDent(k));
    });
    studio.add("car dirt mask", [](Output& out) { out.png("MASK_CAR1_IPAD.png", *drawDirtMask()); });
    studio.add("car bubble points", [outDir](Output&) {
        writeText(reviewPath(outDir, "generated", "BubblePoints.hpp"), bubblePointsHeader());
    });
}

}  // namespace assetgen
