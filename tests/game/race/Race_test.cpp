/*
 * Plays the race screen through the harness, with real scenes, fingers and frames, and reads the
 * car, its Box2D world and the pop-ups directly. A test opens a race with open(), then either
 * presses pedals or places bodies by hand, and checks the race state, motors, sounds and pop-up
 * that follow. Box2D works in metres and the screen in points, 32 to the metre; angles grow
 * counter-clockwise, so a forward roll is negative. The car number, tyre tags and music switch are
 * globals and must be set before the scene is built. Pedal_Runs repeats longer pedal sequences for
 * cars 1 to 10.
 */
#include "tests/game/support/GameHarness.hpp"

#include "game/app/GameState.hpp"
#include "game/race/Race_Box2d.hpp"
#include "levelkit/LevelLoader.hpp"

#include "engine/render/Image.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/PhysicsSprite.hpp"
#include "engine/ui/Menu.hpp"
#include "engine/ui/MenuItem.hpp"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace
{

class Race : public ::testing::Test
{
  protected:
    GameHarness game;
    // A plain pointer to the screen on show. It has to be fetched again after a replay, which
    // builds a new screen.
    Race_Box2d* race = nullptr;

    // The tags outlive a race, and one left by a test would put other tyres on the next test's
    // car.
    void SetUp() override { Tyre1_Race_Tag = Tyre2_Race_Tag = 0; }
    void TearDown() override { Tyre1_Race_Tag = Tyre2_Race_Tag = 0; }

    // A race of `car`, settled on the track.
    void open(int car = 1, double settle = 1.0)
    {
        // scene() takes no argument, so the choice of car goes in through this global first.
        Which_Car = car;
        game.runScene(Race_Box2d::scene().get());
        race = game.screen<Race_Box2d>();
        ASSERT_NE(race, nullptr);
        // A settle of 0 adds no wait, for tests that measure the car where it was built.
        if (settle > 0) game.wait(settle);
    }

    static Vec2 at(const Node* node) { return GameHarness::centreOf(node); }

    // A finger other than the harness's own (id 0), for two-finger play.
    void finger(int id, int phase, Vec2 p)
    {
        // Goes straight to the dispatcher, which wants UI coordinates. Phase 0 is down and 2 is
        // up; another value sends nothing but still runs a frame.
        TouchDispatcher& touches = Director::instance().getTouchDispatcher();
        const std::vector<TouchPoint> points{{id, Director::instance().convertToUI(p)}};
        if (phase == 0) touches.handleTouchesBegan(points);
        if (phase == 2) touches.handleTouchesEnded(points);
        game.frames(1);
    }

    int played(size_t mark, const std::string& file) const
    {
        // Adds 1 for each match, so the result is how often the file was started, not just whether
        // it was.
        int n = 0;
        for (const std::string& f : game.effectsSince(mark))
            n += f == file;
        return n;
    }

    // Both getters read the front wheel's motor; the rear one is not checked.
    float motorSpeed() const { return race->Car.Front_Wheel_Motor->GetMotorSpeed(); }
    float motorTorque() const { return race->Car.Front_Wheel_Motor->GetMaxMotorTorque(); }

    // The body turned to `degrees` (counter-clockwise) a little above where
    // it is, clear of the ground that would push it round.
    // Every part of the car moves with the body, at rest, so the joints do
    // not pull it round.
    void turn(float degrees, float lift = 4)
    {
        // `lift` is in metres, so the default of 4 raises the car by 128 points.
        b2Body* car = race->Car.Car_Body;
        const b2Vec2 pivot = car->GetPosition();
        // The turn still missing, so the body ends at exactly `degrees`: from 5, turn(201) adds
        // 196. The angle stays 201 and does not become -159, which would be a forward roll.
        const float by = degrees * kPi / 180 - car->GetAngle();
        const b2Rot delta(by);
        for (b2Body* b = race->Race_World->GetBodyList(); b; b = b->GetNext()) {
            // The car's parts are known by their collision group, -1. Bodies without a fixture are
            // passed over first, as they have no filter to read.
            if (b->GetFixtureList() == nullptr || b->GetFixtureList()->GetFilterData().groupIndex != -1)
                continue;
            // Turns each part's offset from the body and then lifts it, so all distances between
            // parts stay as they were. At 90 degrees, a part 2 m to the right of the body ends 2 m
            // above it, plus the lift.
            const b2Vec2 moved = pivot + b2Mul(delta, b->GetPosition() - pivot) + b2Vec2(0, lift);
            b->SetTransform(moved, b->GetAngle() + by); // not wrapped
            b->SetLinearVelocity(b2Vec2_zero);
            b->SetAngularVelocity(0);
        }
    }

    // The engine's loop started after `mark` has been stopped since.
    bool engineStopped(size_t mark) const
    {
        // Holds the id of the latest looping effect, or 0 when none plays. A loop started again
        // after a stop sets it anew, so the result tells how things stand at the end; it is also
        // true when no loop started at all.
        unsigned loop = 0;
        for (const AudioCall& call : game.audioSince(mark)) {
            if (call.call == "playEffect" && call.loop) loop = call.id;
            if (loop != 0 &&
                ((call.call == "stopEffect" && call.id == loop) || call.call == "stopAllEffects"))
                loop = 0;
        }
        return loop == 0;
    }

    // A menu put away is moved so far right that no place on the track could be mistaken for it.
    bool headUpGone() const { return race->Accelerate_Menu->getPositionX() > 1e7f; }

    static std::string picture(const MenuItemImage* item)
    {
        return item->getNormalImage()->textureFileName();
    }
};

TEST_F(Race, TheCarIsBuiltAsItsTableSays)
{
    // No settling, so the body is still at its starting point of 512, 384 and has not dropped onto
    // its wheels.
    open(1, 0);
    const b2AABB box = race->Car.Car_Body->GetFixtureList()->GetAABB(0);
    // (The box's skin adds 0.3 points on each side.)
    EXPECT_NEAR((box.upperBound.x - box.lowerBound.x) * 32, 280, 1);
    EXPECT_NEAR((box.upperBound.y - box.lowerBound.y) * 32, 80, 1);
    EXPECT_NEAR(race->Car.Car_Body->GetPosition().x * 32, 512, 0.01);
    EXPECT_NEAR(race->Car.Car_Body->GetPosition().y * 32, 384, 0.01);
    for (b2Body* wheel : {race->Car.Front_Wheel, race->Car.Rear_Wheel})
        EXPECT_NEAR(wheel->GetFixtureList()->GetShape()->m_radius * 2 * 32, 120, 0.01);
    // Car 1's wheels reach down to about y 261 at x 424 and 605.
    EXPECT_NEAR(race->Car.Front_Wheel->GetPosition().x * 32, 605, 1);
    EXPECT_NEAR(race->Car.Rear_Wheel->GetPosition().x * 32, 424, 1);
    // The centre less the radius of 60 points is the lowest point of the wheel.
    EXPECT_NEAR(race->Car.Front_Wheel->GetPosition().y * 32 - 60, 261, 1);
    EXPECT_EQ(race->Car.Smoke_Particle[1]->getParent(), race->Car.Car_Body_Sprite);
    // The smoke sprites are the body sprite's only children, so they move and turn with it.
    EXPECT_EQ(race->Car.Car_Body_Sprite->getChildren().size(), size_t(Race_Car::Smoke_Count));
}

TEST_F(Race, CarsThreeAndFourCarryAnExtraStrutPair)
{
    // Cars 1 and 6 stand for the plain build, next to the two with the extra pair.
    for (int car : {1, 3, 4, 6}) {
        SCOPED_TRACE(car);
        open(car, 0);
        int bodies = 0;
        // Counts dynamic bodies, which leaves out the static track; the strut pair adds two.
        for (b2Body* b = race->Race_World->GetBodyList(); b; b = b->GetNext())
            bodies += b->GetType() == b2_dynamicBody;
        EXPECT_EQ(bodies, car == 3 || car == 4 ? 7 : 5);
    }
}

TEST_F(Race, TheWheelsWearTheTyresTheTagsName)
{
    const struct {
        int front, rear;
        const char* frontPicture;
        const char* rearPicture;
    } cases[] = {{0, 0, "MAIN_TYRE_IPAD_DEFAULT.png", "MAIN_TYRE_IPAD_DEFAULT.png"},
                 {7, 3, "MAIN_TYRE7_IPAD.png", "MAIN_TYRE3_IPAD.png"}};
    for (const auto& c : cases) {
        Tyre1_Race_Tag = c.front;
        Tyre2_Race_Tag = c.rear;
        TextureCache::instance().removeAllTextures(); // a race after a new hand-off
        open(2, 0);
        EXPECT_EQ(race->Car.Front_Tyre_Source->textureFileName(), c.frontPicture);
        EXPECT_EQ(race->Car.Rear_Tyre_Source->textureFileName(), c.rearPicture);
        // The wheel has to share the skin's texture itself, not show an equal copy.
        EXPECT_EQ(race->Car.Front_Wheel_Sprite->getTexture(), race->Car.Front_Tyre_Skin->getTexture());
    }
}

TEST_F(Race, AReplayShowsTheSameCarFromTheCache)
{
    open(5, 0.5);
    Texture* car = race->Car.Car_Body_Sprite->getTexture();
    Texture* front = race->Car.Front_Wheel_Sprite->getTexture();
    game.tap(race->Race_Replay_Item);
    // Lets the page turn finish; until then the transition is the running scene and the new race
    // cannot be fetched.
    game.wait(0.7);
    race = game.screen<Race_Box2d>();
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->Car.Car_Body_Sprite->getTexture(), car);
    EXPECT_EQ(race->Car.Front_Wheel_Sprite->getTexture(), front);
}

