/*
 * Paints whole game screens from the asset pictures, so that positions, overlaps and gaps can be
 * seen without running the game. The layout functions turn positions from the tables into lists of
 * Placement, ordered back to front, and writeCompositions pairs each list with a file name and the
 * x of the window's left edge. Worker threads then paint the lists on 1024 x 768 canvases through
 * compose and drawPlacements, sharing one PictureShelf that keeps loaded pictures. Positions have
 * y pointing up and are turned to cairo's downward y only while drawing. A picture that cannot be
 * loaded is skipped and its name collected, and the number of distinct names is the final result.
 */
#include "Compose.hpp"

#include "tables/AccessoriesCar.hpp"
#include "tables/AccessoriesScreen.hpp"
#include "tables/BubblePoints.hpp"
#include "tables/CareActivities.hpp"
#include "tables/CareCar.hpp"
#include "tables/CareScreen.hpp"
#include "tables/CareTanks.hpp"
#include "tables/FrontScreens.hpp"
#include "tables/Palettes.hpp"
#include "tables/RaceScreen.hpp"
#include "tables/ShareOverlay.hpp"
#include "tables/TopMenu.hpp"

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

// Decodes a JPEG row by row into a new surface that the caller owns. Gives null if the file cannot
// be opened.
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
    // Set between reading the header and starting the decompressor, because the loop below counts
    // on three bytes per pixel in the order red, green, blue.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(info.output_width), int(info.output_height));
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::vector<unsigned char> row(info.output_width * 3);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, since jpeg_read_scanlines moves output_scanline on by the rows it
        // delivers.
        const int y = int(info.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        // Rows are found by the stride, which cairo chooses and which may be larger than width
        // times 4. Each pixel is one native 32-bit word: the bytes 255, 128, 0 become 0xFFFF8000.
        auto* px = reinterpret_cast<uint32_t*>(data + y * stride);
        for (unsigned x = 0; x < info.output_width; ++x)
            px[x] =
                0xFF000000u | (uint32_t(row[x * 3]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(f);
    // The pixels were written behind cairo's back, so it has to be told before the surface is used
    // as a source.
    cairo_surface_mark_dirty(s);
    return s;
}

// A copy of `src` multiplied by the tint colour, alpha kept.
cairo_surface_t* tinted(cairo_surface_t* src, int rgb)
{
    // The result is a new surface that the caller must destroy; `src` itself is not changed, so
    // the shelf's copy can be tinted differently the next time.
    const int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    // Splits 0xRRGGBB into fractions: 0xFF8000 gives 1.0, 0.502 and 0.0. White areas take the tint
    // exactly and black ones stay black, which is why grey pictures suit this best.
    cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
    cairo_paint(cr);
    // The opaque tint has also filled the transparent areas around the picture. Keeping the result
    // only where `src` has alpha cuts the shape out again; without this step a tinted part would
    // be a solid rectangle.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}
} // namespace

// The shelf owns the cached surfaces, so pointers handed out by get are not to be used after it is
// gone. Entries may be null, for names that could not be loaded.
PictureShelf::~PictureShelf()
{
    for (auto& [name, s] : m_cache)
        if (s) cairo_surface_destroy(s);
}

// Returns a borrowed surface, which the caller must not destroy, or null if the picture is absent
// or unreadable.
cairo_surface_t* PictureShelf::get(const std::string& name)
{
    // Held during loading as well, so two threads asking for the same new name cannot both load it
    // and overwrite, and thereby leak, one of the surfaces.
    std::lock_guard lock(m_mutex);
    auto it = m_cache.find(name);
    if (it != m_cache.end()) return it->second;
    const std::string path = m_dir + "/" + name;
    cairo_surface_t* s = nullptr;
    if (std::filesystem::exists(path)) {
        // The length test comes first because size() - 4 would wrap around for a shorter name and
        // make substr throw. The match is case-sensitive; a name with another ending is read as
        // PNG.
        if (name.size() > 4 && name.substr(name.size() - 4) == ".jpg") {
            s = loadJpeg(path);
        } else {
            s = cairo_image_surface_create_from_png(path.c_str());
            // Cairo reports a failed load through an error surface, not a null pointer. It is
            // turned into null here so that callers have one test for a picture they cannot draw.
            if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(s);
                s = nullptr;
            }
        }
    }
    // Null is stored too, so an absent file is looked for once and not again for each placement
    // that names it.
    m_cache[name] = s;
    return s;
}

// Paints the items in list order, later ones on top. `viewX` is the design x at the window's left
// edge and `viewH` the window height. `missing` may be null; otherwise it gets a name for each
// skipped item, so one picture used twice is listed twice.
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
        // A negative tint means none, while 0 is a real tint, black. Taking an extra reference in
        // the untinted case lets the destroy at the end of the loop serve both cases without
        // touching the shelf's own reference.
        cairo_surface_t* src = p.tint >= 0 ? tinted(s, p.tint) : cairo_surface_reference(s);
        cairo_save(cr);
        // Moves the origin to the anchor point and flips y: with a view height of 768, design y
        // 725 lands 43 pixels below the top edge. The picture's own offset comes last, so turning,
        // scaling and mirroring happen about the anchor.
        cairo_translate(cr, p.x - viewX, viewH - p.y);
        // With y pointing down, a positive angle turns clockwise on the screen.
        cairo_rotate(cr, p.rotation * kPi / 180.0);
        cairo_scale(cr, p.sx * (p.flipX ? -1 : 1), p.sy);
        // Anchor: fraction of the size from the bottom-left corner (y up).
        cairo_translate(cr, -p.ax * w, -(1 - p.ay) * h);
        // Must follow the transforms, because cairo fixes a source's position by the matrix in
        // force when it is set. For a 260 x 260 picture with anchor (0.8, 0.9) the last shift was
        // (-208, -26), so picture point (208, 26) sits on the placement's position.
        cairo_set_source_surface(cr, src, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint_with_alpha(cr, p.opacity);
        cairo_restore(cr);
        cairo_surface_destroy(src);
    }
}

