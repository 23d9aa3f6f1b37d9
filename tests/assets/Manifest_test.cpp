// The generated asset folder against the manifest: every name the game loads is
// there, is a valid file of its type, decodes, has the size the studio drew and
// is not empty; frame sequences keep one size and change smoothly. And the
// lines of the manifest and the index: bad ones are refused, naming the line.
#include "AssetShelf.hpp"
#include "tools/assetgen/Compose.hpp"
#include "tools/assetgen/Manifest.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen
{
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// IndexEntry. Without it a failed comparison would print raw bytes.
void PrintTo(const IndexEntry& e, std::ostream* os)
{
    *os << "{" << e.name << ", " << e.kind << ", " << e.width << ", " << e.height << "}";
}
} // namespace assetgen

namespace
{

using namespace assetgen;

const std::string kDir = GARAGE_TEST_ASSETS;

// Read on first use and then shared. Because it is not a global, an exception from the read lands
// in the test that asked for it instead of ending the program before main.
const std::vector<std::string>& manifest()
{
    static const std::vector<std::string> m = readManifest(GARAGE_ASSET_MANIFEST);
    return m;
}

// Keyed by the name on disk; if a name came twice, the later line would win.
std::map<std::string, std::pair<int, int>> indexSizes()
{
    std::map<std::string, std::pair<int, int>> sizes;
    for (const IndexEntry& e : readIndex(kDir + "/index.tsv"))
        sizes[e.name] = {e.width, e.height};
    return sizes;
}

using assettest::shelf;

bool isPicture(const std::string& name)
{
    // Without a dot, rfind gives npos and adding 1 wraps to 0, so the whole name is compared and
    // is not taken for a picture. The comparison is case-sensitive.
    const auto ext = name.substr(name.rfind('.') + 1);
    return ext == "png" || ext == "jpg";
}

// Mean absolute difference of two same-size pictures, 0..255 per channel.
double difference(cairo_surface_t* a, cairo_surface_t* b)
{
    // Cairo may hold back drawing, so a surface must be flushed before its bytes are read
    // directly.
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    // The size comes from the first picture alone, so the caller must have checked that both
    // match; a smaller second one would be read past its end. Both must use four bytes a pixel.
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    // Rows may be padded, and each picture is walked by its own stride.
    const int sa = cairo_image_surface_get_stride(a), sb = cairo_image_surface_get_stride(b);
    const unsigned char* da = cairo_image_surface_get_data(a);
    const unsigned char* db = cairo_image_surface_get_data(b);
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; ++x)
            sum += std::abs(int(da[y * sa + x]) - int(db[y * sb + x]));
    // The mean runs over all the bytes: in a picture of two pixels, one channel that differs by 80
    // gives 80 / 8 = 10. The cast keeps the product from overflowing an int.
    return sum / (double(w) * h * 4);
}

// ------------------------------------------------------------------ lines

struct IndexCase {
    const char* line;
    // Empty both for a line to skip, such as a comment, and for a bad one; only the error tells
    // the two apart.
    std::optional<IndexEntry> entry;
    const char* error; // a part of the message, "" for a good line
};

TEST(IndexLines, GoodLinesReadAndBadOnesSayWhatIsWrong)
{
    // For a sound the two numbers are the sample rate and the sample count. A carriage return at
    // the end is tolerated, but numbers are read strictly: a sign, a leading space, a unit or a
    // value too large for an int is refused, not cut short. An empty last field counts as missing.
    const IndexCase cases[] = {
        {"Star_1.png\tpng\t64\t60", IndexEntry{"Star_1.png", "png", 64, 60}, ""},
        {"Spray_Animation1 (1).png\tpng\t120\t80", IndexEntry{"Spray_Animation1 (1).png", "png", 120, 80},
         ""},
        {"HORN.wav\twav\t22050\t11025\r", IndexEntry{"HORN.wav", "wav", 22050, 11025}, ""},
        {"generated.txt\ttext\t0\t0", IndexEntry{"generated.txt", "text", 0, 0}, ""},
        {"", std::nullopt, ""},
        {"# name\tkind\twidth\theight", std::nullopt, ""},
        {"Star_1.png\tpng\tabc\t60", std::nullopt, "width \"abc\" is not a whole number"},
        {"Star_1.png\tpng\t64\t60px", std::nullopt, "height \"60px\" is not a whole number"},
        {"Star_1.png\tpng\t-64\t60", std::nullopt, "width \"-64\" is not a whole number"},
        {"Star_1.png\tpng\t 64\t60", std::nullopt, "width \" 64\" is not a whole number"},
        {"Star_1.png\tpng\t99999999999\t60", std::nullopt, "width \"99999999999\" is not a whole number"},
        {"Star_1.png\tpng\t64", std::nullopt, "missing height"},
        {"Star_1.png\tpng\t64\t", std::nullopt, "missing height"},
        {"Star_1.png\tpng", std::nullopt, "missing width"},
        {"Star_1.png", std::nullopt, "missing kind"},
        {"\tpng\t64\t60", std::nullopt, "missing name"},
        {"Star_1.png\tpng\t64\t60\t7", std::nullopt, "trailing junk after the height: \"7\""},
        {"Star_1.png\tgif\t64\t60", std::nullopt, "unknown kind \"gif\""},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.line);
        const IndexLine got = parseIndexLine(c.line);
        EXPECT_EQ(got.entry, c.entry);
        // Only a part of the message is compared, so the wording round it may change. An empty
        // expectation demands that there is no error at all.
        if (*c.error)
            EXPECT_NE(got.error.find(c.error), std::string::npos) << got.error;
        else
            EXPECT_EQ(got.error, "");
    }
}