TEST_F(Race, TheCarsPartsNeverTouchOneAnother)
{
    open(3, 0.5);
    // Dropped from high up, upside down and on its nose.
    for (float angle : {180.0f, 90.0f, -120.0f}) {
        b2Body* body = race->Car.Car_Body;
        // Moves the body alone, unlike turn(): the joints then drag the wheels and struts after
        // it, which forces the parts through each other while the car falls from 640 points.
        body->SetTransform(b2Vec2(body->GetPosition().x, 20), angle * kPi / 180);
        game.wait(0.6);
        // Box2D also lists pairs whose bounding boxes merely overlap, hence the IsTouching check.
        // Parts that share a negative group index never collide.
        for (b2Contact* c = race->Race_World->GetContactList(); c; c = c->GetNext()) {
            const bool a = c->GetFixtureA()->GetFilterData().groupIndex == -1;
            const bool b = c->GetFixtureB()->GetFilterData().groupIndex == -1;
            EXPECT_FALSE(a && b && c->IsTouching());
        }
        // A car that is down is frozen, so another drop would show nothing.
        if (race->Race_State != Race_Box2d::State::Racing) break;
    }
}

TEST_F(Race, ThePedalsDriveTheMotorsAndTheirSoundsComeWithEachPress)
{
    open(1);
    const Vec2 accelerator = at(race->Accelerate_Item);
    size_t mark = game.audioMark();
    game.down(accelerator.x, accelerator.y);
    // 100 times pi radians a second, or 50 turns; negative is clockwise, which rolls the car to
    // the right.
    EXPECT_FLOAT_EQ(motorSpeed(), -314.15927f);
    EXPECT_FLOAT_EQ(motorTorque(), 300);
    game.wait(0.5); // held: no more sounds
    EXPECT_EQ(played(mark, "Running_Car.m4a"), 1);
    EXPECT_EQ(played(mark, "Car_Start_Self.m4a"), 1);
    game.up(accelerator.x, accelerator.y);
    // With the pedal up the motor aims for speed 0 with a weak torque of 20, so the car rolls out.
    // The brake has the same target with 500.
    EXPECT_FLOAT_EQ(motorSpeed(), 0);
    EXPECT_FLOAT_EQ(motorTorque(), 20);
    EXPECT_FALSE(game.audioSince(mark, "stopAllEffects").empty());

    mark = game.audioMark();
    game.tap(accelerator);
    EXPECT_EQ(played(mark, "Running_Car.m4a"), 1) << "each press starts the engine again";

    // The reverse pedal the same the other way; the brake holds the wheels.
    game.down(at(race->Reverse_Item).x, at(race->Reverse_Item).y);
    EXPECT_FLOAT_EQ(motorSpeed(), 314.15927f);
    game.up(at(race->Reverse_Item).x, at(race->Reverse_Item).y);
    // A new mark, so the sounds of the reverse press are not counted against the brake.
    mark = game.audioMark();
    game.down(at(race->Brake_Item).x, at(race->Brake_Item).y);
    EXPECT_FLOAT_EQ(motorSpeed(), 0);
    EXPECT_FLOAT_EQ(motorTorque(), 500);
    EXPECT_EQ(played(mark, "Running_Car.m4a"), 0) << "the brake makes no sound";
    game.up(at(race->Brake_Item).x, at(race->Brake_Item).y);
}