// ---------------------------------------------------------------- layouts

namespace
{
// Carries over picture and position only; anchor, scale, rotation, tint and opacity keep
// Placement's defaults until a layout changes them.
Placement placed(const tables::Placed_Picture& p) { return {p.picture, p.at.x, p.at.y}; }
} // namespace

// The start screen with its shutter down or up. The lamps hang from anchors of their own, so the
// 12 degree tilt swings them about those points, in opposite directions.
std::vector<Placement> startScreenLayout(bool shutterOpen)
{
    Placement lampRight = placed(tables::Start_Lamp_Right);
    lampRight.ax = tables::Start_Lamp_Right_Anchor.x;
    lampRight.ay = tables::Start_Lamp_Right_Anchor.y;
    lampRight.rotation = shutterOpen ? 12.0 : 0.0;
    Placement lampLeft = placed(tables::Start_Lamp_Left);
    lampLeft.ax = tables::Start_Lamp_Left_Anchor.x;
    lampLeft.ay = tables::Start_Lamp_Left_Anchor.y;
    lampLeft.rotation = shutterOpen ? -12.0 : 0.0;
    Placement shutter = placed(tables::Start_Shutter);
    // y points up, so this raises the shutter by 650 of the window's 768 units. It comes after the
    // other pictures in the list and therefore covers them where it hangs.
    if (shutterOpen) shutter.y += 650.0;
    std::vector<Placement> v = {
        placed(tables::Start_Background),
        placed(tables::Start_Car),
        placed(tables::Start_Shower),
        lampRight,
        lampLeft,
        placed(tables::Start_Upper_Wall),
        placed(tables::Start_Play),
        placed(tables::Start_Sound),
        shutter,
    };
    // Appended last to lie on top of the closed shutter, and left out once that is up.
    if (!shutterOpen) v.push_back(placed(tables::Start_Touch_To_Open));
    return v;
}

std::vector<Placement> carSelectLayout()
{
    Placement previous = placed(tables::Selection_Previous);
    // Opacity runs from 0 to 1 here, so a byte value of 50 becomes about 0.2 and the button looks
    // faded.
    previous.opacity = 50 / 255.0;
    return {
        placed(tables::Selection_Background),
        {"LevelSelection_Car_1.png", tables::Selection_Car.x, tables::Selection_Car.y},
        placed(tables::Selection_Next),
        previous,
        placed(tables::Selection_Back),
        placed(tables::Selection_Sound),
    };
}

