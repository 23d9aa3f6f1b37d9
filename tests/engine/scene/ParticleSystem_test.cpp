/*
 * Checks that a particle emitter reads its settings from an XML plist, copes with damaged or
 * extreme ones, and then emits, moves, stops and draws its particles. Text goes to
 * ParticleConfig::parse and files to ParticleSystem::create; tests of behaviour build an emitter
 * from a config made in code, step it with update and read back counts, positions or pixels. The
 * random source, file roots and texture cache are shared by the whole process, so the fixture sets
 * them before each test and resets them afterwards.
 */
#include "engine/scene/ParticleSystem.hpp"

#include "engine/base/Log.hpp"
#include "engine/base/Random.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/RenderTexture.hpp"
#include "engine/support/SdlSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace
{

const std::string kFixtures = std::string(GARAGE_TEST_FIXTURES) + "/engine";

class ParticleSystemTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The variances draw the same values on every run; TearDown returns to the system source
        // so later tests do not inherit the fixed sequence.
        Random::setSeed(3);
        std::filesystem::copy_file(kFixtures + "/shower.plist", m_dir.file("shower.plist"));
        testsupport::writeSolidPng(m_dir.file("drop.png"), 8, 8, 0xffffffffu);
        TextureCache::instance().removeAllTextures();
    }
    void TearDown() override
    {
        TextureCache::instance().removeAllTextures();
        Random::useSystemSource();
    }

    // A still emitter: particles stay exactly where they were emitted.
    static ParticleConfig still()
    {
        // With speed, gravity and spread at zero, only rate times time matters: 10 particles a
        // second, each living 10 s, far below the limit of 100.
        ParticleConfig c;
        c.speed = c.speedVariance = 0;
        c.angleVariance = 0;
        c.gravity = {0, 0};
        c.sourcePositionVariance = {0, 0};
        c.lifespan = 10;
        c.lifespanVariance = 0;
        c.emissionRate = 10;
        c.maxParticles = 100;
        return c;
    }

    // m_roots is built from this path and destroyed first, so the file roots are back at their
    // defaults before the directory goes. Keep this order.
    testsupport::TempDir m_dir;
    testsupport::FileRootsGuard m_roots{m_dir.path(), m_dir.path()};
};

TEST_F(ParticleSystemTest, ReadsThePlistDescription)
{
    auto ps = ParticleSystem::create("shower.plist");
    ASSERT_TRUE(ps->loadedFromFile());
    const ParticleConfig& c = ps->config();
    EXPECT_EQ(c.maxParticles, 120);
    EXPECT_FLOAT_EQ(c.lifespan, 0.8f);
    EXPECT_FLOAT_EQ(c.angle, 270);
    EXPECT_FLOAT_EQ(c.speed, 300);
    EXPECT_FLOAT_EQ(c.gravity.y, -500);
    EXPECT_FLOAT_EQ(c.sourcePositionVariance.x, 10);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.8f);
    EXPECT_FLOAT_EQ(c.startColorVariance.a, 0.1f);
    EXPECT_FLOAT_EQ(c.finishColor.a, 0);
    EXPECT_FLOAT_EQ(c.startSize, 18);
    EXPECT_FLOAT_EQ(c.finishSize, -1);
    EXPECT_FLOAT_EQ(c.emissionRate, 120 / 0.8f); // not given: max / lifespan
    EXPECT_EQ(c.textureFileName, "drop.png");
    EXPECT_EQ(c.blend, BlendMode::Additive);
    EXPECT_EQ(ps->textureFileName(), "drop.png");
}

TEST_F(ParticleSystemTest, BlendAndRateFollowTheDescription)
{
    struct Case {
        const char* extra;
        BlendMode blend;
        float rate;
    };
    // Both have room for 50 particles living 1 s. Without a rate the result is 50 / 1 = 50 a
    // second; a rate in the text, here 7, wins over the derived one.
    const Case cases[] = {
        {"<key>blendFuncDestination</key><integer>771</integer>", BlendMode::Alpha, 50},
        {"<key>blendFuncDestination</key><integer>1</integer><key>emissionRate</key><real>7</real>",
         BlendMode::Additive, 7},
    };
    for (const Case& c : cases) {
        const std::string xml = std::string("<plist><dict><key>maxParticles</key><integer>50</integer>"
                                            "<key>particleLifespan</key><real>1</real>") +
                                c.extra + "</dict></plist>";
        ParticleConfig cfg;
        ASSERT_TRUE(ParticleConfig::parse(xml, cfg)) << c.extra;
        EXPECT_EQ(cfg.blend, c.blend);
        EXPECT_FLOAT_EQ(cfg.emissionRate, c.rate);
    }
}