TEST(IndexLines, TheStudiosLinesReadBack)
{
    for (const IndexEntry& e : {IndexEntry{"INSIDEVIEW_DUST (1).png", "png", 90, 70},
                                IndexEntry{"Background_Music.wav", "wav", 22050, 900000}})
        EXPECT_EQ(parseIndexLine(indexLine(e)).entry, e);
    // The header begins like a comment, so it must read as a line to skip. Otherwise readIndex
    // would stop at the first line of each index.
    EXPECT_EQ(parseIndexLine(kIndexHeader).entry, std::nullopt);
    EXPECT_EQ(parseIndexLine(kIndexHeader).error, "");
}

// Uses the same three outcomes as IndexCase: a name, a skipped line or an error.
struct ManifestCase {
    const char* line;
    std::optional<std::string> name;
    const char* error; // a part of the message, "" for a good line
};

TEST(ManifestLines, GoodLinesReadAndBadOnesSayWhatIsWrong)
{
    // Spaces and a carriage return round a name are trimmed, but spaces inside it belong to it.
    // That is why "MAINSCREEN_Bg.png 2" is not read as a picture with a number after it: its
    // extension is "png 2".
    const ManifestCase cases[] = {
        {"MAINSCREEN_Bg.png", "MAINSCREEN_Bg.png", ""},
        {"  AV_AOBJ_CAR SCRACH_IPAD3.png \r", "AV_AOBJ_CAR SCRACH_IPAD3.png", ""},
        {"Car_Start.m4a", "Car_Start.m4a", ""},
        {"Brashwheel_Level.plhs", "Brashwheel_Level.plhs", ""},
        {"", std::nullopt, ""},
        {"# Sounds", std::nullopt, ""},
        {"MAINSCREEN_Bg", std::nullopt, "no extension the game loads"},
        {"MAINSCREEN_Bg.png 2", std::nullopt, "no extension the game loads"},
        {"MAINSCREEN_Bg.png\tpng", std::nullopt, "tab or control character"},
    };
    for (const ManifestCase& c : cases) {
        SCOPED_TRACE(c.line);
        const ManifestLine got = parseManifestLine(c.line);
        EXPECT_EQ(got.name, c.name);
        if (*c.error)
            EXPECT_NE(got.error.find(c.error), std::string::npos) << got.error;
        else
            EXPECT_EQ(got.error, "");
    }
}

TEST(IndexLines, TheFirstBadLineStopsTheReadAndIsNamed)
{
    const std::string path = ::testing::TempDir() + "garage_bad_index.tsv";
    {
        // Binary mode keeps the line ends as written on each platform. The enclosing block closes
        // the stream, so the text is on disk before readIndex opens the file.
        std::ofstream out(path, std::ios::binary);
        out << kIndexHeader << "\nStar_1.png\tpng\t64\t60\nStar_2.png\tpng\t6x4\t60\n";
    }
    try {
        readIndex(path);
        // Reached only if nothing was thrown.
        ADD_FAILURE() << "a bad index line was read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), path + ":3: width \"6x4\" is not a whole number in "
                                                "\"Star_2.png\\tpng\\t6x4\\t60\"");
    }
    std::remove(path.c_str());
}

// ------------------------------------------------------------------ the folder

TEST(Manifest, ListsEveryNameOnce)
{
    std::map<std::string, int> seen;
    // A new name starts at 0 and becomes 1; a repeated one becomes 2 and fails at its second
    // place.
    for (const std::string& n : manifest())
        EXPECT_EQ(++seen[n], 1) << n;
    // The other tests loop over the manifest, so an empty or cut-off one would let them pass
    // without checking anything.
    EXPECT_GT(manifest().size(), 500u);
}