// The car as the care screens show it: body, dirt, tyres, then dents on top. `car` counts from 1
// and `style` is 1 or 2; both are used as table indices after subtracting 1, without a range
// check.
std::vector<Placement> careCarPlacements(int car, int style)
{
    const tables::Care_Body_Place& b = tables::Care_Body[car - 1][style - 1];
    const tables::Raw_Shift shift = tables::Care_Body_Shift[car - 1][style - 1];
    const bool s1 = style == 1;
    Placement body{"AIRPUMP_CAR" + std::to_string(car) + "_IPAD.png",
                   b.body.x + shift.x,
                   b.body.y + shift.y,
                   b.anchor.x,
                   b.anchor.y,
                   1,
                   1,
                   s1 ? 2.0 : -2.0};
    // Copied from the body so that it shares the anchor and the 2 degree lean. Position and
    // picture are then replaced; the overlay point is used as it is, without the shift added to
    // the body.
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
    // Style 1 leans the body clockwise, down at the right, which goes with the flat tyre in front.
    // Style 2 reverses both, so the lean and these two flags have to change together.
    v.push_back(tyre(tyres.front, s1));
    v.push_back(tyre(tyres.back, !s1));
    for (int i = 0; i < tables::Dent_Count; ++i) {
        const tables::Design_Point d = tables::Care_Dent_Points[car - 1][style - 1][i];
        // An unused slot is marked by a special point. The picture number follows the slot and not
        // the dents drawn: slots 0 to 3 use pictures 1 to 4, slot 4 uses 1 again, and a skipped
        // slot still takes up its number.
        if (d == tables::No_Dent) continue;
        v.push_back({"Main_Dent_" + std::to_string(i % 4 + 1) + ".png", d.x, d.y});
    }
    return v;
}

namespace
{

// The folded menu: the panel beside its open place, only the toggle showing.
std::vector<Placement> topMenuClosed(const tables::Top_Menu_Row& row)
{
    const tables::Design_Point at = tables::Top_Menu_Panel_Closed(row);
    Placement panel{tables::Top_Menu_Panel, at.x, at.y};
    panel.flipX = row.flip_panel;
    return {panel, {row.toggle_closed, row.toggle.x, row.toggle.y}};
}

} // namespace

// The care screen at rest, with its top menu folded. The order matters: the chain goes in before
// the buttons, so that their discs hang in front of it, and the menu comes last.
std::vector<Placement> careScreenLayout(int car, int tyreStyle)
{
    // The background is 2048 wide and shared with the accessories screen. The care compositions
    // view it from x 0, the accessories ones from x 1024.
    std::vector<Placement> v = {{"CARE_ACCE_VIEW_BG_LEVELED.png", 1024, 384}};
    for (const Placement& p : careCarPlacements(car, tyreStyle))
        v.push_back(p);
    v.push_back({"WASHING_BRUSH_IPAD.png", tables::Care_Brush_Rest.x, tables::Care_Brush_Rest.y});
    v.push_back({tables::Care_Chain_Picture, tables::Care_Chain.x, tables::Care_Chain.y});
    for (const tables::Care_Button& button : tables::Care_Buttons)
        v.push_back({button.picture, button.x, tables::Care_Button_Y + tables::Care_Button_Lift.y});
    v.push_back({tables::Care_Next_Picture, tables::Care_Next.x, tables::Care_Next.y,
                 tables::Care_Next_Anchor.x, tables::Care_Next_Anchor.y});
    v.push_back({tables::Care_Shower_Button_Picture, tables::Care_Shower_Button.x,
                 tables::Care_Shower_Button.y, 0.5, 0.5, 1, 1, 20});
    for (const Placement& p : topMenuClosed(tables::Care_Top_Menu))
        v.push_back(p);
    return v;
}

