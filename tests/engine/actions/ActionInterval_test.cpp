/*
 * Runs interval actions on nodes in a scene and checks the state at chosen frames. A table of
 * one-second actions goes through one shared test, and separate tests cover frame timing,
 * sequences, repeats, spawns and a derived action. Each test attaches an action with runAction,
 * advances time with step or tick, then reads the node, the number of running actions or a call
 * counter. The default frame is a sixtieth of a second, so the frame counts double as durations. A
 * recurring rule is that time left over when one action ends is passed on, not lost.
 */
#include "engine/actions/ActionInstant.hpp"
#include "engine/actions/ActionInterval.hpp"
#include "engine/base/Log.hpp"
#include "engine/support/SceneSupport.hpp"

#include <cmath>
#include <functional>

using namespace engine;
using testsupport::SceneTest;

namespace
{

// The ordinary frame length, named here so that it can stand beside much longer frames in a list
// of step lengths.
constexpr float kFrame = 1.0f / 60.0f;

// One row of the table. The shared test calls setUp before make, so an action that reads its start
// state finds the prepared values.
struct KindCase {
    const char* name;
    std::function<void(Sprite&)> setUp;
    // The duration is fixed because the shared test takes 30 frames as half way and 60 as the end.
    std::function<RefPtr<Action>()> make; // 1 s long
    std::function<void(const Sprite&)> atHalf;
    // Called twice, at the end and ten frames later, so it should just check and change nothing.
    std::function<void(const Sprite&)> atEnd;
};

// Googletest finds this overload by argument-dependent lookup and prints the name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class ActionKinds : public SceneTest, public ::testing::WithParamInterface<KindCase>
{
};

TEST_P(ActionKinds, HalfWayAndExactEndAfterItsDuration)
{
    const KindCase& c = GetParam();
    auto s = makeSprite();
    m_scene->addChild(s);
    c.setUp(*s);
    s->runAction(c.make().get());
    step(30);
    c.atHalf(*s);
    // Guards against an action that reaches its values but finishes early.
    EXPECT_EQ(s->getNumberOfRunningActions(), 1);
    step(30);
    c.atEnd(*s);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0) << "done after exactly its duration";
    step(10);
    c.atEnd(*s); // nothing moves afterwards
}