TEST(Manifest, EveryEntryIsWrittenAndValid)
{
    const auto sizes = indexSizes();
    // Stops here with one clear message instead of a failure for each picture.
    ASSERT_FALSE(sizes.empty()) << "no index.tsv in " << kDir;
    for (const std::string& entry : manifest()) {
        // The manifest holds the names the game asks for, while the folder and the index use the
        // written ones. A sound listed as m4a is written as wav.
        const std::string name = writtenNameFor(entry);
        FileInfo info;
        EXPECT_EQ(checkFile(kDir + "/" + name, &info), "") << entry;
        // Only pictures are compared with the index here. JPEG files have the kind "jpeg" although
        // their extension is jpg.
        if (info.kind == "png" || info.kind == "jpeg") {
            auto it = sizes.find(name);
            // Must be an ASSERT, because the next line reads through the iterator.
            ASSERT_NE(it, sizes.end()) << name;
            EXPECT_EQ(it->second, std::make_pair(info.width, info.height)) << name;
        }
    }
}

TEST(Manifest, SoundsAreWavUnderTheSameStem)
{
    for (const std::string& entry : manifest()) {
        if (!isSoundName(entry)) continue;
        const std::string name = writtenNameFor(entry);
        // Four characters are ".wav", so Car_Start.m4a and its written file must both leave
        // Car_Start.
        EXPECT_EQ(name.substr(0, name.size() - 4), entry.substr(0, entry.rfind('.')));
        FileInfo info;
        ASSERT_EQ(checkFile(kDir + "/" + name, &info), "") << name;
        // For a sound, width holds the sample rate and height the number of samples.
        EXPECT_EQ(info.width, 22050) << name;
        // 22050 / 50 = 441 samples, which is 20 ms.
        EXPECT_GT(info.height, 22050 / 50) << name << " is too short to hear";
    }
    FileInfo music;
    ASSERT_EQ(checkFile(kDir + "/Background_Music.wav", &music), "");
    // Samples against seconds times rate: at 22050 a second, 30 seconds are 661500 samples.
    EXPECT_GE(music.height, 30 * music.width) << "the background tune must last at least 30 s";
}

TEST(Manifest, EveryPictureDecodesAndIsNotEmpty)
{
    for (const std::string& entry : manifest()) {
        if (!isPicture(entry)) continue;
        cairo_surface_t* s = shelf().get(entry);
        ASSERT_NE(s, nullptr) << entry << " does not decode";
        cairo_surface_flush(s);
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* d = cairo_image_surface_get_data(s);
        // Only this format has a real alpha channel. In the others the top byte means nothing, so
        // any pixel counts as visible.
        const bool alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
        bool visible = false, varied = false;
        uint32_t first;
        // The first pixel is the reference: one that differs from it proves the picture is not
        // flat. Copying the bytes avoids reading them through a pointer of another type.
        std::memcpy(&first, d, 4);
        // The search ends after the row in which both facts are known, so most of a normal picture
        // need not be read.
        for (int y = 0; y < h && !(visible && varied); ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t v;
                std::memcpy(&v, d + y * stride + x * 4, 4);
                // An alpha of 8 or less out of 255 is too faint to count as something drawn.
                if (!alpha || (v >> 24) > 8) visible = true;
                if (v != first) varied = true;
            }
        EXPECT_TRUE(visible) << entry << " is fully transparent";
        EXPECT_TRUE(varied) << entry << " is one flat colour";
    }
}

// Frame sequences the game plays: one size per sequence, every frame differs
// from the next, and neighbours differ less than frames far apart (smooth).
struct Sequence {
    std::string name;
    // In the order they are played, since neighbours in this list are compared with each other.
    std::vector<std::string> frames;
    // A looping sequence is also compared across its seam, from the last frame to the first.
    bool loops;
};

// Lets GoogleTest show a parameter by its name in its output.
void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

// Both ends are included and the count may run down: 35 to 20 gives 16 names beginning with 35.
// The format must hold exactly one %d, and a name longer than 95 characters would be cut.
std::vector<std::string> numbered(const char* fmt, int a, int b)
{
    std::vector<std::string> v;
    for (int i = a; a <= b ? i <= b : i >= b; i += a <= b ? 1 : -1) {
        char buf[96];
        std::snprintf(buf, sizeof buf, fmt, i);
        v.push_back(buf);
    }
    return v;
}