// The car in separate parts, each coloured on its own. `car` counts from 1. The front, center,
// back and light pictures are tinted with the car's starting colours; the static area, tyres and
// window keep their own.
std::vector<Placement> accessoriesCarPlacements(int car)
{
    const tables::Accessories_Car& c = tables::Accessories_Car_Parts[car - 1];
    const tables::Accessories_Tint& tint = tables::Accessories_Start_Tints[car - 1];
    const std::string n = std::to_string(car);
    std::vector<Placement> v;
    v.push_back({"CAR" + n + "_STATIC_AREA_IPAD.png", c.static_area.x, c.static_area.y});
    v.push_back({"CAR" + n + "_FRONT_IPAD.png", c.front.x, c.front.y});
    // Tints the entry just pushed, so each of these lines must stay directly behind its push_back.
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

// The accessories screen, either with the open panel and one page of thumbnails or with the row of
// buttons. `category` is read only when the panel is open, so callers showing the buttons pass 0.
std::vector<Placement> accessoriesLayout(int car, bool panelOpen, int category)
{
    std::vector<Placement> v = {{"CARE_ACCE_VIEW_BG_LEVELED.png", 1024, 384}};
    for (const Placement& p : accessoriesCarPlacements(car))
        v.push_back(p);
    v.push_back(
        {tables::Accessories_Chain_Picture, tables::Accessories_Chain.x, tables::Accessories_Chain.y});
    if (panelOpen) {
        v.push_back(
            {tables::Accessories_Panel_Picture, tables::Accessories_Panel.x, tables::Accessories_Panel.y});
        v.push_back(
            {tables::Accessories_Close_Picture, tables::Accessories_Close.x, tables::Accessories_Close.y});
        v.push_back(
            {tables::Accessories_Next_Picture, tables::Accessories_Next.x, tables::Accessories_Next.y});
        for (int i = 0; i < tables::Accessories_Thumbs_Per_Page; ++i) {
            // Thumbnails stand in one row, a fixed step apart. The layers pushed for one thumbnail
            // share its point, the first being the lowest.
            const double x = tables::Accessories_First_Thumb.x + tables::Accessories_Thumb_Step * i,
                         y = tables::Accessories_First_Thumb.y;
            switch (category) {
            case 1:
                v.push_back({"AV_TYRE_THUMB_MAIN.png", x, y});
                v.push_back({"AV_TYRE_THUMB_TYRE" + std::to_string(i + 1) + "_IPAD.png", x, y});
                v.push_back({"tyre_stand_up.png", x, y});
                break;
            // In cases 2 and 3 an untinted picture lies below and a grey one, coloured from the
            // palette, above it. Both categories take their colours from the same light palette.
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
                    // The three spray can layers must share the 40 degree turn, or they would no
                    // longer line up.
                    v.push_back({layer, x, y, 0.5, 0.5, 1, 1, 40});
                    // Compared as a string because `layer` is a pointer, and == on two pointers
                    // would compare addresses instead of text. Only the middle layer is coloured;
                    // thumbnail 0 takes palette entry 3, thumbnail 1 entry 4.
                    if (std::string(layer) == "AV_COLOR_SPRAY2_IPAD.png")
                        v.back().tint = tables::Paint_Palette[i + 3];
                }
                break;
            // Any category other than 1 to 4 ends up here; writeCompositions uses 5.
            default:
                v.push_back({"Animated_Object_Thumb_" + std::to_string(i + 1) + ".png", x, y});
                break;
            }
        }
    } else {
        // At rest, as after a panel was closed.
        for (const tables::Accessories_Button& button : tables::Accessories_Buttons)
            v.push_back({button.picture, button.rest.x, button.rest.y});
    }
    // Added after both branches, so it is present with the panel open or closed and lies above
    // either.
    v.push_back({tables::Accessories_Go_Picture, tables::Accessories_Go.x, tables::Accessories_Go.y});
    for (const Placement& p : topMenuClosed(tables::Accessories_Top_Menu))
        v.push_back(p);
    return v;
}

