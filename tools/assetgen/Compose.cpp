/*
 * Builds preview pictures of whole game screens, so the separate images can be judged in place.
 * The layout functions return lists of placements in painting order, with y counted upwards from
 * the bottom, and drawPlacements turns such a list into cairo drawing for a view whose left edge
 * is viewX. Pictures come from a PictureShelf, which loads on first request, owns the surfaces and
 * guards its cache with a mutex. writeCompositions pairs layouts with file names and view
 * positions, fills the shelf first, then lets worker threads draw one composition at a time. Names
 * that could not be loaded are gathered per task and merged after the threads have joined.
 */
#include "Compose.hpp"

#include "tables/AccessoriesCar.hpp"
#include "tables/BubblePoints.hpp"
#include "tables/CareActivities.hpp"
#include "tables/CareCar.hpp"
#include "tables/Palettes.hpp"

#include <jpeglib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace assetgen
{

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Decodes one JPEG into a new surface that the caller owns. Null means the file could not be
// opened.
cairo_surface_t* loadJpeg(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    jpeg_decompress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, f);
    jpeg_read_header(&info, TRUE);
    // This has to sit between jpeg_read_header, which resets the output settings to defaults, and
    // jpeg_start_decompress, which fixes them. The row buffer and the packing loop below rely on
    // three bytes per pixel in red, green, blue order.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(info.output_width), int(info.output_height));
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::vector<unsigned char> row(info.output_width * 3);
    while (info.output_scanline < info.output_height) {
        // Taken before jpeg_read_scanlines, which advances output_scanline; read afterwards it
        // would already name the following row.
        const int y = int(info.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        auto* px = reinterpret_cast<uint32_t*>(data + y * stride);
        // Cairo's RGB24 pixel is a native 32-bit word with red in bits 16 to 23, so it is built by
        // shifting instead of copying bytes. The bytes 255, 128, 0 become 0xFFFF8000.
        for (unsigned x = 0; x < info.output_width; ++x)
            px[x] =
                0xFF000000u | (uint32_t(row[x * 3]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(f);
    // Cairo must be told that the pixels were written directly, or it may go on using what it knew
    // of the surface before.
    cairo_surface_mark_dirty(s);
    return s;
}

// A copy of `src` multiplied by the tint colour, alpha kept.
cairo_surface_t* tinted(cairo_surface_t* src, int rgb)
{
    // The result is a new surface that the caller must destroy. The source may be the shelf's
    // shared copy, so it is only read here.
    const int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_paint(cr);
    // Multiplying keeps the shading of a grey picture: a pixel of 128, 128, 128 under tint
    // 0xFF8000 becomes about 128, 64, 0, while white takes on the tint itself.
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
    cairo_paint(cr);
    // The multiply step painted an opaque colour over the whole rectangle, so transparent areas
    // are now filled with the tint. DEST_IN scales the result by the source's alpha and cuts the
    // original outline out again.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}
} // namespace

// The shelf owns its surfaces, so a pointer obtained from get() is not valid after this unless its
// holder took a reference. Entries can be null, for names that failed to load.
PictureShelf::~PictureShelf()
{
    for (auto& [name, s] : m_cache)
        if (s) cairo_surface_destroy(s);
}

// Returns a borrowed surface, or null if the file does not exist or is not a readable PNG. The
// lock is held during loading too, so two threads asking for the same name cannot load it twice,
// at the price of loading one picture at a time.
cairo_surface_t* PictureShelf::get(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    auto it = m_cache.find(name);
    if (it != m_cache.end()) return it->second;
    const std::string path = m_dir + "/" + name;
    cairo_surface_t* s = nullptr;
    if (std::filesystem::exists(path)) {
        // The length test comes first because size() - 4 would wrap around for shorter names. The
        // match is case-sensitive, and names with other endings are read as PNG.
        if (name.size() > 4 && name.substr(name.size() - 4) == ".jpg") {
            s = loadJpeg(path);
        } else {
            s = cairo_image_surface_create_from_png(path.c_str());
            // Cairo reports a failed load through an error surface, not a null pointer. It is
            // released and turned into null here, so that callers have a single failure value to
            // test.
            if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(s);
                s = nullptr;
            }
        }
    }
    // Failures are stored as well, so a missing picture is looked up on disk once and a file that
    // appears later is not noticed by this shelf.
    m_cache[name] = s;
    return s;
}

// Paints in list order, so later items cover earlier ones. A picture that cannot be loaded is
// skipped and its name appended once per use, which means the list can hold duplicates; pass null
// for `missing` to skip the reporting.
void drawPlacements(cairo_t* cr, PictureShelf& shelf, const std::vector<Placement>& items, double viewX,
                    double viewH, std::vector<std::string>* missing)
{
    for (const Placement& p : items) {
        cairo_surface_t* s = shelf.get(p.picture);
        if (!s) {
            if (missing) missing->push_back(p.picture);
            continue;
        }
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        // A negative tint means the picture is drawn as it is. Both branches leave exactly one
        // reference to release below: a fresh tinted copy, or an extra reference that keeps the
        // shelf's own one intact.
        cairo_surface_t* src = p.tint >= 0 ? tinted(s, p.tint) : cairo_surface_reference(s);
        cairo_save(cr);
        // Moves the origin to the placement's point and flips y, since cairo counts downwards.
        // With viewX 1024 and viewH 768, the point (1533, 742) lands at (509, 26).
        cairo_translate(cr, p.x - viewX, viewH - p.y);
        // Cairo applies the transforms to the picture in reverse order of these calls: anchor
        // shift, scale, rotation, then move. Scaling, mirroring and turning therefore happen about
        // the anchor. Because y points down here, a positive angle turns clockwise on screen.
        cairo_rotate(cr, p.rotation * kPi / 180.0);
        // A negative x scale mirrors the picture. The anchor shift that follows is in unscaled
        // picture pixels: a 200 x 100 picture with anchor (0.8, 0.9) is moved by (-160, -10).
        cairo_scale(cr, p.sx * (p.flipX ? -1 : 1), p.sy);
        // Anchor: fraction of the size from the bottom-left corner (y up).
        cairo_translate(cr, -p.ax * w, -(1 - p.ay) * h);
        cairo_set_source_surface(cr, src, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint_with_alpha(cr, p.opacity);
        cairo_restore(cr);
        cairo_surface_destroy(src);
    }
}

// ---------------------------------------------------------------- layouts

std::vector<Placement> startScreenLayout(bool shutterOpen)
{
    // The open state lifts the shutter by 650 to y = 1045, so its centre is 277 units above the
    // 768-high view. It also swings the two lights 12 degrees in opposite directions about their
    // upper corners, which is why those have anchors (1, 1) and (0, 1).
    std::vector<Placement> v = {
        {"MAINSCREEN_Bg.png", 512, 384},
        {"MAINSCREEN_Car.png", 525, 247},
        {"MAINSCREEN_shower.png", 760, 304},
        {"MAINSCREEN_light.png", 830, 475, 1, 1, 1, 1, shutterOpen ? 12.0 : 0.0},
        {"MAINSCREEN_light2.png", 224, 469, 0, 1, 1, 1, shutterOpen ? -12.0 : 0.0},
        {"MAINSCREEN_upperwall.png", 518, 292},
        {"MAINSCREEN_Play.png", 521, 164},
        {"MAINSCREEN_soundon.png", 737, 171},
        {"MAINSCREEN_Shutter.png", 512, shutterOpen ? 395.0 + 650.0 : 395.0},
    };
    // Appended after the shutter, which would otherwise cover it.
    if (!shutterOpen) v.push_back({"touchtoopen.png", 507, 137});
    return v;
}

std::vector<Placement> carSelectLayout()
{
    // LevelSelection_pre.png is drawn at an opacity of 50/255, about a fifth, so it looks inactive
    // beside its counterpart.
    return {
        {"LevelSelection_bg.png", 512, 384},
        {"LevelSelection_Car_1.png", 512, 320},
        {"LevelSelection_next.png", 894, 160},
        {"LevelSelection_pre.png", 133, 160, 0.5, 0.5, 1, 1, 0, 50 / 255.0},
        {"LevelSelection_back.png", 106, 628},
        {"LevelSelection_soundon.png", 915, 628},
    };
}

std::vector<Placement> careCarPlacements(int car, int style)
{
    // Car and style count from 1 while these tables count from 0. Neither is range-checked, so
    // callers must pass valid numbers; style is 1 or 2.
    const tables::Care_Body_Place& b = tables::Care_Body[car - 1][style - 1];
    const tables::Raw_Shift shift = tables::Care_Body_Shift[car - 1][style - 1];
    const bool s1 = style == 1;
    // The body leans two degrees towards the flat tyre: clockwise for style 1, whose right-hand
    // tyre is flat, and the other way for style 2.
    Placement body{"AIRPUMP_CAR" + std::to_string(car) + "_IPAD.png",
                   b.body.x + shift.x,
                   b.body.y + shift.y,
                   b.anchor.x,
                   b.anchor.y,
                   1,
                   1,
                   s1 ? 2.0 : -2.0};
    // Copying the body gives the dirt the same anchor, scale and tilt, so the two stay aligned.
    // Its position comes from the table's overlay point, to which the body's shift is not added.
    // The same mask picture serves all cars.
    Placement dirt = body;
    dirt.picture = "MASK_CAR1_IPAD.png";
    dirt.x = b.overlay.x;
    dirt.y = b.overlay.y;
    std::vector<Placement> v = {body, dirt};
    // Style 1 lets the front (right-hand) tyre go flat, style 2 the back one.
    auto tyre = [](const tables::Care_Tyre_Place& t, bool flat) {
        return Placement{flat ? "AIRPUMP_TYRE3_IPAD.png" : "AIRPUMP_TYRE1_IPAD.png", t.point.x + t.shift.x,
                         t.point.y + t.shift.y};
    };
    const tables::Care_Tyre_Pair& tyres = tables::Care_Tyres[style - 1];
    // The opposite flags ensure that exactly one of the two tyres is flat.
    v.push_back(tyre(tyres.front, s1));
    v.push_back(tyre(tyres.back, !s1));
    for (int i = 0; i < tables::Dent_Count; ++i) {
        const tables::Design_Point d = tables::Care_Dent_Points[car - 1][style - 1][i];
        // An unused slot is skipped but still counted, so a dent's picture follows from its slot,
        // not from how many were drawn. Slots 0 to 3 use pictures 1 to 4, and slot 4 starts again
        // at 1.
        if (d == tables::No_Dent) continue;
        v.push_back({"Main_Dent_" + std::to_string(i % 4 + 1) + ".png", d.x, d.y});
    }
    return v;
}

std::vector<Placement> careScreenLayout(int car, int tyreStyle)
{
    // The background is centred on x = 1024 because the care and accessories screens share it: the
    // first is viewed from x = 0, the second from x = 1024.
    std::vector<Placement> v = {{"CARE_ACCE_VIEW_BG_LEVELED.png", 1024, 384}};
    for (const Placement& p : careCarPlacements(car, tyreStyle))
        v.push_back(p);
    v.push_back({"WASHING_BRUSH_IPAD.png", 800, 384});
    v.push_back({"CHAIN_FOR-BUTTONS.png", 512, 740});
    const char* buttons[] = {"CV_MB_WASH.png",     "CV_MB_DENT_REMOVER.png", "CV_MB_INSIDE_CLEAN.png",
                             "CV_MB_AIR_PUMP.png", "CV_MB_OIL_FILL.png",     "CV_MB_FUEL_FILL.png"};
    // The spacing of 175 puts the six button centres at 80, 255, 430, 605, 780 and 955, inside the
    // 1024-wide view.
    for (int i = 0; i < 6; ++i)
        v.push_back({buttons[i], 80.0 + 175.0 * i, 725});
    v.push_back({"CV_MB_NEXT_BUTTON.png", 953, 311, 0.5, 1});
    v.push_back({"Shower_Button_New.png", 20, 105, 0.5, 0.5, 1, 1, 20});
    v.push_back({"MM_PANEL.png", -120, 515});
    v.push_back({"CV_MM_PANEL_CLOSE.png", 62, 574});
    return v;
}

std::vector<Placement> accessoriesCarPlacements(int car)
{
    // Car counts from 1, the tables from 0.
    const tables::Accessories_Car& c = tables::Accessories_Car_Parts[car - 1];
    const tables::Accessories_Tint& tint = tables::Accessories_Start_Tints[car - 1];
    const std::string n = std::to_string(car);
    std::vector<Placement> v;
    v.push_back({"CAR" + n + "_STATIC_AREA_IPAD.png", c.static_area.x, c.static_area.y});
    v.push_back({"CAR" + n + "_FRONT_IPAD.png", c.front.x, c.front.y});
    // The tint goes to the placement pushed last, so each tint line must stay directly below its
    // own push; a push in between would colour the wrong part.
    v.back().tint = tint.front;
    v.push_back({"CAR" + n + "_CENTER_IPAD.png", c.center.x, c.center.y});
    v.back().tint = tint.center;
    v.push_back({"CAR" + n + "_BACK_IPAD.png", c.back.x, c.back.y});
    v.back().tint = tint.back;
    v.push_back({tables::Accessories_Light_Pictures[car - 1], c.light.x, c.light.y});
    v.back().tint = tint.light;
    v.push_back({"MAIN_TYRE_IPAD_DEFAULT.png", c.front_tyre.x, c.front_tyre.y});
    v.push_back({"MAIN_TYRE_IPAD_DEFAULT.png", c.back_tyre.x, c.back_tyre.y});
    v.push_back({tables::Accessories_Window_Pictures[car - 1], c.window.x, c.window.y});
    return v;
}

// Positions are in the shared care and accessories world, so the visible range starts at x = 1024.
// `category` matters only while the panel is open: 1 to 4 choose their own thumbnails and other
// values fall to the animated objects.
std::vector<Placement> accessoriesLayout(int car, bool panelOpen, int category)
{
    std::vector<Placement> v = {{"CARE_ACCE_VIEW_BG_LEVELED.png", 1024, 384}};
    for (const Placement& p : accessoriesCarPlacements(car))
        v.push_back(p);
    v.push_back({"CHAIN_FOR-BUTTONS.png", 1533, 742});
    if (panelOpen) {
        v.push_back({"THUMBS_PANEL.png", 1536, 696});
        v.push_back({"Panel_CLOSE.png", 1063, 581});
        v.push_back({"PREV&NEXT_BTNS.png", 1977, 708});
        for (int i = 0; i < 3; ++i) {
            // The three columns stand at 1270, 1520 and 1770, which the view from 1024 shows at
            // 246, 496 and 746. Layers of one thumbnail share the same point and are stacked by
            // push order.
            const double x = 1270 + 250 * i, y = 700;
            switch (category) {
            case 1:
                v.push_back({"AV_TYRE_THUMB_MAIN.png", x, y});
                v.push_back({"AV_TYRE_THUMB_TYRE" + std::to_string(i + 1) + "_IPAD.png", x, y});
                v.push_back({"tyre_stand_up.png", x, y});
                break;
            case 2:
                v.push_back({"AV_BACKLIGHT.png", x, y});
                v.push_back({"AV_BACKLIGHT_GRAYSCALE.png", x, y});
                v.back().tint = tables::Light_Palette[i];
                break;
            case 3:
                v.push_back({"CHANGE_WINDOW_GLASS_THUM.png", x, y});
                v.push_back({"GRAYSCAL_WINDOW_THUM.png", x, y});
                v.back().tint = tables::Light_Palette[i];
                break;
            case 4:
                for (const char* layer :
                     {"AV_COLOR_SPRAY1_IPAD.png", "AV_COLOR_SPRAY2_IPAD.png", "AV_COLOR_PATTERN_IPAD.png"}) {
                    v.push_back({layer, x, y, 0.5, 0.5, 1, 1, 40});
                    // Only the middle layer is coloured, from palette entries 3 to 5. The
                    // std::string makes this a comparison of text; two plain char pointers would
                    // be compared by address.
                    if (std::string(layer) == "AV_COLOR_SPRAY2_IPAD.png")
                        v.back().tint = tables::Paint_Palette[i + 3];
                }
                break;
            default:
                v.push_back({"Animated_Object_Thumb_" + std::to_string(i + 1) + ".png", x, y});
                break;
            }
        }
    } else {
        // Points and pictures are matched by index, so both arrays must keep the same order and
        // length. The last two points are only 14 units apart, which lays the final picture over
        // the one before it.
        const double pts[6][2] = {{1100, 675}, {1276, 675}, {1446, 675},
                                  {1618, 676}, {1885, 686}, {1871, 687}};
        const char* art[6] = {
            "AV_BUTTON_TYRES.png", "AV_BUTTON_BACK_LIGHT.png",         "AV_BUTTON_WINDOW_GLASS.png",
            "AV_BUTTON_COLOR.png", "AV_Object_Button_Anim_STATIC.png", "AV_Object_Button_Anim_1.png"};
        for (int i = 0; i < 6; ++i)
            v.push_back({art[i], pts[i][0], pts[i][1]});
    }
    v.push_back({"AV_BUTTON_GO_BTN.png", 1968, 246});
    // The panel picture is the one used at the left edge of the care screen, mirrored for the
    // right edge. Its centre lies 123 units beyond the view's right end at 2048, so it is mostly
    // tucked away.
    Placement panel{"MM_PANEL.png", 2171, 515};
    panel.flipX = true;
    v.push_back(panel);
    v.push_back({"MM_PANEL_CLOSE.png", 1982, 574});
    return v;
}

namespace
{

// Gives only the opened menu, to be appended to a finished screen so that it lies on top. Compared
// with the closed layouts, the panel has moved 400 units inwards: from -120 to 280 on the care
// side, from 2171 to 1771 on the accessories side.
std::vector<Placement> topMenuOpen(bool care)
{
    if (care)
        return {{"MM_PANEL.png", 280, 515},    {"CV_MM_PANEL_OPEN.png", 62, 574},
                {"CV_MM_SHARE.png", 162, 574}, {"CV_MM_CAR_SELECTION.png", 262, 574},
                {"CV_MM_HOME.png", 362, 574},  {"CV_MM_sound_ON.png", 462, 574}};
    Placement panel{"MM_PANEL.png", 1771, 515};
    panel.flipX = true;
    return {panel,
            {"MM_PANEL_OPEN.png", 1982, 574},
            {"MM_SHARE.png", 1882, 574},
            {"MM_CAR_SELECTION.png", 1782, 574},
            {"MM_HOME.png", 1682, 574},
            {"MM_sound_ON.png", 1582, 574}};
}

std::vector<Placement> interiorLayout(int variant)
{
    std::vector<Placement> v = {{"INSIDEVIEW_CAR" + std::to_string(variant) + "_IPAD.png", 512, 384}};
    for (int i = 0; i < tables::Care_Dust_Count; ++i) {
        // At the 1024 x 768 window a raw pixel is a design unit.
        const tables::Care_Dust_Point& d = tables::Care_Dust_Points[i];
        // The picture number counts from 1, and the space and brackets belong to the file name,
        // which has to match exactly.
        v.push_back(
            {"INSIDEVIEW_DUST (" + std::to_string(i + 1) + ").png", d.x, d.y + d.raw_y, 0.5, 0.5, 0.7, 0.7});
    }
    // The three cleaner pieces are placed relative to this one point, so changing it moves them
    // together. The red point, for instance, ends up at (813, 621).
    const double px = 788, py = 296;
    v.push_back({"NEW_CLEANER1.png", px + 20, py});
    v.push_back({"red_point.png", px + 25, py + 325});
    v.push_back({"Inner_Clean_Pipe.png", px, py, 0.4, 0.5});
    v.push_back({"BACK_BUTTON.png", 105, 680});
    return v;
}

std::vector<Placement> oilLayout(bool filled)
{
    // Both states share one list, so the layering is identical and only a few values differ.
    // Main_Oil.png is anchored at its bottom edge, so raising its vertical scale from 0.05 to 1
    // makes it grow upwards from y = 80.
    std::vector<Placement> v = {
        {"CV_OF_BG_SCALEBLE.jpg", 512, 384},
        {"CV_OF_ACCE_DESIGN1.png", 430, 391},
        {"CV_OF_ACCE_DESIGN2.png", 406, 526},
        {"CV_OF_SHADOW2.png", 178, 243},
        {"CV_OF_OBJECT_2.png", 173, 243},
        {"CV_OF_SHADOW.png", 540, 209},
        {"CV_OF_OBJECT.png", 535, 209},
        {"CV_OF_ACCE_DESIGN5.png", 459, 376},
        {"CV_OF_ACCE_DESIGN7.png", 749, 441},
        {"Main_Oil.png", 891, 80, 0.5, 0, 1, filled ? 1.0 : 0.05},
        {filled ? "CV_Oil_Fill_Animation27.png" : "CV_Oil_Fill_Animation35.png", 750, 450},
        {"CV_OV_ACCE_DESIGN77.png", 749, 441},
        {"CV_OV_ACCE_DESIGN777.png", 749, 441},
        {"CV_OF_SCALE_LINE.png", 754, 250},
        {"CV_OF_SCALE_BUTTON.png", 762, filled ? 400.0 : 150.0},
        {"CV_OF_ACCE_DESIGN6.png", 708, 492},
        {filled ? "CV_OF_BUTTON_OFF.png" : "CV_OF_BUTTON_ON.png", 715, 619},
        {"CV_OF_ACCE_DESIGN10-YELLOW-BAR.png", 512, 384},
        {"BACK_BUTTON.png", 105, 650},
        {filled ? "OIL_TANK_IS_FULL.png" : "OIL_TAP_TO_FILL.png", 524, 514},
    };
    // The stars are added last so that they lie over everything else on the filled screen.
    if (filled)
        for (auto [x, y] : {std::pair{200.0, 600.0}, {820.0, 300.0}, {500.0, 120.0}})
            v.push_back({"Star_Animation_Effect20.png", x, y});
    return v;
}

std::vector<Placement> fuelLayout(bool filled)
{
    // The fill frame sits between Tank1 below and Tank2 and Tank3 above, so the order of these
    // entries matters. CV_FF_Main_Fual_2.png and CV_FF_DESIGN10.png are anchored at their bottom
    // centre: the first grows upwards when filled, the second turns 25 degrees about its foot.
    std::vector<Placement> v = {
        {"CV_FF_FLAT_SCALABLE.jpg", 512, 384},
        {"CV_FF_DESIGN1.png", 400, 363},
        {"CV_FF_DEISIGN2.png", 452, 513},
        {"CV_FF_DEISIGN3.png", 617, 461},
        {"CV_FF_fuel_start_buytton.png", 340, filled ? 475.0 : 460.0},
        {"CV_FF_Tank1.png", 581, 410},
        {"CV_FF_Main_Fual_2.png", 765, 37, 0.5, 0, filled ? 1.05 : 1.0, filled ? 0.8 : 0.25},
        {filled ? "CV_Fual_Fill_Animations25.png" : "CV_Fual_Fill_Animations30.png", 587, 403},
        {"CV_FF_Tank2.png", 581, 410},
        {"CV_FF_Tank3.png", 581, 410},
        {"CV_FF_DESIGN5.png", 595, 120},
        {"CV_FF_DESIGN6.png", 25, 365},
        {"CV_FF_DESIGN7.png", 20, 361},
        {"CV_FF_DESIGN8.png", 792, 654},
        {"CV_FF_DESIGN9.png", 805, 680},
        {"CV_FF_DESIGN10.png", 816, 630, 0.5, 0, 1, 1, filled ? 25.0 : 0.0},
        {"CV_FF_DESIGN11.png", 958, 677},
        {"BACK_BUTTON.png", 107, 650},
        {filled ? "Fual_TANK_IS_FULL.png" : "Fual_TAP_TO_FILL.png", 523, 323},
    };
    return v;
}

std::vector<Placement> washingLayout(int car, int style)
{
    std::vector<Placement> v = {{"CARE_ACCE_VIEW_BG_LEVELED.png", 1024, 384}};
    for (const Placement& p : careCarPlacements(car, style))
        v.push_back(p);
    // The bubble tables are indexed by the car number itself, without the minus one that the care
    // tables need. The step of 2 draws every second point, so the car remains visible between the
    // bubbles.
    for (int i = 0; i < tables::Bubble_Count[size_t(car)]; i += 2) {
        const tables::Bubble_Point& b = tables::Bubble_Points[size_t(car)][size_t(i)];
        v.push_back({"Shampoo_Bubble.png", b.x, b.y});
    }
    v.push_back({"WASHING_BRUSH_IPAD.png", 640, 300});
    const double px = 330, py = 420; // the finger holding the shower
    // The shower parts are offsets from one point, so they move together. The shower hangs by its
    // anchor (0.8, 0.9) exactly on that point, and the red dot lies at (380, 450).
    v.push_back({"Shower_Touch.png", px + 110, py, 0.5, 0.5, 1, 1, 0, 0.35});
    v.push_back({"NEW_SHOWER_IPAD.png", px, py, 0.8, 0.9, 1, 1, 20});
    v.push_back({"red_point.png", px + 50, py + 30, 0.5, 0.5, 0.4, 0.4}); // particle source
    return v;
}

std::vector<Placement> pumpLayout(int car, int style)
{
    std::vector<Placement> v = {{"CARE_ACCE_VIEW_BG_LEVELED.png", 1024, 384}};
    for (const Placement& p : careCarPlacements(car, style))
        v.push_back(p);
    // The pump's position depends on both car and style, and hero.png follows it at a fixed
    // offset. The dent remover and its bolt have a fixed place and share one centre, with the bolt
    // drawn on top.
    const auto [x, y] = tables::Care_Pump_Points[car - 1][style - 1];
    v.push_back({"AIRPUMP1_IPAD.png", x, y});
    v.push_back({"hero.png", x - 60, y + 110, 0.5, 0.5, 1.8, 1, 0, 0.4});
    v.push_back({"MAIN_DENT_REMOVER.png", 768, 358});
    v.push_back({"Dent_Remover_Bolt.png", 768, 358});
    return v;
}

std::vector<Placement> raceLayout()
{
    const double cx = 512;
    std::vector<Placement> v = {{"bg-image.png", cx, 384, 0.5, 0.5, 1.1, 1.1}};
    // The requested range is exactly what the view from x = 0 shows. The buttons come after the
    // level so that its pictures cannot hide them.
    for (const Placement& p : levelPlacementsNear(0, 1024))
        v.push_back(p);
    v.push_back({"Button_Accelaration_1.png", cx + 400, 120});
    v.push_back({"Button_Reverse_1.png", cx - 400, 120});
    v.push_back({"Button_Brake_1.png", cx, 120});
    v.push_back({"Button_Race_HOME.png", cx - 430, 680});
    v.push_back({"Button_Race_REPLAY.png", cx - 430, 580});
    v.push_back({"Button_Race_SOUND_ON.png", cx - 430, 485});
    return v;
}

// `cx` is the world x at the middle of the view. The caller has to draw with viewX = cx - 512, or
// the level range fetched here will not match what is visible; for 8250 that range is 7738 to
// 8762.
std::vector<Placement> raceMidLayout(double cx)
{
    std::vector<Placement> v = {{"bg-image.png", cx, 384, 0.5, 0.5, 1.1, 1.1}};
    for (const Placement& p : levelPlacementsNear(cx - 512, cx + 512))
        v.push_back(p);
    return v;
}

std::vector<Placement> raceFinishLayout()
{
    const double cx = 33000;
    // The finish line is added before the level's pictures, so the ground covers its foot.
    std::vector<Placement> v = {{"bg-image.png", cx, 384, 0.5, 0.5, 1.1, 1.1},
                                {"FINISH_LINE.png", 33000, 320}};
    for (const Placement& p : levelPlacementsNear(cx - 512, cx + 512))
        v.push_back(p);
    // The popup follows the level so that it covers it, and is placed relative to cx to stay
    // centred. With the view starting at 32488, the home button at cx + 180 appears at x = 692.
    v.push_back({"POPUP_bg.png", cx, 384, 0.5, 0.5, 1.5, 1});
    v.push_back({"POPUP_1.png", cx, 384});
    v.push_back({"POPUP_completed.png", cx - 35, 394});
    v.push_back({"POPUP_HOME_BTN.png", cx + 180, 320});
    v.push_back({"POPUP_REPLAY_BTN.png", cx + 165, 470});
    return v;
}

std::vector<Placement> shareLayout()
{
    return {{"BG_SHARE_SCREEN.jpg", 512, 384}, {"Share_FACEBOOK.png", 114, 140},
            {"Share_TWITTER.png", 382, 158},   {"Share_MAIL.png", 668, 152},
            {"Share_SAVE.png", 923, 140},      {"Share_BACK.png", 284, 578}};
}

// Draws one 1024 x 768 view to a PNG. It creates its own surface and context, so calls may run in
// parallel as long as each has its own `missing` list; the shelf does its own locking. The result
// counts missing placements, repeats included.
int compose(PictureShelf& shelf, const std::string& file, const std::vector<Placement>& items, double viewX,
            std::vector<std::string>& missing)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 768);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 1); // magenta shows any hole in the layout
    cairo_paint(cr);
    // The list may already hold names from earlier calls, so only the growth is counted.
    const size_t before = missing.size();
    drawPlacements(cr, shelf, items, viewX, 768, &missing);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, file.c_str());
    cairo_surface_destroy(s);
    return int(missing.size() - before);
}

} // namespace