// Called while the tests are being registered, before any of them runs, so it only builds names
// and loads no picture.
std::vector<Sequence> sequences()
{
    std::vector<Sequence> s;
    s.push_back({"pump", numbered("AIRPUMP%d_IPAD.png", 1, 8), false});
    // The pump's last frame is number 10 and follows number 8, so it cannot come from the numbered
    // run.
    s.back().frames.push_back("AIRPUMP10_IPAD.png");
    s.push_back({"oil pour", numbered("CV_Oil_Fill_Animation%d.png", 35, 20), false});
    s.push_back({"fuel pour", numbered("CV_Fual_Fill_Animations%d.png", 30, 20), false});
    s.push_back({"star effect", numbered("Star_Animation_Effect%d.png", 1, 70), true});
    // The two spray series are played as one of 22 + 21 = 43 frames, so the step from the first
    // series to the second is checked like any other.
    auto spray = numbered("Spray_Animation1 (%d).png", 1, 22);
    for (const auto& f : numbered("Spray_Animation2 (%d).png", 1, 21))
        spray.push_back(f);
    s.push_back({"spray", spray, true});
    s.push_back({"smoke", numbered("Smoke_Animation%d.png", 1, 20), true});
    s.push_back({"object button", numbered("AV_Object_Button_Anim_%d.png", 1, 5), true});
    s.push_back({"booster", numbered("AV_AOBJ_BOOSTER%d_IPAD.png", 1, 5), true});
    s.push_back({"booster 3", numbered("AV_AOBJ_BOOSTER%d_IPAD3.png", 1, 7), true});
    s.push_back({"fire", numbered("AV_AOBJ_FIRE%d_IPAD.png", 1, 5), true});
    s.push_back({"wing", numbered("AV_AOBJ_WING%d_IPAD.png", 1, 6), true});
    s.push_back({"spinner", numbered("AV_AOBJ_NAIL%d_IPAD2.png", 1, 5), true});
    s.push_back({"tank", numbered("AV_AOBJ_TANK%d_IPAD.png", 1, 5), true});
    s.push_back({"popup glow", {"POPUP_1.png", "POPUP_2.png"}, true});
    s.push_back({"touch to open", {"touchtoopen.png", "touchtoopen2.png"}, true});
    s.push_back({"sword", {"AV_AOBJ_SWORD_IPAD.png", "AV_AOBJ_BLOOD_IPAD.png"}, true});
    s.push_back({"hands", numbered("AV_AOBJ_HAND%d_IPAD.png", 1, 3), true});
    s.push_back({"monster", numbered("AV_AOBJ_MONSTER%d_IPAD.png", 1, 3), true});
    s.push_back({"scratch",
                 {"AV_AOBJ_CAR SCRACH_IPAD3.png", "AV_AOBJ_HAND2_IPAD3.png", "AV_AOBJ_HAND_IPAD3.png"},
                 true});
    return s;
}

class Sequences : public ::testing::TestWithParam<Sequence>
{
};

TEST_P(Sequences, KeepOneSizeAndMoveSmoothly)
{
    const Sequence& seq = GetParam();
    std::vector<cairo_surface_t*> f;
    for (const std::string& name : seq.frames) {
        f.push_back(shelf().get(name));
        ASSERT_NE(f.back(), nullptr) << name;
    }
    // This has to pass before any call of difference, which takes the size from its first picture
    // only. An ASSERT ends the test here on a mismatch.
    for (size_t i = 1; i < f.size(); ++i) {
        ASSERT_EQ(cairo_image_surface_get_width(f[i]), cairo_image_surface_get_width(f[0])) << seq.frames[i];
        ASSERT_EQ(cairo_image_surface_get_height(f[i]), cairo_image_surface_get_height(f[0]))
            << seq.frames[i];
    }
    const size_t n = f.size();
    // Pairs of neighbours: i and i + 1, and for loops of more than two frames
    // also the last and the first (the loop's seam).
    const size_t pairs = seq.loops && n > 2 ? n : n - 1;
    double step = 0;
    size_t steps = 0;
    for (size_t i = 0; i < pairs; ++i) {
        // The modulo serves the seam: in a loop of 5 frames the last pair is 4 and 0. A sequence
        // that does not loop stops one pair earlier and never wraps.
        const double d = difference(f[i], f[(i + 1) % n]);
        EXPECT_GT(d, 0.0) << seq.frames[i] << " and the next frame are the same";
        step += d;
        ++steps;
    }
    step /= double(steps);
    // Under 6 frames a third is at most 1, so the far pairs would be the neighbours themselves and
    // the comparison would mean nothing.
    if (n >= 6) {
        // Neighbours must be closer than frames a third of the sequence apart.
        double far = 0;
        for (size_t i = 0; i + n / 3 < n; ++i)
            far += difference(f[i], f[i + n / 3]);
        // The number of pairs added above: 16 frames are compared 5 apart, for i from 0 to 10,
        // which makes 11 = 16 - 5.
        far /= double(n - n / 3);
        EXPECT_LT(step, far) << seq.name << " jumps between neighbouring frames";
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, Sequences, ::testing::ValuesIn(sequences()),
                         [](const ::testing::TestParamInfo<Sequence>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a test's
                             // name, so "touch to open" becomes touch_to_open. The names must
                             // still differ after this change. The cast is needed because isalnum
                             // is undefined for negative char values.
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

} // namespace