TEST_F(Race, BrakeThenAcceleratorWithoutLiftingAndAnyLiftReleasesBoth)
{
    open(2);
    game.down(at(race->Brake_Item).x, at(race->Brake_Item).y);
    // The brake is still down under finger 0, yet the newer press decides the motors.
    finger(1, 0, at(race->Accelerate_Item));
    EXPECT_FLOAT_EQ(motorSpeed(), -314.15927f);
    EXPECT_FLOAT_EQ(motorTorque(), 300);
    // The brake finger lifts; the other still rests on the accelerator.
    game.up(at(race->Brake_Item).x, at(race->Brake_Item).y);
    // These are the released values, although finger 1 has not moved from the accelerator.
    EXPECT_FLOAT_EQ(motorSpeed(), 0);
    EXPECT_FLOAT_EQ(motorTorque(), 20);
    game.wait(0.5);
    EXPECT_FLOAT_EQ(motorSpeed(), 0) << "it takes effect again only when pressed anew";
    // Lifts the second finger so that no touch stays open at the end.
    finger(1, 2, at(race->Accelerate_Item));
}

TEST_F(Race, ACancelledTouchOrAPauseReleasesThePedals)
{
    open(4);
    const Vec2 accelerator = at(race->Accelerate_Item);
    game.down(accelerator.x, accelerator.y);
    game.cancel(accelerator.x, accelerator.y);
    EXPECT_FLOAT_EQ(motorSpeed(), 0);

    game.down(accelerator.x, accelerator.y);
    // The finger stays down across the pause, so it is the pause that releases the pedal, not a
    // lift.
    game.background();
    game.foreground();
    EXPECT_FLOAT_EQ(motorSpeed(), 0);
    EXPECT_TRUE(race->First_Press);
    game.up(accelerator.x, accelerator.y);
}

