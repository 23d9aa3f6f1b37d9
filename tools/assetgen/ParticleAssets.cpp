// "New_Shower_Final.plist": the hand shower's water spray in the common plist
// particle format (gravity mode), and its particle picture "Shower_Drop.png".
//
// The emitter sits 50 right and 30 up of the finger, in front of the shower's
// spray face; the head is turned 20 degrees clockwise, so the water leaves at
// -20 degrees (right and a little down), spreads, and falls under gravity into
// the spray area (110 right of the finger).
#include "Registry.hpp"
#include "Style.hpp"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace assetgen
{

namespace
{

struct Key {
    std::string name;
    std::string type;
    std::string value;
};

std::string plist(const std::vector<Key>& keys)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                    "<plist version=\"1.0\">\n<dict>\n";
    for (const Key& k : keys) {
        s += "\t<key>" + k.name + "</key>\n";
        s += "\t<" + k.type + ">" + k.value + "</" + k.type + ">\n";
    }
    return s + "</dict>\n</plist>\n";
}

Key real(const std::string& n, double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    return {n, "real", s};
}
Key integer(const std::string& n, int v) { return {n, "integer", std::to_string(v)}; }
Key string(const std::string& n, const std::string& v) { return {n, "string", v}; }

std::string showerDescription()
{
    return plist({
        string("configName", "New_Shower_Final"),
        integer("emitterType", 0),
        real("duration", -1),
        real("maxParticles", 260),
        real("emissionRate", 520),
        real("particleLifespan", 0.42),
        real("particleLifespanVariance", 0.1),
        real("angle", -20),
        real("angleVariance", 9),
        real("speed", 560),
        real("speedVariance", 90),
        real("gravityx", 0),
        real("gravityy", -1100),
        real("radialAcceleration", 0),
        real("radialAccelVariance", 0),
        real("tangentialAcceleration", 0),
        real("tangentialAccelVariance", 0),
        real("sourcePositionx", 0),
        real("sourcePositiony", 0),
        real("sourcePositionVariancex", 6),
        real("sourcePositionVariancey", 16),
        real("startParticleSize", 24),
        real("startParticleSizeVariance", 8),
        real("finishParticleSize", 12),
        // Both spellings: the format's historic capital F and the regular one.
        real("FinishParticleSizeVariance", 4),
        real("finishParticleSizeVariance", 4),
        real("rotationStart", 0),
        real("rotationStartVariance", 0),
        real("rotationEnd", 0),
        real("rotationEndVariance", 0),
        real("startColorRed", 0.62),
        real("startColorGreen", 0.86),
        real("startColorBlue", 1.0),
        real("startColorAlpha", 0.95),
        real("startColorVarianceRed", 0.05),
        real("startColorVarianceGreen", 0.05),
        real("startColorVarianceBlue", 0),
        real("startColorVarianceAlpha", 0.05),
        real("finishColorRed", 0.85),
        real("finishColorGreen", 0.96),
        real("finishColorBlue", 1.0),
        real("finishColorAlpha", 0.0),
        real("finishColorVarianceRed", 0),
        real("finishColorVarianceGreen", 0),
        real("finishColorVarianceBlue", 0),
        real("finishColorVarianceAlpha", 0),
        real("maxRadius", 0),
        real("maxRadiusVariance", 0),
        real("minRadius", 0),
        real("rotatePerSecond", 0),
        real("rotatePerSecondVariance", 0),
        integer("blendFuncSource", 770),
        integer("blendFuncDestination", 771),
        string("textureFileName", "Shower_Drop.png"),
    });
}

void dropTexture(Canvas& c)
{
    cairo_t* cr = c.cr();
    const double r = c.width() / 2.0;
    // Light so the particle colours tint it: a soft round drop with a bright core.
    cairo_pattern_t* p = cairo_pattern_create_radial(r, r, 0, r, r, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.55, 0.92, 0.97, 1, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 0.8, 0.75, 0.9, 1, 0.5);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.7, 0.88, 1, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    circle(cr, r * 0.7, r * 0.65, r * 0.2);
    setColor(cr, palette::white);
    cairo_fill(cr);
}

} // namespace

void registerParticleAssets(Studio& studio)
{
    studio.add("particle shower", [](Output& out) {
        out.text("New_Shower_Final.plist", showerDescription());
        Canvas c(32, 32);
        dropTexture(c);
        out.png("Shower_Drop.png", c);
    });
}

} // namespace assetgen