namespace
{

// The unfolded menu. The panel comes first because the toggle and the four buttons lie on it.
std::vector<Placement> topMenuOpen(const tables::Top_Menu_Row& row)
{
    Placement panel{tables::Top_Menu_Panel, row.panel_open.x, row.panel_open.y};
    panel.flipX = row.flip_panel;
    return {panel,
            {row.toggle_open, row.toggle.x, row.toggle.y},
            {row.share, row.share_open.x, row.share_open.y},
            {row.car_selection, row.car_selection_open.x, row.car_selection_open.y},
            {row.home, row.home_open.x, row.home_open.y},
            {row.sound_on, row.sound_open.x, row.sound_open.y}};
}

// An interior view with its dust and the vacuum cleaner. `variant` goes straight into the
// picture's name; writeCompositions passes 1 to 3.
std::vector<Placement> interiorLayout(int variant)
{
    std::vector<Placement> v = {{"INSIDEVIEW_CAR" + std::to_string(variant) + "_IPAD.png", 512, 384}};
    for (int i = 0; i < tables::Care_Dust_Count; ++i) {
        // At the 1024 x 768 window a raw pixel is a design unit.
        const tables::Care_Dust_Point& d = tables::Care_Dust_Points[i];
        v.push_back(
            {"INSIDEVIEW_DUST (" + std::to_string(i + 1) + ").png", d.x, d.y + d.raw_y, 0.5, 0.5, 0.7, 0.7});
    }
    const tables::Design_Point pipe = tables::Care_Interior_Pipe;
    // Head and tip are offsets from the pipe's point, so moving that one point moves the whole
    // tool. The red point marks the tip.
    const tables::Design_Point head = tables::Care_Interior_Head_Offset,
                               tip = tables::Care_Interior_Tip_Offset;
    v.push_back({"NEW_CLEANER1.png", pipe.x + head.x, pipe.y + head.y});
    v.push_back({"red_point.png", pipe.x + tip.x, pipe.y + tip.y});
    v.push_back({"Inner_Clean_Pipe.png", pipe.x, pipe.y, tables::Care_Interior_Pipe_Anchor.x,
                 tables::Care_Interior_Pipe_Anchor.y});
    v.push_back({"BACK_BUTTON.png", tables::Care_Interior_Back.x, tables::Care_Interior_Back.y});
    return v;
}

// An overlay's table rows as drawn while it opens, every picture at its own size.
std::vector<Placement> tankPlacements(const tables::Tank_Row* rows, int count)
{
    // Keeps the rows' order, so entry i of the result is table row i. oilLayout and fuelLayout
    // depend on this when they use the row constants as indices.
    std::vector<Placement> v;
    for (int i = 0; i < count; ++i)
        v.push_back({rows[i].picture, rows[i].open.x, rows[i].open.y, rows[i].anchor.x, rows[i].anchor.y});
    return v;
}

std::vector<Placement> oilLayout(bool filled)
{
    std::vector<Placement> v = tankPlacements(tables::Oil_Rows, tables::Oil_Row_Count);
    // The level is one picture stretched upwards or downwards about its anchor. At 0.05 a picture
    // 200 units high would show as a strip of 10.
    v[tables::Oil_Level_Row].sy = filled ? 1.0 : 0.05;
    if (filled) {
        v[tables::Oil_Fill_Row].picture = "CV_Oil_Fill_Animation27.png";
        v[tables::Oil_ScaleButton_Row].y = tables::Oil_Marker_Full_Y;
        v[tables::Oil_TapButton_Row].picture = tables::Oil_Tap_Button_Off_Picture;
        v[tables::Oil_Label_Row].picture = tables::Oil_Full_Label_Picture;
        // Stars are appended behind the table rows, which leaves the row indices valid and puts
        // the stars on top.
        for (auto [x, y] : {std::pair{200.0, 600.0}, {820.0, 300.0}, {500.0, 120.0}})
            v.push_back({"Star_Animation_Effect20.png", x, y});
    }
    return v;
}

std::vector<Placement> fuelLayout(bool filled)
{
    std::vector<Placement> v = tankPlacements(tables::Fuel_Rows, tables::Fuel_Row_Count);
    // A reference into the vector: adding an entry to `v` could move its storage and leave `level`
    // dangling, so nothing may be pushed while it is in use.
    Placement& level = v[tables::Fuel_Level_Row];
    level.sx = filled ? 1.05 : 1.0;
    level.sy = filled ? 0.8 : 0.25;
    if (filled) {
        v[tables::Fuel_TapButton_Row].y += tables::Fuel_Button_Press_Depth;
        v[tables::Fuel_Fill_Row].picture = "CV_Fual_Fill_Animations25.png";
        // Turns the needle clockwise about the anchor given in its table row.
        v[tables::Fuel_Needle_Row].rotation = 25.0;
        v[tables::Fuel_Label_Row].picture = tables::Fuel_Full_Label_Picture;
    }
    return v;
}

std::vector<Placement> washingLayout(int car, int style)
{
    std::vector<Placement> v = {{"CARE_ACCE_VIEW_BG_LEVELED.png", 1024, 384}};
    for (const Placement& p : careCarPlacements(car, style))
        v.push_back(p);
    // The bubble tables are indexed by `car` itself, unlike the body tables, which use car - 1.
    // Every second point gets a bubble, so a count of 9 draws points 0, 2, 4, 6 and 8.
    for (int i = 0; i < tables::Bubble_Count[size_t(car)]; i += 2) {
        const tables::Bubble_Point& b = tables::Bubble_Points[size_t(car)][size_t(i)];
        v.push_back({"Shampoo_Bubble.png", b.x, b.y});
    }
    v.push_back({"WASHING_BRUSH_IPAD.png", 640, 300});
    // The shower's parts are placed from this one point. The spray area is centred at (440, 420),
    // the head hangs by its grip at (330, 420) and the particle source is at (380, 450). Drawing
    // the normally invisible area at 0.35 opacity shows whether it covers the spray.
    const double px = 330, py = 420; // the finger holding the shower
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
    // The pump's place depends on car and style, since the style decides which tyre is flat.
    const auto [x, y] = tables::Care_Pump_Points[car - 1][style - 1];
    v.push_back({"AIRPUMP1_IPAD.png", x, y});
    const tables::Design_Point handle = tables::Care_Pump_Handle_Offset;
    // Makes the handle's hit area visible. The 80 x 80 picture is stretched to 144 x 80, so the
    // touch zone is wider than high.
    v.push_back({"hero.png", x + handle.x, y + handle.y, 0.5, 0.5, 1.8, 1, 0, 0.4});
    const tables::Design_Point remover = tables::Care_Dent_Remover_Rest;
    v.push_back({"MAIN_DENT_REMOVER.png", remover.x, remover.y});
    v.push_back({"Dent_Remover_Bolt.png", remover.x, remover.y});
    return v;
}

// The race's background around the car at x `cx`, drawn larger than the window.
Placement raceBackground(double cx)
{
    const double scale = tables::Race_Background_Scale;
    return {tables::Race_Background_Picture, cx, 384, 0.5, 0.5, scale, scale};
}

// A head-up or pop-up picture beside the car at x `cx`.
Placement besideCar(double cx, const char* picture, tables::Design_Point at)
{
    // Only x is relative to the car; y is a height in the window and is used as it stands.
    return {picture, cx + at.x, at.y};
}
Placement besideCar(double cx, const tables::Placed_Picture& p) { return besideCar(cx, p.picture, p.at); }
Placement pedal(double cx, const tables::Race_Pedal& p)
{
    return besideCar(cx, p.picture, {p.x, tables::Race_Pedal_Y + tables::Race_Pedal_Lift.y});
}

std::vector<Placement> raceLayout()
{
    // The view of this composition starts at 0, so the car's window x is also its x in the level.
    const double cx = tables::Race_Car_Window_X;
    std::vector<Placement> v = {raceBackground(cx)};
    for (const Placement& p : levelPlacementsNear(0, 1024))
        v.push_back(p);
    v.push_back(pedal(cx, tables::Race_Accelerator));
    v.push_back(pedal(cx, tables::Race_Reverse));
    v.push_back(pedal(cx, tables::Race_Brake));
    v.push_back(besideCar(cx, tables::Race_Home));
    v.push_back(besideCar(cx, tables::Race_Replay));
    v.push_back(besideCar(cx, tables::Race_Sound));
    return v;
}

// A stretch in the middle of the level, without pedals or buttons. The range of 512 to each side
// matches the 1024 wide window that writeCompositions starts at cx - 512; for 8250 that is 7738 to
// 8762.
std::vector<Placement> raceMidLayout(double cx)
{
    std::vector<Placement> v = {raceBackground(cx)};
    for (const Placement& p : levelPlacementsNear(cx - 512, cx + 512))
        v.push_back(p);
    return v;
}

std::vector<Placement> raceFinishLayout()
{
    const tables::Placed_Picture& finish = tables::Race_Finish_Line;
    const double cx = finish.at.x;
    // The finish line is added before the level's pictures, so the ground covers its foot.
    std::vector<Placement> v = {raceBackground(cx), {finish.picture, finish.at.x, finish.at.y}};
    for (const Placement& p : levelPlacementsNear(cx - 512, cx + 512))
        v.push_back(p);
    Placement backdrop = besideCar(cx, tables::Race_Popup_Background);
    // Widens the backdrop sideways only; a table value of 0 would leave it at its own width.
    backdrop.sx = 1 + tables::Race_Popup_Background_Widening;
    v.push_back(backdrop);
    v.push_back(besideCar(cx, tables::Race_Popup_Glow));
    v.push_back(besideCar(cx, tables::Race_Popup_Title));
    v.push_back(besideCar(cx, tables::Race_Popup_Home));
    v.push_back(besideCar(cx, tables::Race_Popup_Replay));
    return v;
}

std::vector<Placement> shareLayout()
{
    std::vector<Placement> v;
    for (const tables::Placed_Picture* p :
         {&tables::Share_Background, &tables::Share_Facebook, &tables::Share_Twitter, &tables::Share_Mail,
          &tables::Share_Save, &tables::Share_Back})
        v.push_back({p->picture, p->at.x, p->at.y});
    return v;
}

// Draws one composition and writes it as a PNG. Returns how many names this call added to
// `missing`, which may already hold some from before.
int compose(PictureShelf& shelf, const std::string& file, const std::vector<Placement>& items, double viewX,
            std::vector<std::string>& missing)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 768);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 1); // magenta shows any hole in the layout
    cairo_paint(cr);
    const size_t before = missing.size();
    drawPlacements(cr, shelf, items, viewX, 768, &missing);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, file.c_str());
    cairo_surface_destroy(s);
    return int(missing.size() - before);
}

} // namespace