TEST_F(Race, TheCameraKeepsTheCarInTheMiddleAndTheButtonsTravelAlong)
{
    open(6);
    const Vec2 accelerator = at(race->Accelerate_Item);
    game.down(accelerator.x, accelerator.y);
    game.wait(3);
    EXPECT_GT(race->Car_X(), 1500);
    // The layer moves against the car: with the car at 1500 it stands at -988, which shows the car
    // at 512, the middle of the 1024-point screen.
    EXPECT_NEAR(race->getPositionX(), 512 - race->Car_X(), 1);
    EXPECT_EQ(race->getPositionY(), 0);
    // The layer has moved nearly a thousand points by now, so buttons that did not travel along
    // would be far outside this tolerance.
    EXPECT_NEAR(at(race->Accelerate_Item).x, accelerator.x, 40);
    EXPECT_NEAR(at(race->Race_Home_Item).x, 82, 40);
    game.up(accelerator.x, accelerator.y);
}

TEST_F(Race, ACarPastTwoHundredDegreesBackwardsFailsInThatFrame)
{
    open(7);
    const size_t hostCalls = game.host().calls().size();
    // One degree past the limit, and high enough that the ground cannot turn the car back within
    // the frame.
    turn(201);
    game.frames(1);
    EXPECT_EQ(race->Race_State, Race_Box2d::State::Failed);
    EXPECT_TRUE(game.log().contains("Car Down..!!!"));
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_GT(game.host().calls().size(), hostCalls);
    EXPECT_EQ(game.host().calls().back().method.name, "showInterstitialAd");
    EXPECT_EQ(race->Popup_Title->textureFileName(), "POPUP_failed.png");
    // The layer is scrolled, so a pop-up placed at the car's x appears in the middle of the
    // screen.
    EXPECT_NEAR(race->Popup_Bg->getPositionX(), race->Car_X(), 1);
    EXPECT_TRUE(headUpGone());

    // Frozen: nothing steps any more.
    const b2Vec2 where = race->Car.Car_Body->GetPosition();
    game.wait(0.5);
    // Exact equality is right here: with no step taken, not even the last digit may change.
    EXPECT_EQ(race->Car.Car_Body->GetPosition(), where);
}

