// Composition checks: every screen's resting layout drawn from the generated
// pictures at the game's table points, written to contact/compose_*.png so the
// art can be judged where it will stand (and so tests can probe the result).
//
// Positions are design points (origin bottom left, y up), anchors are fractions
// of the picture size, rotation in degrees clockwise, as in the game.
#pragma once

#include <cairo.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace assetgen
{

struct Placement {
    std::string picture;
    double x = 0, y = 0;
    double ax = 0.5, ay = 0.5;
    double sx = 1, sy = 1;
    double rotation = 0;
    double opacity = 1;
    int tint = -1; // 0xRRGGBB multiply tint, -1 none
    bool flipX = false;
};

// Loads pictures (PNG or JPEG) from one folder, once each.
class PictureShelf
{
  public:
    explicit PictureShelf(std::string dir) : m_dir(std::move(dir)) {}
    ~PictureShelf();
    // Null when the file is missing or unreadable.
    cairo_surface_t* get(const std::string& name); // thread-safe
  private:
    std::mutex m_mutex;
    std::string m_dir;
    std::map<std::string, cairo_surface_t*> m_cache;
};

// Draws `items` in order onto `cr`, whose user space is a design window of height
// `viewH` whose left edge is design x `viewX` (y is flipped here).
void drawPlacements(cairo_t* cr, PictureShelf& shelf, const std::vector<Placement>& items, double viewX = 0,
                    double viewH = 768, std::vector<std::string>* missing = nullptr);

// Writes every screen composition into DIR/contact/. Returns the number of
// pictures that were missing (compositions are still written without them).
int writeCompositions(const std::string& dir, unsigned threads = 1);

// The layouts themselves, for tests and for the compositions.
std::vector<Placement> startScreenLayout(bool shutterOpen);
std::vector<Placement> carSelectLayout();
std::vector<Placement> careScreenLayout(int car, int tyreStyle);
std::vector<Placement> accessoriesLayout(int car, bool panelOpen, int category);
// The level's ground pictures placed between design x0 and x1 (race layer points).
std::vector<Placement> levelPlacementsNear(double x0, double x1);

} // namespace assetgen