// Some rows pin down where an action starts. FadeIn begins at 0 although the opacity was 200, and
// FadeOut at 255 although it was 20, so both read about 127 half way; FadeTo starts from the
// current 200 and reads 150. RotateTo takes the shorter way: 350 to 10 climbs 20 degrees through
// 360, and 10 to 270 falls 100 degrees through -40. Both then end on the requested angle itself,
// not on the equivalent 370 or -90.
INSTANTIATE_TEST_SUITE_P(
    All, ActionKinds,
    ::testing::Values(KindCase{"MoveTo", [](Sprite& s) { s.setPosition(10, 20); },
                               [] { return RefPtr<Action>(MoveTo::create(1, Vec2(110, -80))); },
                               [](const Sprite& s) {
                                   // Half of the way from 10 to 110 is 60, and from 20 to -80 it
                                   // is -30.
                                   EXPECT_NEAR(s.getPositionX(), 60, 1e-3);
                                   EXPECT_NEAR(s.getPositionY(), -30, 1e-3);
                               },
                               [](const Sprite& s) { EXPECT_EQ(s.getPosition(), Vec2(110, -80)); }},
                      KindCase{"MoveBy", [](Sprite& s) { s.setPosition(10, 20); },
                               [] { return RefPtr<Action>(MoveBy::create(1, Vec2(100, -40))); },
                               [](const Sprite& s) {
                                   // The offset is added to the start: 10 + 50 and 20 - 20.
                                   EXPECT_NEAR(s.getPositionX(), 60, 1e-3);
                                   EXPECT_NEAR(s.getPositionY(), 0, 1e-3);
                               },
                               [](const Sprite& s) { EXPECT_EQ(s.getPosition(), Vec2(110, -20)); }},
                      KindCase{"ScaleToBothAxes", [](Sprite& s) { s.setScale(1.0f, 3.0f); },
                               [] { return RefPtr<Action>(ScaleTo::create(1, 2.0f)); },
                               [](const Sprite& s) {
                                   // One target value serves both axes, so x grows from 1 towards
                                   // 2 while y shrinks from 3 towards 2.
                                   EXPECT_NEAR(s.getScaleX(), 1.5f, 1e-4);
                                   EXPECT_NEAR(s.getScaleY(), 2.5f, 1e-4);
                               },
                               [](const Sprite& s) {
                                   EXPECT_EQ(s.getScaleX(), 2.0f);
                                   EXPECT_EQ(s.getScaleY(), 2.0f);
                               }},
                      KindCase{"ScaleToXY", [](Sprite& s) { s.setScale(1.0f); },
                               [] { return RefPtr<Action>(ScaleTo::create(1, 0.5f, 3.0f)); },
                               [](const Sprite& s) {
                                   // Each axis has its own target: 1 to 0.5 passes 0.75, and 1 to
                                   // 3 passes 2.
                                   EXPECT_NEAR(s.getScaleX(), 0.75f, 1e-4);
                                   EXPECT_NEAR(s.getScaleY(), 2.0f, 1e-4);
                               },
                               [](const Sprite& s) {
                                   EXPECT_EQ(s.getScaleX(), 0.5f);
                                   EXPECT_EQ(s.getScaleY(), 3.0f);
                               }},
                      KindCase{"ScaleBy", [](Sprite& s) { s.setScale(0.5f, 2.0f); },
                               [] { return RefPtr<Action>(ScaleBy::create(1, 2.0f)); },
                               [](const Sprite& s) {
                                   // The factor multiplies the scale found at the start, so x runs
                                   // from 0.5 to 1 and y from 2 to 4; the half-way values lie
                                   // midway between those ends.
                                   EXPECT_NEAR(s.getScaleX(), 0.75f, 1e-4);
                                   EXPECT_NEAR(s.getScaleY(), 3.0f, 1e-4);
                               },
                               [](const Sprite& s) {
                                   EXPECT_FLOAT_EQ(s.getScaleX(), 1.0f);
                                   EXPECT_FLOAT_EQ(s.getScaleY(), 4.0f);
                               }},
                      KindCase{"RotateBy", [](Sprite& s) { s.setRotation(10); },
                               [] { return RefPtr<Action>(RotateBy::create(1, 360)); },
                               [](const Sprite& s) { EXPECT_NEAR(s.getRotation(), 190, 1e-3); },
                               [](const Sprite& s) { EXPECT_FLOAT_EQ(s.getRotation(), 370); }},
                      KindCase{"RotateToShortWayUp", [](Sprite& s) { s.setRotation(350); },
                               [] { return RefPtr<Action>(RotateTo::create(1, 10)); },
                               [](const Sprite& s) { EXPECT_NEAR(s.getRotation(), 360, 1e-3); },
                               [](const Sprite& s) { EXPECT_EQ(s.getRotation(), 10); }},
                      KindCase{"RotateToShortWayDown", [](Sprite& s) { s.setRotation(10); },
                               [] { return RefPtr<Action>(RotateTo::create(1, 270)); },
                               [](const Sprite& s) { EXPECT_NEAR(s.getRotation(), -40, 1e-3); },
                               [](const Sprite& s) { EXPECT_EQ(s.getRotation(), 270); }},
                      KindCase{"FadeInWhateverItWas", [](Sprite& s) { s.setOpacity(200); },
                               [] { return RefPtr<Action>(FadeIn::create(1)); },
                               [](const Sprite& s) { EXPECT_NEAR(s.getOpacity(), 127, 1); },
                               [](const Sprite& s) { EXPECT_EQ(s.getOpacity(), 255); }},
                      KindCase{"FadeOutWhateverItWas", [](Sprite& s) { s.setOpacity(20); },
                               [] { return RefPtr<Action>(FadeOut::create(1)); },
                               [](const Sprite& s) { EXPECT_NEAR(s.getOpacity(), 127, 1); },
                               [](const Sprite& s) { EXPECT_EQ(s.getOpacity(), 0); }},
                      KindCase{"FadeTo", [](Sprite& s) { s.setOpacity(200); },
                               [] { return RefPtr<Action>(FadeTo::create(1, 100)); },
                               [](const Sprite& s) { EXPECT_NEAR(s.getOpacity(), 150, 1); },
                               [](const Sprite& s) { EXPECT_EQ(s.getOpacity(), 100); }},
                      KindCase{"TintTo",
                               [](Sprite& s) {
                                   s.setColor({255, 255, 255});
                               },
                               [] {
                                   return RefPtr<Action>(TintTo::create(1, Color3B{55, 255, 0}));
                               },
                               [](const Sprite& s) {
                                   // Red falls from 255 to 55 and is at 155 half way; blue falls
                                   // to 0 and is at 127.5, hence the tolerance of 1 for the
                                   // whole-number channel.
                                   EXPECT_NEAR(s.getColor().r, 155, 1);
                                   EXPECT_NEAR(s.getColor().b, 127, 1);
                               },
                               [](const Sprite& s) {
                                   // The extra parentheses keep the macro from splitting its
                                   // arguments at the commas inside the braces.
                                   EXPECT_EQ(s.getColor(), (Color3B{55, 255, 0}));
                               }},
                      KindCase{"DelayTime", [](Sprite& s) { s.setPosition(5, 5); },
                               [] { return RefPtr<Action>(DelayTime::create(1)); },
                               [](const Sprite& s) { EXPECT_EQ(s.getPosition(), Vec2(5, 5)); },
                               [](const Sprite& s) { EXPECT_EQ(s.getPosition(), Vec2(5, 5)); }}),
    [](const auto& info) { return std::string(info.param.name); });