TEST_F(Race, AForwardRollIsCaughtBetweenOneHundredSeventyAndTwoHundred)
{
    // One degree either side of the lower limit, and one short of the upper. The last row turns
    // the car 199 degrees the other way, where the limit is 200, so it is still racing.
    const struct {
        float angle;
        bool down;
    } cases[] = {{-169, false}, {-171, true}, {-199, true}, {199, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        open(8, 0.3);
        turn(c.angle);
        game.frames(1);
        EXPECT_EQ(race->Race_State == Race_Box2d::State::Failed, c.down) << race->Car_Angle();
    }
}

TEST_F(Race, ACarOnItsRoofIsDownAfterASecond)
{
    open(9);
    // 180 degrees is under the backwards limit of 200, so the angle alone does not end this race;
    // the time on the roof must. The small lift brings the roof down quickly.
    turn(180, 1);
    game.wait(0.5);
    EXPECT_EQ(race->Race_State, Race_Box2d::State::Racing);
    game.wait(1.5);
    EXPECT_EQ(race->Race_State, Race_Box2d::State::Failed);
}

TEST_F(Race, ACarWithNoTrackUnderItFailsInsteadOfFallingForEver)
{
    open(10);
    race->Level_Loader.reset(); // the ground and the edges go
    // With nothing below, the car neither tips over nor comes to rest, so the fall itself has to
    // end the race.
    game.wait(3);
    EXPECT_EQ(race->Race_State, Race_Box2d::State::Failed);
}

TEST_F(Race, AFailureInTheFinishCallShowsOnlyTheFailedPopup)
{
    open(1);
    b2Body* body = race->Car.Car_Body;
    // Puts the car at the finish and, at 205 degrees, past the backwards limit too, so a single
    // frame meets both endings.
    body->SetTransform(b2Vec2(33010.0f / 32, body->GetPosition().y), 205 * kPi / 180);
    game.frames(1);
    EXPECT_EQ(race->Race_State, Race_Box2d::State::Failed);
    const size_t mark = game.audioMark();
    // Longer than the 2 seconds after which the completed pop-up and its sound would come.
    game.wait(2.5);
    EXPECT_EQ(played(mark, "completed_sound.mp3"), 0);
    EXPECT_EQ(race->Popup_Title->textureFileName(), "POPUP_failed.png");
}

TEST_F(Race, HomeResetsTheTyresAndTheBackKeyKeepsThem)
{
    Tyre1_Race_Tag = 4;
    Tyre2_Race_Tag = 9;
    open(2);
    game.back();
    game.frames(1);
    EXPECT_EQ(game.screenName(), "Car_Select");
    EXPECT_EQ(Tyre1_Race_Tag, 4);
    EXPECT_EQ(Tyre2_Race_Tag, 9);

    // Opened with the tags still at 4 and 9, so the zeros below can only come from the home
    // button.
    open(2);
    game.tap(race->Race_Home_Item);
    game.frames(1);
    EXPECT_EQ(game.screenName(), "Main_Screen");
    EXPECT_EQ(Tyre1_Race_Tag, 0);
    EXPECT_EQ(Tyre2_Race_Tag, 0);
}

TEST_F(Race, ReplayStopsTheOldRaceBeforeItsLevelGoes)
{
    open(3);
    // Keeps the old screen alive after it is replaced, so what it left behind can be checked.
    RefPtr<Race_Box2d> old(race);
    game.tap(race->Race_Replay_Item);
    EXPECT_EQ(old->Level_Loader, nullptr);
    // No scheduled call may remain: a further update would step a world whose level is gone.
    EXPECT_EQ(Director::instance().getScheduler().entryCount(old.get()), 0);
    EXPECT_EQ(game.screenName(), "TransitionPageTurn");
    game.wait(0.7);
    EXPECT_EQ(game.screenName(), "Race_Box2d");
}

TEST_F(Race, ARaceWithTheSoundOffShowsTheOffButtonAndKeepsTheMusicPaused)
{
    // Set before the scene is built, because the button's picture and the music are chosen while
    // it opens.
    music = 0;
    const size_t mark = game.audioMark();
    open(4);
    EXPECT_EQ(picture(race->Race_Sound_Item), "Button_Race_SOUND_OFF.png");
    EXPECT_TRUE(game.audioSince(mark, "resumeBackgroundMusic").empty());
    game.tap(race->Race_Sound_Item);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(picture(race->Race_Sound_Item), "Button_Race_SOUND_ON.png");
    // Puts the switch back for later tests even if the tap did not.
    music = 1;
}

TEST_F(Race, ALateFrameDoesNotThrowTheCarThroughTheGround)
{
    open(5, 1.5);
    const float settled = race->Car.Car_Body->GetPosition().y;
    // Fifteen seconds of game time in five calls. One physics step that long would carry the car
    // far through the ground, so it must stay within half a metre of where it rested.
    for (int i = 0; i < 5; ++i)
        race->update(3.0f); // a stall of seconds
    EXPECT_NEAR(race->Car.Car_Body->GetPosition().y, settled, 0.5f);
}

TEST_F(Race, AfterARenderDeviceResetTheRaceLooksAsBefore)
{
    // The skins were drawn into render textures; the track's pictures come from files.
    open(2, 1);
    // The car has had a second to settle, so its own movement should not make the two pictures
    // differ.
    auto before = Image::createFromFile(game.shot("before_reset"));
    EXPECT_GT(Texture::rebuildAll(), 10);
    auto after = Image::createFromFile(game.shot("after_reset"));
    ASSERT_TRUE(before && after);
    // Compares every third pixel both ways, about one in nine, and allows no difference at all.
    int unlike = 0;
    for (int y = 0; y < before->height(); y += 3)
        for (int x = 0; x < before->width(); x += 3)
            unlike += before->pixelRGBA(x, y) != after->pixelRGBA(x, y);
    EXPECT_EQ(unlike, 0);
}

// Pinned to the world where it is, as if wedged on something: the wheels
// spin and the car goes nowhere.
TEST_F(Race, ACarThatCannotGoOnWithTheAcceleratorHeldIsDownWithinSeconds)
{
    // `within` is the time by which the car must be down. It is still racing a second earlier, so
    // a car on its end fails between 2.5 and 3.5 seconds, and a stuck one between 5.5 and 6.5.
    const struct {
        float angle;
        const char* why;
        double within;
    } cases[] = {{93, "the car stands on its end", 3.5},
                 {-75, "the car stands on its end", 3.5},
                 {0, "the car is stuck", 6.5},
                 {40, "the car is stuck", 6.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        open(1, 0.3);
        // The weld below holds whatever angle the body has at that moment, so the turn comes
        // first.
        turn(c.angle);
        b2BodyDef anchorDef;
        // A default body definition makes a static body, which holds the car without a fixture of
        // its own.
        b2Body* anchor = race->Race_World->CreateBody(&anchorDef);
        b2WeldJointDef weld;
        weld.Initialize(anchor, race->Car.Car_Body, race->Car.Car_Body->GetPosition());
        race->Race_World->CreateJoint(&weld);
        const Vec2 accelerator = at(race->Accelerate_Item);
        game.down(accelerator.x, accelerator.y);
        game.wait(c.within - 1);
        EXPECT_EQ(race->Race_State, Race_Box2d::State::Racing) << "too soon";
        game.wait(1);
        EXPECT_EQ(race->Race_State, Race_Box2d::State::Failed);
        EXPECT_TRUE(game.log().contains(c.why));
        EXPECT_EQ(race->Popup_Title->textureFileName(), "POPUP_failed.png");
        game.up(accelerator.x, accelerator.y);
    }
}

// Waiting is not being stuck, nor is holding reverse against the buffer
// behind the start; the accelerator then drives off.
TEST_F(Race, AnIdleCarOrOneReversedIntoTheBufferIsNotDown)
{
    open(5, 0.3);
    // Well past the 6.5 seconds that end a stuck race with the accelerator held.
    game.wait(10);
    EXPECT_EQ(race->Race_State, Race_Box2d::State::Racing);
    const Vec2 reverse = at(race->Reverse_Item);
    game.down(reverse.x, reverse.y);
    game.wait(10);
    EXPECT_EQ(race->Race_State, Race_Box2d::State::Racing);
    // The car starts at 512, so it really has backed up and not just stood still.
    EXPECT_LT(race->Car_X(), 300) << "against the buffer";
    EXPECT_LT(std::fabs(race->Car_Angle()), 30) << "on its wheels";
    game.up(reverse.x, reverse.y);
}

// The pedals a child presses, for every car: reversing from the start, the
// brake at speed, rocking back and forth. Each run then holds the accelerator.
class Pedal_Runs : public Race, public ::testing::WithParamInterface<int>
{
  protected:
    // Read once at the start; they stay good for the whole run because the buttons keep their
    // place on the screen while the layer scrolls.
    Vec2 accelerator, reverse, brake;

    void start()
    {
        open(GetParam(), 0.5);
        accelerator = at(race->Accelerate_Item);
        reverse = at(race->Reverse_Item);
        brake = at(race->Brake_Item);
    }
    // The finger lifts even if the race ended during the hold, so the next hold starts with no
    // touch open.
    void hold(Vec2 pedal, double seconds)
    {
        game.down(pedal.x, pedal.y);
        game.wait(seconds);
        game.up(pedal.x, pedal.y);
    }
    // The accelerator held until the race ends or `seconds` of play pass.
    Race_Box2d::State accelerateToTheEnd(double seconds)
    {
        game.down(accelerator.x, accelerator.y);
        // Counts 60 frames to the second, so 60 seconds allow 3600 frames. The limit keeps a car
        // that never arrives from hanging the test.
        for (int frame = 0; frame < seconds * 60 && race->Race_State == Race_Box2d::State::Racing; ++frame)
            game.frames(1);
        // Read before the finger lifts, so the result is the state that ended the loop.
        const Race_Box2d::State state = race->Race_State;
        game.up(accelerator.x, accelerator.y);
        return state;
    }
    // Added to failure messages, to tell where on the track and at what angle a run went wrong.
    std::string where() const
    {
        return "at x " + std::to_string(int(race->Car_X())) + ", " + std::to_string(int(race->Car_Angle())) +
               " degrees";
    }
};

TEST_P(Pedal_Runs, ReversingFromTheStartThenTheAcceleratorFinishes)
{
    for (double seconds : {0.5, 1.0, 1.5, 2.0, 2.5}) {
        SCOPED_TRACE(seconds);
        // A new race for each time, so one run's reversing does not add to the next.
        start();
        hold(reverse, seconds);
        EXPECT_EQ(race->Race_State, Race_Box2d::State::Racing) << "reversing lost the race " << where();
        // Finished_Waiting is the state right after the finish; Completed follows with the pop-up.
        EXPECT_EQ(accelerateToTheEnd(60), Race_Box2d::State::Finished_Waiting) << where();
    }
}

TEST_P(Pedal_Runs, TheBrakeMidRaceThenTheAcceleratorFinishes)
{
    start();
    game.down(accelerator.x, accelerator.y);
    // Also stops when the race is lost: a frozen car would never reach the halfway point.
    while (race->Car_X() < Race_Box2d::Finish_X / 2 && race->Race_State == Race_Box2d::State::Racing)
        game.frames(1);
    game.up(accelerator.x, accelerator.y);
    hold(brake, 1.5);
    EXPECT_EQ(race->Race_State, Race_Box2d::State::Racing) << where();
    EXPECT_EQ(accelerateToTheEnd(60), Race_Box2d::State::Finished_Waiting) << where();
}

// Rocking over a crest may roll the car over; it never leaves the race
// without an end.
TEST_P(Pedal_Runs, RockingThenTheAcceleratorEndsWithAPopup)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        start();
        // Gives each pair of seed and car its own fixed sequence, so a failure can be repeated:
        // seed 2 with car 7 uses 207.
        std::mt19937 random(seed * 100 + unsigned(GetParam()));
        std::uniform_real_distribution<double> gap(0.15, 0.5);
        bool forwards = false;
        // Adds up the time held, not the number of presses: gaps of 0.15 to 0.5 seconds make 11 to
        // 34 holds in turn, the first in reverse.
        for (double played = 0; played < 5 && race->Race_State == Race_Box2d::State::Racing;
             forwards = !forwards) {
            const double seconds = gap(random);
            hold(forwards ? accelerator : reverse, seconds);
            played += seconds;
        }
        // A rocking run may already have ended; otherwise the accelerator gets 55 seconds to bring
        // the race to an end.
        if (race->Race_State == Race_Box2d::State::Racing) accelerateToTheEnd(55);
        game.wait(2.1); // the completed pop-up comes 2 s after the finish
        EXPECT_TRUE(race->Race_State == Race_Box2d::State::Completed ||
                    race->Race_State == Race_Box2d::State::Failed)
            << "still racing " << where();
    }
}

