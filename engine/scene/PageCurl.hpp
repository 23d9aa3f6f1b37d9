#pragma once
// Geometry of a page curling away from its bottom-right corner (the page-turn
// transition draws with it). The page is a grid mesh over a w x h rectangle.
// For progress p in [0, 1] a fold line sweeps from the bottom-right corner
// towards the top-left one; the part of the page between the corner and the
// fold wraps round a cylinder lying along the fold and, past half a turn, lies
// upside down over the rest of the page. At p = 0 the page is flat and whole;
// at p = 1 nothing of it covers the rectangle any more. Seen from above
// (orthographic): each vertex gets its screen position, its height and a shade
// (1 = full light, lower = darker, from the surface's slant), and whether the
// back of the page shows there.
#include "engine/math/Math.hpp"

#include <vector>

namespace engine
{

struct PageCurlVertex {
    Vec2 pos;    // seen from above, page units (origin bottom left)
    float z = 0; // height above the flat page
    float shade = 1;
    bool back = false;
    Vec2 uv; // texture coordinates of the page (v = 0 at the top row)
};

struct PageCurlTriangle {
    int v[3];
    float depth; // mean height, for back-to-front drawing
    bool back;   // the back of the page shows
    bool flat;   // all three corners still lie flat (covered by flatPolygon())
};

class PageCurl
{
  public:
    // A mesh of columns x rows cells over a page of `size`.
    PageCurl(Size size, int columns = 32, int rows = 24);

    // Deforms the mesh for progress p (clamped to [0, 1]).
    void setProgress(float p);
    float progress() const { return m_progress; }

    const std::vector<PageCurlVertex>& vertices() const { return m_vertices; }
    // Triangles ordered back to front (flat part first, then by height).
    const std::vector<PageCurlTriangle>& triangles() const { return m_triangles; }

    // The part of the page still lying flat, as a convex polygon (counter-
    // clockwise, page units; empty when none is left). Drawing it as one piece
    // instead of the flat triangles avoids seams between grid cells on
    // rasterisers that turn axis-aligned triangle pairs into rectangles.
    const std::vector<Vec2>& flatPolygon() const { return m_flat; }
    // Texture coordinates of a page point.
    Vec2 uvAt(Vec2 p) const;

    // The fold line for the current progress: a point on it and its direction
    // of travel (unit vector from the bottom-right corner towards the top left).
    Vec2 foldPoint() const { return m_foldPoint; }
    Vec2 foldDirection() const { return m_direction; }
    float radius() const { return m_radius; }
    Size pageSize() const { return m_size; }

  private:
    Size m_size;
    int m_columns, m_rows;
    float m_progress = -1;
    float m_radius = 0;
    Vec2 m_direction;
    Vec2 m_foldPoint;
    std::vector<PageCurlVertex> m_vertices;
    std::vector<PageCurlTriangle> m_triangles;
    std::vector<Vec2> m_flat;
};

} // namespace engine
