// The top menu of the care and accessories screens and the share overlay.
//
// Geometry: the menu items stand 100 design units apart in one row (design y 574),
// so each item is a 92 px disc. The panel "MM_PANEL.png" is centred at design
// (280, 515) when open: its board must lie behind the row (y 516..632), so the
// picture is 580 x 250 with the board in its upper half and the rest transparent.
// Closed, the panel sits 400 units further left and only its right end shows
// behind the toggle.
#include "Registry.hpp"
#include "UiKit.hpp"

#include "tables/ShareOverlay.hpp"

namespace assetgen
{

namespace
{

constexpr int kItem = 92;

void menuBoard(Canvas& c)
{
    cairo_t* cr = c.cr();
    // Board: y 8..124 of the picture, x 12..568.
    roundedRect(cr, 12, 14, 556, 112, 50);
    setColor(cr, palette::ink.alpha(0.3));
    cairo_fill(cr);
    roundedRect(cr, 12, 8, 556, 112, 50);
    fillShaded(cr, palette::sky, 8, 120, 0.25);
    outline(cr, line::thick);
    roundedRect(cr, 26, 20, 528, 88, 40);
    setColor(cr, palette::white.alpha(0.25));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Little rivets so it reads as a sturdy sign.
    for (double x : {40.0, 540.0}) {
        circle(cr, x, 64, 6);
        fillFlat(cr, palette::steel);
        outline(cr, 2.5);
    }
}

struct MenuItem {
    const char* care;
    const char* acce;
    Color color;
    Icon icon;
    double iconScale;
};

} // namespace

void registerMenuAssets(Studio& studio)
{
    studio.add("menu panel", [](Output& out) {
        Canvas c(580, 250);
        menuBoard(c);
        out.png("MM_PANEL.png", c);
    });
    studio.add("menu items", [](Output& out) {
        const MenuItem items[] = {
            {"CV_MM_HOME.png", "MM_HOME.png", palette::orange, Icon::Home, 0.95},
            {"CV_MM_CAR_SELECTION.png", "MM_CAR_SELECTION.png", palette::green, Icon::Car, 1.0},
            {"CV_MM_SHARE.png", "MM_SHARE.png", palette::purple, Icon::Share, 0.9},
            {"CV_MM_sound_ON.png", "MM_sound_ON.png", palette::teal, Icon::SoundOn, 0.95},
            {"CV_MM_sound_OFF.png", "MM_sound_OFF.png", palette::grey, Icon::SoundOff, 0.95},
            {"CV_MM_PANEL_CLOSE.png", "MM_PANEL_CLOSE.png", palette::yellow.darker(0.05), Icon::Menu, 0.9},
            {"CV_MM_PANEL_OPEN.png", "MM_PANEL_OPEN.png", palette::red, Icon::Close, 0.9},
        };
        for (const MenuItem& it : items) {
            Canvas c = roundButtonCanvas(kItem, it.color, it.icon, it.iconScale);
            out.png(it.care, c);
            out.png(it.acce, c);
        }
    });

    // Share overlay: a full-screen picture-frame scene and five generic buttons.
    studio.add("share background", [](Output& out) {
        Canvas c(1024, 768);
        cairo_t* cr = c.cr();
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 768);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.55, 0.82, 0.98);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.80, 0.93, 1.0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
        // Soft confetti dots (fixed seed: the same picture every run).
        Rng rng(1003);
        const Color confetti[] = {palette::yellow, palette::pink, palette::lime, palette::orange,
                                  palette::white};
        for (int i = 0; i < 70; ++i) {
            const double x = rng.uniform(0, 1024), y = rng.uniform(0, 768);
            circle(cr, x, y, rng.uniform(4, 10));
            setColor(cr, confetti[i % 5].alpha(0.55));
            cairo_fill(cr);
        }
        // A big photo frame in the middle (the snapshot's place), tilted a little.
        const double areaW = tables::Share_Photo_Width, areaH = tables::Share_Photo_Height;
        cairo_save(cr);
        cairo_translate(cr, 600, 330);
        cairo_rotate(cr, -0.04);
        roundedRect(cr, -250, -180, 500, 340, 22);
        setColor(cr, palette::ink.alpha(0.25));
        cairo_fill(cr);
        roundedRect(cr, -256, -190, 500, 340, 22);
        fillShaded(cr, palette::white, -190, 150, 0.05);
        outline(cr, line::thick);
        roundedRect(cr, -226, -160, areaW, areaH, 12);
        fillShaded(cr, palette::sky.lighter(0.3), -160, 90, 0.2);
        outline(cr, line::normal);
        // A sunny little scene inside the frame: a hill, the sun, a toy car.
        cairo_save(cr);
        roundedRect(cr, -226, -160, areaW, areaH, 12);
        cairo_clip(cr);
        circle(cr, 140, -90, 40);
        fillFlat(cr, palette::yellow);
        outline(cr, line::thin);
        ellipse(cr, -20, 150, 330, 130);
        fillShaded(cr, palette::lime, 20, 150, 0.2);
        outline(cr, line::normal);
        toyCar(cr, -20, 10, 190, palette::red);
        cairo_restore(cr);
        cairo_restore(cr);
        label(cr, "SHARE!", 600, 92, 86, palette::yellow, palette::ink);
        out.jpeg("BG_SHARE_SCREEN.jpg", c, 92);
    });
    // In the frame's place when the snapshot could not be written: the frame's
    // photo gone grey and a big red cross over it, so a child sees at once that
    // there is no picture of the car this time. Sized to the frame's picture
    // area, which it covers.
    studio.add("share not saved", [](Output& out) {
        const double w = tables::Share_Photo_Width, h = tables::Share_Photo_Height;
        Canvas c{int(w), int(h)};
        cairo_t* cr = c.cr();
        roundedRect(cr, 2, 2, w - 4, h - 4, 12);
        fillShaded(cr, palette::lightGrey, 2, h - 2, 0.2);
        cairo_save(cr);
        roundedRect(cr, 2, 2, w - 4, h - 4, 12);
        cairo_clip(cr);
        ellipse(cr, 160, 320, 330, 130);
        fillFlat(cr, palette::grey);
        outline(cr, line::normal, palette::darkGrey);
        toyCar(cr, 150, 150, 200, palette::grey);
        roundedRect(cr, 0, 0, w, h, 0);
        setColor(cr, palette::white.alpha(0.45)); // faded: not a real picture
        cairo_fill(cr);
        cairo_restore(cr);
        roundedRect(cr, 2, 2, w - 4, h - 4, 12);
        outline(cr, line::normal, palette::darkGrey);
        roundButton(cr, 320, 112, 78, palette::red, Icon::Close, 1.1);
        out.png("Share_NOT_SAVED.png", c);
    });
    studio.add("share buttons", [](Output& out) {
        struct B {
            const char* name;
            Color color;
            Icon icon;
        };
        const B buttons[] = {
            {"Share_FACEBOOK.png", palette::blue, Icon::Share},
            {"Share_TWITTER.png", palette::sky.darker(0.1), Icon::Message},
            {"Share_MAIL.png", palette::orange, Icon::Mail},
            {"Share_SAVE.png", palette::green, Icon::Save},
            {"Share_BACK.png", palette::red, Icon::Back},
        };
        for (const B& b : buttons) {
            Canvas c = roundButtonCanvas(150, b.color, b.icon, 0.9);
            out.png(b.name, c);
        }
    });
}

} // namespace assetgen
