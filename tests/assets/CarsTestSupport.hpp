// Reading the generated car pictures for the car geometry tests.
#pragma once

#include "tools/assetgen/cars/AccessoriesGeometry.hpp"
#include "tools/assetgen/cars/CareGeometry.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace carstest
{

using namespace assetgen::cars;

// A decoded PNG from the asset folder; alpha and colour by picture point.
class Picture
{
  public:
    explicit Picture(const std::string& name) : m_name(name)
    {
        const std::string path = std::string(GARAGE_TEST_ASSETS) + "/" + name;
        m_surface = cairo_image_surface_create_from_png(path.c_str());
        if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(m_surface);
            m_surface = nullptr;
            ADD_FAILURE() << "cannot read " << path;
            return;
        }
        m_surface = ensureArgb(m_surface);
        m_data = cairo_image_surface_get_data(m_surface);
        m_stride = cairo_image_surface_get_stride(m_surface);
        m_w = cairo_image_surface_get_width(m_surface);
        m_h = cairo_image_surface_get_height(m_surface);
    }
    ~Picture()
    {
        if (m_surface) cairo_surface_destroy(m_surface);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return m_surface != nullptr; }
    int width() const { return m_w; }
    int height() const { return m_h; }
    const std::string& name() const { return m_name; }

    // Pixel by device coordinates (y down); transparent outside.
    uint32_t argb(int x, int y) const
    {
        if (!m_surface || x < 0 || y < 0 || x >= m_w || y >= m_h) return 0;
        uint32_t v;
        std::memcpy(&v, m_data + y * m_stride + x * 4, 4);
        return v;
    }
    int alphaPx(int x, int y) const { return int(argb(x, y) >> 24); }
    // Alpha at a picture point (y up, as the game's anchors count).
    int alpha(Vec2 q) const { return alphaPx(int(std::floor(q.x)), int(std::floor(m_h - q.y))); }
    // Straight-alpha luminance 0..1 at a picture point (0 when transparent).
    double luminance(Vec2 q) const
    {
        const uint32_t v = argb(int(std::floor(q.x)), int(std::floor(m_h - q.y)));
        const double a = v >> 24;
        if (a == 0) return 0;
        const double r = ((v >> 16) & 255) / a, g = ((v >> 8) & 255) / a, b = (v & 255) / a;
        return 0.3 * r + 0.59 * g + 0.11 * b;
    }

  private:
    static cairo_surface_t* ensureArgb(cairo_surface_t* s)
    {
        if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32) return s;
        cairo_surface_t* c = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s),
                                                        cairo_image_surface_get_height(s));
        cairo_t* cr = cairo_create(c);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        cairo_surface_flush(c);
        return c;
    }
    std::string m_name;
    cairo_surface_t* m_surface = nullptr;
    unsigned char* m_data = nullptr;
    int m_stride = 0, m_w = 0, m_h = 0;
};

inline std::string careBodyName(int car) { return "AIRPUMP_CAR" + std::to_string(car) + "_IPAD.png"; }

// True when the disc of radius r round design point s is opaque body in the
// picture placed with `pose`.
inline bool discOnPicture(const Picture& pic, const Pose& pose, Vec2 s, double r, int minAlpha = 250)
{
    for (int k = -1; k < 8; ++k) {
        const Vec2 o = k < 0 ? Vec2{} : Vec2{std::cos(k * M_PI / 4) * r, std::sin(k * M_PI / 4) * r};
        if (pic.alpha(toPicture(pose, pic.width(), pic.height(), s + o)) < minAlpha) return false;
    }
    return true;
}

// Both tyre styles, every inflation step.
struct PoseCase {
    int style, fill;
};
inline constexpr PoseCase kPoseCases[] = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}};

} // namespace carstest