// Range leaves out its upper end, so these are cars 1 to 10.
INSTANTIATE_TEST_SUITE_P(Cars, Pedal_Runs, ::testing::Range(1, 11));

// Holding the accelerator from the start reaches the finish for every car,
// upright all the way; the engine falls silent when the car freezes there.
TEST_F(Race, HoldingTheAcceleratorReachesTheFinishForEveryCar)
{
    for (int car = 1; car <= 10; ++car) {
        SCOPED_TRACE(car);
        // One car races on chosen tyres, so a pair other than the default also goes the whole way.
        if (car == 4) {
            Tyre1_Race_Tag = 12;
            Tyre2_Race_Tag = 5;
        }
        open(car, 0.5);
        const Vec2 accelerator = at(race->Accelerate_Item);
        // Taken before the press, so that the start of the engine loop falls inside the stretch
        // that engineStopped() looks through.
        const size_t engineMark = game.audioMark();
        game.down(accelerator.x, accelerator.y);
        int frames = 0;
        float steepest = 0;
        // At most 7200 frames, two minutes of play, for a car that never gets there.
        while (race->Race_State == Race_Box2d::State::Racing && frames < 60 * 120) {
            game.frames(1);
            ++frames;
            // Keeps the largest tilt either way, so a brief rear-up in mid-race still fails the
            // check below.
            steepest = std::max(steepest, std::fabs(race->Car_Angle()));
        }
        // Leaves the test at the first car that does not finish; TearDown still clears the tags.
        ASSERT_EQ(race->Race_State, Race_Box2d::State::Finished_Waiting) << "after " << frames / 60.0 << " s";
        EXPECT_LT(steepest, 45) << "the car reared up or nosed down";
        EXPECT_TRUE(headUpGone());
        // The accelerator is still held here, so the silence comes from the finish and not from a
        // lifted finger.
        EXPECT_TRUE(engineStopped(engineMark)) << "the engine loop plays on over the finish";
        const float frozen = race->Car_X();
        const size_t mark = game.audioMark();
        game.wait(2.1);
        // Two seconds on, with the pedal still down, the car has not moved at all.
        EXPECT_EQ(race->Car_X(), frozen);
        EXPECT_EQ(race->Race_State, Race_Box2d::State::Completed);
        EXPECT_EQ(played(mark, "completed_sound.mp3"), 1);
        EXPECT_EQ(race->Popup_Title->textureFileName(), "POPUP_completed.png");
        EXPECT_NEAR(race->Popup_Bg->getPositionX(), frozen, 1);
        game.up(accelerator.x, accelerator.y);
        // The next car must start on the default tyres again, as TearDown runs only after the
        // whole loop.
        Tyre1_Race_Tag = Tyre2_Race_Tag = 0;
    }
}

} // namespace