// Writes all previews into the contact folder below `dir` and returns the number of distinct
// pictures that could not be loaded, after listing them on stderr. Zero means that all were found.
int writeCompositions(const std::string& dir, unsigned threads)
{
    PictureShelf shelf(dir);
    const std::string c = dir + "/contact/";
    // The folder has to exist before the workers start, because cairo does not create directories
    // when it writes a PNG.
    std::filesystem::create_directories(c);
    struct Task {
        std::string file;
        std::vector<Placement> items;
        double viewX;
    };
    std::vector<Task> tasks;
    tasks.push_back({"compose_start_closed.png", startScreenLayout(false), 0});
    tasks.push_back({"compose_start_open.png", startScreenLayout(true), 0});
    tasks.push_back({"compose_car_select.png", carSelectLayout(), 0});
    for (int car = 1; car <= 10; ++car)
        for (int style = 1; style <= 2; ++style)
            tasks.push_back(
                {"compose_care_car" + std::to_string(car) + "_style" + std::to_string(style) + ".png",
                 careScreenLayout(car, style), 0});
    {
        // The menu is appended to a complete screen, so it covers the closed panel that is already
        // in the list.
        auto v = careScreenLayout(1, 1);
        for (const Placement& p : topMenuOpen(true))
            v.push_back(p);
        tasks.push_back({"compose_care_menu_open.png", v, 0});
    }
    tasks.push_back({"compose_care_washing.png", washingLayout(1, 2), 0});
    tasks.push_back({"compose_care_pump_style1.png", pumpLayout(1, 1), 0});
    tasks.push_back({"compose_care_pump_style2.png", pumpLayout(5, 2), 0});
    for (int i = 1; i <= 3; ++i)
        tasks.push_back({"compose_interior" + std::to_string(i) + ".png", interiorLayout(i), 0});
    tasks.push_back({"compose_oil.png", oilLayout(false), 0});
    tasks.push_back({"compose_oil_filled.png", oilLayout(true), 0});
    tasks.push_back({"compose_fuel.png", fuelLayout(false), 0});
    tasks.push_back({"compose_fuel_filled.png", fuelLayout(true), 0});
    // These layouts use world coordinates from 1024 upwards, hence the view position. With 0 the
    // camera would show the care half of the background.
    for (int car = 1; car <= 10; ++car)
        tasks.push_back({"compose_accessories_car" + std::to_string(car) + ".png",
                         accessoriesLayout(car, false, 0), 1024});
    for (int cat = 1; cat <= 5; ++cat)
        tasks.push_back({"compose_accessories_panel" + std::to_string(cat) + ".png",
                         accessoriesLayout(1, true, cat), 1024});
    {
        auto v = accessoriesLayout(2, false, 0);
        for (const Placement& p : topMenuOpen(false))
            v.push_back(p);
        tasks.push_back({"compose_accessories_menu_open.png", v, 1024});
    }
    tasks.push_back({"compose_race_start.png", raceLayout(), 0});
    // The three centres divide the 33000 units up to the finish line into quarters. The cast to
    // int keeps decimals out of the file name, giving compose_race_8250.png.
    for (double cx : {8250.0, 16500.0, 24750.0})
        tasks.push_back({"compose_race_" + std::to_string(int(cx)) + ".png", raceMidLayout(cx), cx - 512});
    tasks.push_back({"compose_race_finish.png", raceFinishLayout(), 33000 - 512});
    tasks.push_back({"compose_share.png", shareLayout(), 0});

    // Load every picture once up front, then draw the compositions in parallel.
    for (const Task& t : tasks)
        for (const Placement& p : t.items)
            shelf.get(p.picture);
    // One list per task, all created before the threads start. A worker writes only to the list of
    // the task it has taken, so no lock is needed and the vector is not resized meanwhile.
    std::vector<std::vector<std::string>> missing(tasks.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    // A thread count of 0 still gives one worker.
    for (unsigned k = 0; k < std::max(1u, threads); ++k)
        pool.emplace_back([&] {
            // fetch_add hands out each index once, so no two workers draw the same file. A worker
            // stops when it receives an index past the end.
            for (size_t i; (i = next.fetch_add(1)) < tasks.size();)
                compose(shelf, c + tasks[i].file, tasks[i].items, tasks[i].viewX, missing[i]);
        });
    // The workers hold references to the shelf, the tasks and the missing lists, so all of them
    // must have finished before the lists are read and these locals go away.
    for (auto& t : pool)
        t.join();
    std::vector<std::string> all;
    for (const auto& m : missing)
        all.insert(all.end(), m.begin(), m.end());
    // std::unique removes only neighbouring duplicates, so the names are sorted first. A picture
    // missing from twenty screens is then reported and counted once.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (const std::string& m : all)
        std::fprintf(stderr, "assetgen: compose: missing %s\n", m.c_str());
    return int(all.size());
}

} // namespace assetgen
