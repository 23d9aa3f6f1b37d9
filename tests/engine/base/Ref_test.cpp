#include "engine/base/Ref.hpp"

#include "engine/scene/Sprite.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

using namespace engine;

// A temporary RefPtr frees its object at the end of the statement, so it must not
// hand out a raw pointer implicitly: `Sprite* s = Sprite::create(...)` would dangle.
static_assert(!std::is_convertible_v<RefPtr<Sprite>&&, Sprite*>);
static_assert(!std::is_convertible_v<RefPtr<Sprite>&&, Node*>);
static_assert(!std::is_convertible_v<const RefPtr<Sprite>&&, Sprite*>);
// A named reference outlives the call it is passed to.
static_assert(std::is_convertible_v<RefPtr<Sprite>&, Sprite*>);
static_assert(std::is_convertible_v<const RefPtr<Sprite>&, Sprite*>);
static_assert(std::is_convertible_v<RefPtr<Sprite>&, Node*>);
// Factories' results still go into named references and smart pointers of a base.
static_assert(std::is_constructible_v<RefPtr<Node>, RefPtr<Sprite>&&>);

namespace
{

class Probe : public Ref
{
  public:
    explicit Probe(int* alive) : m_alive(alive) { ++*m_alive; }
    ~Probe() override { --*m_alive; }

  private:
    int* m_alive;
};

TEST(RefPtr, TheObjectLivesExactlyAsLongAsItsLastReference)
{
    struct Case {
        const char* name;
        // Takes the only reference; returns what should keep the object (or nothing).
        std::function<RefPtr<Probe>(RefPtr<Probe>)> keep;
        bool alive;
    };
    const Case cases[] = {
        {"copied", [](RefPtr<Probe> p) { return RefPtr<Probe>(p); }, true},
        {"moved", [](RefPtr<Probe> p) { return RefPtr<Probe>(std::move(p)); }, true},
        {"rebuilt from a raw view of a named reference",
         [](RefPtr<Probe> p) {
             Probe* raw = p; // a view: no reference of its own
             return RefPtr<Probe>(raw);
         },
         true},
        {"reset",
         [](RefPtr<Probe> p) {
             p.reset();
             return p;
         },
         false},
        {"assigned null",
         [](RefPtr<Probe> p) {
             p = nullptr;
             return p;
         },
         false},
        {"dropped", [](RefPtr<Probe>) { return RefPtr<Probe>(); }, false},
    };
    for (const Case& c : cases) {
        int alive = 0;
        RefPtr<Probe> kept = c.keep(makeRef<Probe>(&alive));
        EXPECT_EQ(alive, c.alive ? 1 : 0) << c.name;
        if (c.alive) {
            EXPECT_EQ(kept->refCount(), 1) << c.name;
        }
        kept.reset();
        EXPECT_EQ(alive, 0) << c.name;
    }
}

} // namespace