using ActionTiming = SceneTest;

TEST_F(ActionTiming, FirstStepCountsItsFullFrame)
{
    auto s = makeSprite();
    m_scene->addChild(s);
    s->runAction(MoveTo::create(1, Vec2(60, 0)).get());
    step(1);
    // At 60 units per second one frame is worth one unit; an action that used its first step
    // merely to start would still be at 0.
    EXPECT_NEAR(s->getPositionX(), 1.0f, 1e-3);
    step(58);
    // 59 frames have passed, one short of the full second.
    EXPECT_EQ(s->getNumberOfRunningActions(), 1);
    step(1);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTiming, FrameTimesThatDoNotAddUpExactlyStillFinishOnTime)
{
    // 3 x 0.1f falls just short of 0.3f in binary; the action must not need a 4th frame.
    for (float dt : {0.1f, 0.7f / 7, 1.0f / 30}) {
        auto s = makeSprite();
        m_scene->addChild(s);
        s->runAction(MoveBy::create(0.3f, Vec2(30, 0)).get());
        int frames = 0;
        // The limit of 100 frames turns an action that never ends into a failed count instead of a
        // hanging test.
        while (s->getNumberOfRunningActions() > 0 && frames < 100) {
            director().tick(dt);
            ++frames;
        }
        // Rounding gives the ideal count even when the float quotient lands just beside a whole
        // number: 3 frames for 0.1 and 9 for 1/30.
        EXPECT_EQ(frames, int(std::lround(0.3f / dt))) << "dt " << dt;
        // The comparison is exact, so the last step has to land on the full offset whatever
        // rounding the frame times brought.
        EXPECT_EQ(s->getPositionX(), 30);
    }
}