TEST_F(ParticleSystemTest, MissingOrDamagedDescriptionGivesADefaultEmitter)
{
    testsupport::writeBytes(m_dir.file("broken.plist"), "<plist><dict><key>maxParticles</key><integer>5");
    testsupport::writeBytes(m_dir.file("garbage.plist"), "\x01\x02\x03");
    for (const char* name : {"absent.plist", "broken.plist", "garbage.plist"}) {
        LogCapture log;
        auto ps = ParticleSystem::create(name);
        ASSERT_TRUE(ps);
        EXPECT_FALSE(ps->loadedFromFile());
        EXPECT_EQ(log.count(LogLevel::Error, name), 1) << name;
        ps->update(0.5f);
        EXPECT_GT(ps->particleCount(), 0) << name; // still shows something
    }
}

std::string plist(const std::string& body) { return "<plist><dict>" + body + "</dict></plist>"; }

struct PlistCase {
    const char* name;
    std::string body;
    bool loads;
    int maxParticles; // when it loads
};

// Descriptions a tool or a damaged download may produce: each loads with sane
// values or is refused as damaged; none may crash, overflow or exhaust memory.
TEST_F(ParticleSystemTest, OddDescriptionsLoadSanelyOrAreRefused)
{
    // Counts are clamped to 1..10000, even 10^12, which does not fit a 32-bit int. A real beyond
    // the float range (about 3.4e38) refuses the whole description, as does text that is no finite
    // number. The blend row gives no count, so its 60 is the default. For refused rows the last
    // column is not compared.
    const PlistCase cases[] = {
        {"huge count", "<key>maxParticles</key><integer>1000000000000</integer>", true, 10000},
        {"negative count", "<key>maxParticles</key><integer>-5</integer>", true, 1},
        {"count past a float", "<key>maxParticles</key><real>1e300</real>", false, 0},
        {"rate past a float", "<key>emissionRate</key><real>1e300</real>", false, 0},
        {"blend past an int", "<key>blendFuncDestination</key><real>1e20</real>", true, 60},
        {"not a number", "<key>speed</key><real>fast</real>", false, 0},
        {"empty number", "<key>speed</key><real></real>", false, 0},
        {"infinite", "<key>speed</key><real>inf</real>", false, 0},
        {"key without value", "<key>maxParticles</key><integer>7</integer><key>speed</key>", true, 7},
        {"unknown kinds ignored", "<key>maxParticles</key><integer>9</integer><key>x</key><array/>", true, 9},
        {"no keys", "", false, 0},
    };
    for (const PlistCase& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleConfig config;
        std::string why;
        EXPECT_EQ(ParticleConfig::parse(plist(c.body), config, &why), c.loads) << why;
        if (c.loads) {
            EXPECT_EQ(config.maxParticles, c.maxParticles);
        } else {
            EXPECT_FALSE(why.empty());
        }
    }
    ParticleConfig spare;
    EXPECT_FALSE(ParticleConfig::parse("<plist/>", spare, nullptr)); // no error text asked for
}

// The texture name is the document's: one that would leave the asset folder
// is refused (logged) and the particles are drawn as flat squares.
TEST_F(ParticleSystemTest, ATextureNameOutsideTheAssetFolderIsRefused)
{
    // Subfolders are fine. drops/../../secret.png starts inside the asset folder and still ends
    // above it, so looking at the first part of a name alone would not be enough.
    const std::pair<std::string, bool> cases[] = {
        {"Shower_Drop.png", true},
        {"drops/blue.png", true},
        {"../secret.png", false},
        {"drops/../../secret.png", false},
        {"/etc/passwd", false},
        {"drops\\blue.png", false},
        {"..", false},
    };
    for (const auto& [name, kept] : cases) {
        SCOPED_TRACE(name);
        ParticleConfig config;
        LogCapture log;
        // Parsing succeeds for refused names too: the texture name is emptied and one error
        // logged, and the rest of the description stays usable.
        ASSERT_TRUE(
            ParticleConfig::parse(plist("<key>textureFileName</key><string>" + name + "</string>"), config));
        EXPECT_EQ(config.textureFileName, kept ? name : "");
        EXPECT_EQ(log.count(LogLevel::Error, "texture name"), kept ? 0 : 1);
    }
}

TEST_F(ParticleSystemTest, AHugeRequestedCountIsCappedAndWarned)
{
    testsupport::writeBytes(m_dir.file("flood.plist"),
                            plist("<key>maxParticles</key><integer>999999999999</integer>"
                                  "<key>emissionRate</key><real>100000000</real>"
                                  "<key>particleLifespan</key><real>100</real>"));
    LogCapture log;
    auto ps = ParticleSystem::create("flood.plist");
    EXPECT_TRUE(ps->loadedFromFile());
    EXPECT_EQ(log.count(LogLevel::Warning, "particles"), 1);
    // The rate asks for 100000000 particles in this one second and they are meant to live 100 s,
    // so the cap alone decides the count.
    ps->update(1.0f);
    EXPECT_EQ(ps->particleCount(), 10000);
}

