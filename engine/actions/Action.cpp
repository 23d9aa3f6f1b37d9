/*
 * Binds an action to its node and counts starts and stops, and moves a layer so that a followed
 * node stays in view. The other actions build on this start and stop. Those that call out to user
 * functions compare the counter before and after the call, to learn whether their run was ended or
 * restarted meanwhile.
 */
#include "engine/actions/Action.hpp"

#include "engine/base/Log.hpp"
#include "engine/scene/Director.hpp"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cxxabi.h>
#include <string>

namespace engine
{

namespace
{
std::string demangle(const char* name)
{
    int status = 0;
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : name;
    std::free(d);
    return out;
}
} // namespace

// Takes over the tag only: target and generation begin afresh, so the copy is not running.
Action::Action(const Action& other) : Ref(), m_tag(other.m_tag) {}

Action::~Action() = default;

bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target)
{
    m_target = target;
    m_originalTarget = target;
    ++m_generation;
}

void Action::stop()
{
    m_target = nullptr;
    ++m_generation;
}

void Action::step(float) {}
void Action::update(float) {}

void Action::checkClonedType(const std::type_info& engineType) const
{
    // typeid of *this gives the dynamic type, so a derived class that merely inherited clone()
    // shows up as a mismatch. This only logs; the plain copy is still made.
    if (typeid(*this) != engineType)
        logError("%s does not override clone(): its copy is a plain %s",
                 demangle(typeid(*this).name()).c_str(), demangle(engineType.name()).c_str());
}

// [Follow]

RefPtr<Follow> Follow::create(Node* followed, const Rect& boundary)
{
    assert(followed && "Follow: null followed node");
    return RefPtr<Follow>(new Follow(followed, boundary));
}

Follow::Follow(Node* followed, const Rect& boundary)
    : m_followed(followed), m_boundary(boundary),
      m_boundarySet(boundary.size.width != 0 || boundary.size.height != 0)
{
}

RefPtr<Action> Follow::clone() const
{
    checkClonedType(typeid(Follow));
    auto a = RefPtr<Follow>(new Follow(m_followed.get(), m_boundary));
    a->copyBaseFrom(*this);
    return a;
}

bool Follow::isDone() const { return !m_followed || !m_followed->isRunning(); }

void Follow::step(float)
{
    if (!m_target || !m_followed) return;
    Size win = Director::instance().getWinSize();
    Vec2 p = Vec2(win.width * 0.5f, win.height * 0.5f) - m_followed->getPosition();
    if (m_boundarySet) {
        // The window [0, W] must stay inside [pos + minX, pos + maxX]; a
        // boundary narrower than the window is centred.
        auto clampAxis = [](float v, float lo, float hi) {
            if (lo > hi) return (lo + hi) * 0.5f;
            return std::clamp(v, lo, hi);
        };
        // With a window 800 wide and a boundary from 0 to 2000, x is held in [-1200, 0]: a
        // followed node at 1900 asks for -1500 and gets -1200. A boundary from 0 to 600 gives lo
        // 200 and hi 0, so x is 100.
        p.x = clampAxis(p.x, win.width - m_boundary.maxX(), -m_boundary.minX());
        p.y = clampAxis(p.y, win.height - m_boundary.maxY(), -m_boundary.minY());
    }
    m_target->setPosition(p);
}

void Follow::stop() { Action::stop(); }

} // namespace engine