// Writes the compositions to the "contact" folder inside `dir`, which is also where the pictures
// are read from, so the assets have to be there first. Returns the number of different pictures
// that could not be loaded, 0 if none.
int writeCompositions(const std::string& dir, unsigned threads)
{
    PictureShelf shelf(dir);
    const std::string c = dir + "/contact/";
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
        // The layout already ends with the folded menu, so the open one is painted over it; both
        // toggles stand at the same point.
        auto v = careScreenLayout(1, 1);
        for (const Placement& p : topMenuOpen(tables::Care_Top_Menu))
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
    for (int car = 1; car <= 10; ++car)
        tasks.push_back({"compose_accessories_car" + std::to_string(car) + ".png",
                         accessoriesLayout(car, false, 0), 1024});
    for (int cat = 1; cat <= 5; ++cat)
        tasks.push_back({"compose_accessories_panel" + std::to_string(cat) + ".png",
                         accessoriesLayout(1, true, cat), 1024});
    {
        auto v = accessoriesLayout(2, false, 0);
        for (const Placement& p : topMenuOpen(tables::Accessories_Top_Menu))
            v.push_back(p);
        tasks.push_back({"compose_accessories_menu_open.png", v, 1024});
    }
    tasks.push_back({"compose_race_start.png", raceLayout(), 0});
    for (double cx : {8250.0, 16500.0, 24750.0})
        tasks.push_back({"compose_race_" + std::to_string(int(cx)) + ".png", raceMidLayout(cx), cx - 512});
    // This left edge puts the finish line at the window x where the car stands in the race, and
    // the pop-up pictures, placed relative to the line, follow it.
    tasks.push_back({"compose_race_finish.png", raceFinishLayout(),
                     tables::Race_Finish_Line.at.x - tables::Race_Car_Window_X});
    tasks.push_back({"compose_share.png", shareLayout(), 0});

    // Load every picture once up front, then draw the compositions in parallel.
    for (const Task& t : tasks)
        for (const Placement& p : t.items)
            shelf.get(p.picture);
    // One list for each task, sized before the threads start. A thread writes only to the list of
    // the task it holds, so the lists need no lock.
    std::vector<std::vector<std::string>> missing(tasks.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    // At least one worker is started, because with 0 threads nothing would be drawn and no picture
    // reported as missing.
    for (unsigned k = 0; k < std::max(1u, threads); ++k)
        pool.emplace_back([&] {
            // fetch_add gives each index to exactly one thread, so a slow composition does not
            // hold up the others. A thread stops at the first index past the end.
            for (size_t i; (i = next.fetch_add(1)) < tasks.size();)
                compose(shelf, c + tasks[i].file, tasks[i].items, tasks[i].viewX, missing[i]);
        });
    // The workers use this function's local variables by reference, so they must have finished
    // before the lists are read and the locals go away.
    for (auto& t : pool)
        t.join();
    std::vector<std::string> all;
    for (const auto& m : missing)
        all.insert(all.end(), m.begin(), m.end());
    // unique removes only neighbouring duplicates, so the names are sorted first. A tyre picture
    // absent from twenty care compositions is then reported and counted once.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (const std::string& m : all)
        std::fprintf(stderr, "assetgen: compose: missing %s\n", m.c_str());
    return int(all.size());
}

} // namespace assetgen
