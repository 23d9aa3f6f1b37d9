/*
 * Runs a timed change from one scene to another and draws both while it lasts. begin() enters the
 * incoming scene and resets the clock, so it has to come before advance(), which adds time and
 * passes the progress to apply(). visit() hands the drawing to drawTransition(). The move-in does
 * its work in apply() by shifting the incoming scene, and restore() puts that scene back; the page
 * turn works out its whole picture from getProgress() at draw time.
 */
#include "engine/scene/Transition.hpp"

#include "engine/base/Scheduler.hpp" // kActionTimeEpsilon
#include "engine/render/Renderer.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/RenderTexture.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine
{

// [TransitionScene]

TransitionScene::TransitionScene(float duration, Scene* inScene)
    : m_inScene(inScene), m_duration(std::max(0.0f, duration))
{
    assert(inScene && "transition: null incoming scene");
    // Named explicitly because a subclass's override cannot run from this constructor.
    Scene::init();
}

float TransitionScene::getProgress() const
{
    // With no duration there is no ratio to take: progress is 0 until some time has passed, then
    // 1.
    if (m_finished || m_duration <= 0) return m_finished || m_elapsed > 0 ? 1.0f : 0.0f;
    return float(std::clamp(m_elapsed / double(m_duration), 0.0, 1.0));
}

void TransitionScene::begin(Scene* out)
{
    m_outScene = out;
    m_elapsed = 0;
    m_finished = false;
    // The check keeps a scene that is already running from being entered twice.
    if (m_inScene && !m_inScene->isRunning()) m_inScene->onEnter();
    if (m_outScene) m_outScene->onExitTransitionDidStart();
    // Puts the scenes in their starting state before the first frame is drawn.
    apply(0);
}

bool TransitionScene::advance(float dt)
{
    m_elapsed += dt;
    // The tolerance lets frame times that add up to just under the duration count as finished, and
    // apply() then gets exactly 1. m_finished is not set here; the caller learns of the end from
    // the return value.
    bool done = m_elapsed >= double(m_duration) - kActionTimeEpsilon;
    apply(done ? 1.0f : getProgress());
    return done;
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToTarget)
{
    if (!m_visible) return;
    // parentToTarget goes on unchanged, so the transition's own position and scale have no effect.
    drawTransition(renderer, parentToTarget);
}

// [TransitionMoveInR]

RefPtr<TransitionMoveInR> TransitionMoveInR::create(float duration, Scene* scene)
{
    return RefPtr<TransitionMoveInR>(new TransitionMoveInR(duration, scene));
}

void TransitionMoveInR::apply(float progress)
{
    if (!m_inScene) return;
    float w = Director::instance().getWinSize().width;
    // Slides in from one window width to the right: 800 wide at progress 0.25 gives x = 600.
    m_inScene->setPosition(Vec2(w * (1.0f - progress), 0));
}

void TransitionMoveInR::drawTransition(Renderer& renderer, const AffineTransform& parentToTarget)
{
    if (m_outScene) m_outScene->visit(renderer, parentToTarget);
    if (m_inScene) m_inScene->visit(renderer, parentToTarget);
}

void TransitionMoveInR::restore()
{
    // Leaves the scene at the origin whatever progress was applied last.
    if (m_inScene) m_inScene->setPosition(Vec2());
}

// [TransitionPageTurn]

RefPtr<TransitionPageTurn> TransitionPageTurn::create(float duration, Scene* scene, bool backwards)
{
    return RefPtr<TransitionPageTurn>(new TransitionPageTurn(duration, scene, backwards));
}

TransitionPageTurn::TransitionPageTurn(float duration, Scene* scene, bool backwards)
    : TransitionScene(duration, scene), m_backwards(backwards)
{
}

TransitionPageTurn::~TransitionPageTurn() = default;

void TransitionPageTurn::drawTransition(Renderer& renderer, const AffineTransform& parentToTarget)
{
    // Forward: the outgoing scene is the page and the incoming one lies beneath.
    Scene* page = m_backwards ? m_inScene.get() : m_outScene.get();
    Scene* under = m_backwards ? m_outScene.get() : m_inScene.get();
    // Backwards plays the curl from 1 down to 0, so the incoming page unrolls over the old scene:
    // progress 0.25 gives a curl of 0.75.
    const float curlProgress = m_backwards ? 1.0f - getProgress() : getProgress();

    if (under) under->visit(renderer, parentToTarget);
    // A full curl no longer covers any of the window, so the scene beneath is the whole picture.
    if (!page || curlProgress >= 1.0f) return;

    const Size win = Director::instance().getWinSize();
    const int texW = std::max(1, int(std::lround(win.width)));
    const int texH = std::max(1, int(std::lround(win.height)));
    // Texture and mesh are kept between frames and rebuilt when the window size changes. The
    // texture is compared by its rounded size, the mesh by the exact one.
    if (!m_pageTexture || m_pageTexture->width() != texW || m_pageTexture->height() != texH)
        m_pageTexture = RenderTexture::create(texW, texH);
    if (!m_curl || m_curl->pageSize() != win) m_curl = std::make_unique<PageCurl>(win);
    if (!m_pageTexture) return;

    m_curl->setProgress(curlProgress);
    const auto& cv = m_curl->vertices();
    const auto& tris = m_curl->triangles();

    // Front of the page: the scene's picture, shaded by the surface's slant.
    // Back of the page: plain paper, shaded, drawn over the front (it lies
    // above it everywhere it overlaps).
    std::vector<Vertex> front, back;
    std::vector<int> frontIdx, backIdx;
    // Both arrays keep the mesh's vertex order, so a triangle's indices fit either; the flat
    // polygon's corners must therefore go after the mesh vertices in front.
    front.reserve(cv.size());
    back.reserve(cv.size());
    for (const auto& v : cv) {
        const Vec2 p = parentToTarget.apply(v.pos);
        const uint8_t s = uint8_t(std::clamp(v.shade, 0.0f, 1.0f) * 255.0f);
        front.push_back({p, Color4B{s, s, s, 255}, v.uv});
        // Slightly yellow paper: full light gives 246, 246, 232 and shade 0.5 gives 123, 123, 116.
        const uint8_t pr = uint8_t(std::clamp(v.shade * 246.0f, 0.0f, 255.0f));
        const uint8_t pb = uint8_t(std::clamp(v.shade * 232.0f, 0.0f, 255.0f));
        back.push_back({p, Color4B{pr, pr, pb, 255}, Vec2()});
    }
    // The flat part in one piece, then the bent triangles over it.
    const auto& flat = m_curl->flatPolygon();
    if (flat.size() >= 3) {
        const int base = int(front.size());
        for (const Vec2& p : flat)
            front.push_back({parentToTarget.apply(p), Color4B{255, 255, 255, 255}, m_curl->uvAt(p)});
        // A fan from the first corner, which relies on the polygon being convex: five corners give
        // 0-1-2, 0-2-3 and 0-3-4.
        for (int k = 1; k + 1 < int(flat.size()); ++k)
            frontIdx.insert(frontIdx.end(), {base, base + k, base + k + 1});
    }
    for (const auto& t : tris) {
        // The polygon above already covers these. The rest keep their back-to-front order within
        // each list.
        if (t.flat) continue;
        auto& idx = t.back ? backIdx : frontIdx;
        idx.insert(idx.end(), {t.v[0], t.v[1], t.v[2]});
    }

    // The page picture: the scene as it looks this frame, drawn only where
    // the front reads it (and two pixels more for linear filtering); the
    // part of the page turned over shows paper.
    float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
    for (int i : frontIdx) {
        u0 = std::min(u0, front[size_t(i)].uv.x);
        u1 = std::max(u1, front[size_t(i)].uv.x);
        v0 = std::min(v0, front[size_t(i)].uv.y);
        v1 = std::max(v1, front[size_t(i)].uv.y);
    }
    // Without front triangles the bounds would stay inverted and give a box of negative size.
    if (frontIdx.empty()) u0 = v0 = u1 = v1 = 0;
    // With texW = 1000, u from 0.25 to 0.5 gives 248 to 502. v = 0 is the top row, which matches
    // the box's top-left origin.
    const int px0 = std::clamp(int(std::floor(u0 * float(texW))) - 2, 0, texW);
    const int px1 = std::clamp(int(std::ceil(u1 * float(texW))) + 2, 0, texW);
    const int py0 = std::clamp(int(std::floor(v0 * float(texH))) - 2, 0, texH);
    const int py1 = std::clamp(int(std::ceil(v1 * float(texH))) + 2, 0, texH);
    m_pageTexture->beginWithClear(Color4B{0, 0, 0, 0}, fill::PixelBox{px0, py0, px1 - px0, py1 - py0});
    // Draws the page without parentToTarget, which the vertices already carry; applying it here
    // too would count it twice.
    m_pageTexture->visit(page);
    m_pageTexture->end();

    // Shadow cast on the scene beneath, along the lifted edge of the page.
    if (curlProgress > 0) {
        const Vec2 d = m_curl->foldDirection();
        // Perpendicular to the travel, so it runs along the fold.
        const Vec2 n(-d.y, d.x);
        const float r = m_curl->radius();
        const Vec2 edge = m_curl->foldPoint() - d * r; // the curl's outermost line
        const float reach = win.width + win.height;    // long enough to cross the window
        const float width = r * 0.9f;
        // Fades in over the first eighth of the curl: 55 at progress 0.0625, 110 from 0.125 on.
        const uint8_t a = uint8_t(110.0f * std::min(1.0f, curlProgress * 8.0f));
        // Dark along the curl's edge and clear 0.9 radii further towards the bottom-right corner.
        // It is drawn before the page, which then covers whatever part it overlaps.
        Vertex shadow[4] = {
            {parentToTarget.apply(edge - n * reach), Color4B{0, 0, 0, a}, Vec2()},
            {parentToTarget.apply(edge + n * reach), Color4B{0, 0, 0, a}, Vec2()},
            {parentToTarget.apply(edge - d * width - n * reach), Color4B{0, 0, 0, 0}, Vec2()},
            {parentToTarget.apply(edge - d * width + n * reach), Color4B{0, 0, 0, 0}, Vec2()}};
        renderer.drawQuad(nullptr, shadow);
    }

    if (!frontIdx.empty())
        renderer.drawTriangles(m_pageTexture->getTexture(), front.data(), int(front.size()), frontIdx.data(),
                               int(frontIdx.size()));
    if (!backIdx.empty())
        renderer.drawTriangles(nullptr, back.data(), int(back.size()), backIdx.data(), int(backIdx.size()));
}

} // namespace engine