TEST_F(ActionTiming, ZeroDurationFinishesInItsFirstStep)
{
    auto s = makeSprite();
    m_scene->addChild(s);
    // With no duration, progress cannot be found by dividing elapsed time by it, so this case
    // needs its own path straight to the end.
    s->runAction(MoveTo::create(0, Vec2(7, 8)).get());
    step(1);
    EXPECT_EQ(s->getPosition(), Vec2(7, 8));
    EXPECT_EQ(s->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTiming, FadesLeaveNodesWithoutOpacityAlone)
{
    auto n = Node::create();
    // A plain node stores the value and returns it, which makes a fade that wrote to it visible.
    n->setOpacity(40);
    m_scene->addChild(n);
    n->runAction(Sequence::create(FadeIn::create(0.5f), FadeTo::create(0.5f, 10)).get());
    step(30);
    EXPECT_EQ(n->getOpacity(), 40);
    step(30);
    EXPECT_EQ(n->getOpacity(), 40);
    // The fades change nothing but still take up their time, so the sequence ends after both half
    // seconds.
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTiming, MoveBysRunningTogetherAddUp)
{
    auto s = makeSprite();
    m_scene->addChild(s);
    s->runAction(MoveBy::create(1, Vec2(100, 0)).get());
    s->runAction(MoveBy::create(0.5f, Vec2(0, 50)).get());
    // After a quarter of a second the first move has given x 25 and the second has given y 25.
    step(15);
    s->setPositionX(s->getPositionX() + 1000); // the game moves it meanwhile
    step(45);
    // The shift of 1000 survives because a MoveBy adds to the current position; one that wrote its
    // start plus its offset would undo the shift and end at 100.
    EXPECT_NEAR(s->getPositionX(), 1100, 1e-2);
    EXPECT_NEAR(s->getPositionY(), 50, 1e-3);
}

using SequenceTest = SceneTest;

TEST_F(SequenceTest, LeftoverTimeGoesToTheNextAction)
{
    auto s = makeSprite();
    m_scene->addChild(s);
    s->runAction(
        Sequence::create(MoveBy::create(0.25f, Vec2(100, 0)), MoveBy::create(0.25f, Vec2(0, 100))).get());
    step(2, 0.2f); // 0.4 s: first done, 0.15 s into the second
    EXPECT_FLOAT_EQ(s->getPositionX(), 100);
    // The second frame spends 0.05 s on finishing the first move and hands 0.15 s on; 0.15 of 0.25
    // s is 60 of the 100 units. If the rest were dropped, y would still be 0.
    EXPECT_NEAR(s->getPositionY(), 60, 1e-3);
}

TEST_F(SequenceTest, DurationIsTheSumAndNullEntriesAreSkipped)
{
    auto seq = Sequence::create(DelayTime::create(0.5f), nullptr, MoveBy::create(0.25f, Vec2(1, 0)), nullptr);
    // The two null arguments count neither here nor in the duration, so optional parts may be
    // passed in as null.
    EXPECT_EQ(seq->size(), 2u);
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.75f);
}

TEST_F(SequenceTest, InstantsFireExactlyOnceWhateverTheFrameLength)
{
    // The sequence lasts 2 s, so with a 10 s frame a single step has to fire the three calls,
    // while a normal frame must not repeat one of them.
    for (float dt : {kFrame, 0.5f, 10.0f}) {
        int first = 0, middle = 0, last = 0;
        auto n = Node::create();
        m_scene->addChild(n);
        n->runAction(Sequence::create(CallFunc::create([&] { ++first; }), DelayTime::create(1),
                                      CallFunc::create([&] { ++middle; }), DelayTime::create(1),
                                      CallFunc::create([&] { ++last; }))
                         .get());
        // Rounding up covers at least 3 s, beyond the end of the sequence: 6 steps at 0.5 s and
        // one step at 10 s. The extra time would show a call fired twice.
        step(int(std::ceil(3.0f / dt)), dt);
        EXPECT_EQ(first, 1) << dt;
        EXPECT_EQ(middle, 1) << dt;
        EXPECT_EQ(last, 1) << dt;
    }
}