TEST_F(ParticleSystemTest, ParticlesStayWhereTheyWereEmittedWhenTheEmitterMoves)
{
    auto parent = Node::create();
    parent->setPosition(10, 20);
    auto ps = ParticleSystem::createWithConfig(still());
    ps->setPosition(100, 100);
    parent->addChild(ps);
    ps->update(0.55f); // 5 particles at world (110, 120)
    ASSERT_EQ(ps->particleCount(), 5);
    ps->setPosition(500, 300);
    ps->update(0.1f); // one more, at the new place
    // 0.55 s at 10 a second is 5.5, so five; 0.65 s in all is 6.5, so six. The half keeps float
    // rounding from tipping the count. The newest particle comes last.
    auto pos = ps->particlePositions();
    ASSERT_EQ(pos.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pos[i], Vec2(110, 120));
    EXPECT_EQ(pos[5], Vec2(510, 320));
}

TEST_F(ParticleSystemTest, DurationStopsEmissionAndFinishedSystemsCanRemoveThemselves)
{
    ParticleConfig c = still();
    // Emission ends at 0.5 s, between the checks at 0.33 s and 0.67 s. A particle born just before
    // the end lives until about 0.8 s, so some are still there at the second check.
    c.duration = 0.5f;
    c.lifespan = 0.3f;
    auto parent = Node::create();
    auto ps = ParticleSystem::createWithConfig(c);
    ps->setAutoRemoveOnFinish(true);
    parent->addChild(ps);
    for (int i = 0; i < 20; ++i)
        ps->update(1 / 60.0f); // 1/3 s
    EXPECT_TRUE(ps->isActive());
    for (int i = 0; i < 20; ++i)
        ps->update(1 / 60.0f); // 2/3 s
    EXPECT_FALSE(ps->isActive());
    int emitted = ps->particleCount();
    EXPECT_GT(emitted, 0);
    // The system leaves its parent inside update once its last particle is gone, which ends the
    // loop early. The test's own reference keeps it alive for the checks that follow.
    for (int i = 0; i < 30 && ps->getParent(); ++i)
        ps->update(1 / 60.0f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(ps->getParent(), nullptr);
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST_F(ParticleSystemTest, GravityPullsParticles)
{
    ParticleConfig c = still();
    c.gravity = {0, -100};
    c.emissionRate = 1000;
    // The first short step asks for 0.01 x 1000 = 10 particles, but one is the limit, so a single
    // particle is followed through the whole second.
    c.maxParticles = 1;
    auto ps = ParticleSystem::createWithConfig(c);
    ps->update(0.01f);
    ASSERT_EQ(ps->particleCount(), 1);
    // Each step adds -10 to the velocity; moving after that gives y = -(1 + 2 + ... + 10) = -55.
    // The tolerance of 6 also admits the exact -50, but not the -45 of moving first.
    for (int i = 0; i < 10; ++i)
        ps->update(0.1f);
    // y = -1/2 g t^2 in small explicit steps: close to -50 after 1 s.
    EXPECT_NEAR(ps->particlePositions()[0].y, -55, 6);
    EXPECT_EQ(ps->particlePositions()[0].x, 0);
}

TEST_F(ParticleSystemTest, DrawsItsParticlesAtTheirPlace)
{
    auto renderer = testsupport::makeRenderer(testsupport::RendererKind::Accelerated, 64, 64);
    ASSERT_TRUE(renderer);
    ParticleConfig c = still();
    // Equal start and finish values make the particle's age irrelevant. A square 12 wide around x
    // = 20 covers 14..26, so the first probe hits its centre and the one at x = 40 misses it.
    c.startSize = c.finishSize = 12;
    c.startSizeVariance = 0;
    c.startColor = c.finishColor = {1, 0, 0, 1};
    c.blend = BlendMode::Alpha;
    auto ps = ParticleSystem::createWithConfig(c);
    ps->setPosition(20, 40);
    ps->update(0.15f);
    auto rt = RenderTexture::create(64, 64);
    rt->visit(ps);
    auto img = rt->readImage();
    // Image rows count from the top and node y from the bottom, hence row 63 - 40 = 23.
    EXPECT_EQ(img->pixelRGBA(20, 63 - 40), 0xff0000ffu);
    EXPECT_EQ(img->pixelRGBA(40, 63 - 40), 0u);
}

} // namespace
