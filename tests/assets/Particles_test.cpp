// The shower's particle description: a well-formed plist in the common format
// whose texture exists and whose water leaves towards the spray area and falls.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <map>
#include <string>

namespace
{

// Values are split by their plist type, so a number stored as a string is not found under numbers.
struct Description {
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> strings;
};

Description load()
{
    Description d;
    pugi::xml_document doc;
    const auto result = doc.load_file((std::string(GARAGE_TEST_ASSETS) + "/New_Shower_Final.plist").c_str());
    // A failed load is reported but does not stop here. The maps then stay empty, and a later at()
    // throws and fails the calling test.
    EXPECT_TRUE(result) << result.description();
    const pugi::xml_node dict = doc.child("plist").child("dict");
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        // In a plist dict the value is the element right after its key, so the loop steps from key
        // to key and looks one sibling ahead. Values of other types are passed over.
        const pugi::xml_node value = key.next_sibling();
        const std::string kind = value.name();
        if (kind == "real" || kind == "integer")
            d.numbers[key.text().get()] = value.text().as_double();
        else if (kind == "string")
            d.strings[key.text().get()] = value.text().get();
    }
    return d;
}

TEST(ShowerParticles, DescribeAContinuousGravityEmitter)
{
    const Description d = load();
    for (const char* key : {"maxParticles", "particleLifespan", "angle", "speed", "gravityx", "gravityy",
                            "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
                            "finishColorAlpha", "startParticleSize", "finishParticleSize", "emissionRate",
                            "duration", "emitterType", "blendFuncSource", "blendFuncDestination"})
        EXPECT_TRUE(d.numbers.count(key)) << key;
    EXPECT_EQ(d.numbers.at("emitterType"), 0);
    EXPECT_EQ(d.numbers.at("duration"), -1) << "the shower runs all the time";
    // Rate times lifespan is the number alive at once: 100 a second living 2 s makes 200, and a
    // pool of 180 or more passes.
    EXPECT_GE(d.numbers.at("maxParticles"),
              d.numbers.at("emissionRate") * d.numbers.at("particleLifespan") * 0.9)
        << "the pool runs dry before particles die";
}

TEST(ShowerParticles, WaterFlowsRightIntoTheSprayAreaAndFalls)
{
    const Description d = load();
    // Emitted 50 right of the finger; the spray area is 110 right of it.
    const double angle = d.numbers.at("angle");
    // The angle is in degrees, with 0 pointing right and positive values up.
    EXPECT_GT(angle, -60);
    EXPECT_LT(angle, 30);
    EXPECT_LT(d.numbers.at("gravityy"), 0);
    const double reach = d.numbers.at("speed") * d.numbers.at("particleLifespan");
    // Reach is the straight path without gravity. The gap is 110 - 50 = 60, and 50 more is
    // demanded beyond it.
    EXPECT_GT(reach, 60 + 50) << "the water stops before the spray area";
    // Looks like water: bluish, fading out.
    EXPECT_GT(d.numbers.at("startColorBlue"), d.numbers.at("startColorRed"));
    EXPECT_LT(d.numbers.at("finishColorAlpha"), d.numbers.at("startColorAlpha"));
}

TEST(ShowerParticles, TextureExists)
{
    const Description d = load();
    // Must stop the test, as at() below would throw without the key.
    ASSERT_TRUE(d.strings.count("textureFileName"));
    EXPECT_TRUE(
        std::ifstream(std::string(GARAGE_TEST_ASSETS) + "/" + d.strings.at("textureFileName")).good());
}

} // namespace