TEST_F(SequenceTest, InstantFiresWhenTheTimeReachesIt)
{
    int calls = 0;
    auto n = Node::create();
    m_scene->addChild(n);
    n->runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; })).get());
    step(14);
    // 14 frames are 0.233 s, just before the delay ends.
    EXPECT_EQ(calls, 0);
    step(1); // 15 frames = 0.25 s
    EXPECT_EQ(calls, 1);
}

TEST_F(SequenceTest, LaterActionsStartFromTheStateTheEarlierOnesLeft)
{
    auto s = makeSprite();
    m_scene->addChild(s);
    s->setPosition(0, 0);
    s->runAction(
        Sequence::create(MoveTo::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 10))).get());
    step(60);
    // The MoveBy has to begin from the point that the MoveTo reached, and it leaves x at 100.
    EXPECT_EQ(s->getPosition(), Vec2(100, 10));
}

TEST_F(SequenceTest, RunsOnTwoNodesAtOnceAsCopies)
{
    auto a = makeSprite(), b = makeSprite();
    m_scene->addChild(a);
    m_scene->addChild(b);
    auto seq = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 10)));
    a->runAction(seq);
    // Starts the second run a quarter of a second late, so the two sprites are at different stages
    // and could not share one progress value.
    step(15);
    b->runAction(seq);
    // The first sprite has now had 75 frames and the second exactly the 60 it needs.
    step(60);
    EXPECT_EQ(a->getPosition(), Vec2(10, 10));
    EXPECT_EQ(b->getPosition(), Vec2(10, 10));
}

using RepeatTest = SceneTest;

TEST_F(RepeatTest, RepeatRunsItsRoundsAndEndsExactly)
{
    auto s = makeSprite();
    m_scene->addChild(s);
    int calls = 0;
    s->runAction(
        Repeat::create(
            Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create([&] { ++calls; })).get(), 5)
            .get());
    step(15);
    // 0.25 s is two and a half rounds of 0.1 s: 25 units moved, and the call at the end of a round
    // made twice.
    EXPECT_NEAR(s->getPositionX(), 25, 1e-3);
    EXPECT_EQ(calls, 2);
    step(15);
    EXPECT_FLOAT_EQ(s->getPositionX(), 50);
    // The fifth call falls on the same moment as the end of the Repeat and must not be lost.
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0);
}

TEST_F(RepeatTest, RepeatForeverDoesNotDriftOverTenThousandFrames)
{
    auto s = makeSprite();
    m_scene->addChild(s);
    int calls = 0;
    s->runAction(RepeatForever::create(
                     Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })).get())
                     .get());
    auto t = makeSprite();
    m_scene->addChild(t);
    // A round trip lasts 2 s and returns to the start, so any error left by a round would add up
    // over many rounds.
    t->runAction(
        RepeatForever::create(
            Sequence::create(MoveBy::create(1, Vec2(100, 0)), MoveBy::create(1, Vec2(-100, 0))).get())
            .get());
    step(10000);
    // 10000 frames = 166.67 s: 333 half-second rounds; phase 0.667 s into the outward move.
    EXPECT_EQ(calls, 333);
    // 83 round trips take 166 s and leave 0.667 s of outward travel at 100 units per second. The
    // tolerance equals 2 ms, while one lost frame would shift x by 1.67.
    EXPECT_NEAR(t->getPositionX(), 66.67f, 0.2f);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1);
}

TEST_F(RepeatTest, RepeatForeverOfAMoveByKeepsMovingOn)
{
    auto s = makeSprite();
    m_scene->addChild(s);
    s->runAction(RepeatForever::create(MoveBy::create(0.5f, Vec2(10, 0)).get()).get());
    step(120);
    // Two seconds hold four rounds of 10 units; each round goes on from where the last one stopped
    // instead of returning to the start.
    EXPECT_NEAR(s->getPositionX(), 40, 1e-3);
}

TEST_F(RepeatTest, OneLongFrameCompletesSeveralRounds)
{
    auto s = makeSprite();
    m_scene->addChild(s);
    int calls = 0;
    s->runAction(RepeatForever::create(
                     Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })).get())
                     .get());
    step(1, 1.05f);
    // Ten rounds fit into 1.05 s, so the repeat has to loop within one step, and half a round
    // stays over.
    EXPECT_EQ(calls, 10);
    step(1, 0.05f);
    // The 0.05 s kept from the long frame and this 0.05 s together complete the eleventh round.
    EXPECT_EQ(calls, 11);
}

using SpawnTest = SceneTest;

TEST_F(SpawnTest, EachActionRunsItsOwnDuration)
{
    auto s = makeSprite();
    m_scene->addChild(s);
    s->setScale(1);
    auto spawn = Spawn::create(MoveTo::create(1, Vec2(100, 0)), ScaleTo::create(0.5f, 2.0f));
    // The longest member sets the duration, not the sum, which would be 1.5.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1);
    s->runAction(spawn);
    step(30);
    // The scale is finished after its own half second while the move is only half way.
    EXPECT_EQ(s->getScaleX(), 2.0f);
    EXPECT_NEAR(s->getPositionX(), 50, 1e-3);
    step(30);
    EXPECT_EQ(s->getPositionX(), 100);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0);
}

// An interval action of the game's kind: derived from the engine's fade-in,
// overriding only update.
class FadeRange : public FadeIn
{
  public:
    // The constructor is private, so instances are made here and start out in a RefPtr.
    static RefPtr<FadeRange> create(float d, int from, int to)
    {
        return RefPtr<FadeRange>(new FadeRange(d, from, to));
    }
    // t is the progress, from 0 at the start to 1 at the end. This replaces the fade from 0 to 255
    // and does not call the base version; duration and stepping still come from the base classes.
    void update(float t) override
    {
        // An action without a target, or with one that has no opacity, does nothing.
        if (!m_target || !m_target->supportsOpacity()) return;
        // The product is cut toward zero before it is added, so the two directions differ by one
        // half way: 255 to 100 gives 255 - 77 = 178, and 100 to 255 gives 100 + 77 = 177. Both
        // ends should lie in 0 to 255, since the cast keeps just the low eight bits.
        m_target->setOpacity(uint8_t(m_from + int((m_to - m_from) * t)));
    }

  private:
    FadeRange(float d, int from, int to) : FadeIn(d), m_from(from), m_to(to) {}
    int m_from, m_to;
};

using DerivedAction = SceneTest;

TEST_F(DerivedAction, OverridingOnlyUpdateRunsAloneAndInsideRepeats)
{
    auto s = makeSprite();
    m_scene->addChild(s);
    s->runAction(FadeRange::create(1, 255, 100).get());
    step(30);
    EXPECT_EQ(s->getOpacity(), 178); // 255 - 77.5 truncated toward zero
    step(30);
    EXPECT_EQ(s->getOpacity(), 100);

    s->runAction(RepeatForever::create(
                     Sequence::create(FadeRange::create(1, 100, 255), FadeRange::create(1, 255, 100)).get())
                     .get());
    step(30);
    EXPECT_EQ(s->getOpacity(), 177);
    // 1.5 s into a round of 2 s is half way through the second fade, the one going down.
    step(60);
    EXPECT_EQ(s->getOpacity(), 178);
    // Ten whole rounds; the derived update must be used again in each of them.
    step(1200); // 20 more seconds: same phase
    EXPECT_EQ(s->getOpacity(), 178);
}

TEST_F(DerivedAction, CopyWithoutItsOwnCloneIsReported)
{
    auto a = makeSprite(), b = makeSprite();
    m_scene->addChild(a);
    m_scene->addChild(b);
    // FadeRange does not override clone, so the one it inherits cannot produce a FadeRange.
    auto fade = FadeRange::create(1, 0, 100);
    a->runAction(fade);
    // Set up between the two runs, so that the log line counted below comes from the second one.
    LogCapture log;
    // The action is still running on the first sprite, so this call asks for a copy and brings on
    // the error.
    b->runAction(fade);
    EXPECT_EQ(log.count(LogLevel::Error, "clone"), 1);
}

} // namespace
