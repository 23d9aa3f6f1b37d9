// Every sound of the game, synthesised: 16-bit mono WAV at 22050 Hz under the
// stem of the name the game asks for (the audio layer finds "HORN.wav" for
// "HORN.m4a"). Looping sounds are rendered into a ring (notes and filter tails
// wrap around), so their end joins their start without a click.
#include "Registry.hpp"
#include "Studio.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen
{

namespace
{
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

using Buffer = std::vector<float>;

Buffer silence(double seconds) { return Buffer(size_t(std::lround(seconds * kRate)), 0.0f); }

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Adds `f(t)` (t in seconds from `start`) for `len` seconds; wraps when `ring`.
template <class F> void add(Buffer& b, double start, double len, F f, bool ring = false)
{
    const long n0 = std::lround(start * kRate), n = std::lround(len * kRate);
    for (long i = 0; i < n; ++i) {
        long at = n0 + i;
        if (ring)
            at = ((at % long(b.size())) + long(b.size())) % long(b.size());
        else if (at < 0 || at >= long(b.size()))
            continue;
        b[size_t(at)] += float(f(double(i) / kRate));
    }
}

// Attack-decay envelope.
double env(double t, double attack, double decay)
{
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Soft square-ish tone (odd harmonics, gentle): a friendly lead.
double softSquare(double phase)
{
    return std::sin(phase) + std::sin(3 * phase) / 5 + std::sin(5 * phase) / 14;
}

void normalise(Buffer& b, double peak)
{
    float m = 0;
    for (float v : b)
        m = std::max(m, std::fabs(v));
    if (m <= 0) return;
    const float k = float(peak / m);
    for (float& v : b)
        v *= k;
}

// Short fades so one-shot sounds start and end at zero.
void fadeEdges(Buffer& b, double in = 0.002, double out = 0.02)
{
    const size_t ni = size_t(in * kRate), no = size_t(out * kRate);
    for (size_t i = 0; i < ni && i < b.size(); ++i)
        b[i] *= float(i) / float(ni);
    for (size_t i = 0; i < no && i < b.size(); ++i)
        b[b.size() - 1 - i] *= float(i) / float(no);
}

// White noise from a fixed seed.
Buffer noise(size_t n, uint64_t seed)
{
    Rng rng(seed);
    Buffer b(n);
    for (float& v : b)
        v = float(rng.uniform(-1, 1));
    return b;
}

// One-pole low-pass run twice over a ring so its state at the end matches the start.
void lowpassRing(Buffer& b, double cutoffHz)
{
    const double a = 1 - std::exp(-kTwoPi * cutoffHz / kRate);
    double y = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (float& v : b) {
            y += a * (v - y);
            if (pass == 1) v = float(y);
        }
}
void highpassRing(Buffer& b, double cutoffHz)
{
    Buffer low = b;
    lowpassRing(low, cutoffHz);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] -= low[i];
}

// ---------------------------------------------------------------- music

Buffer backgroundMusic()
{
    // 16 bars of 4/4 at 120 BPM = 32 s: a bouncy tune in C major over
    // I - V - vi - IV, twice, with a bridge, then the hook again.
    const double beat = 0.5, bar = 4 * beat;
    Buffer b = silence(16 * bar);
    const int chords[16][3] = {{48, 52, 55}, {43, 47, 50}, {45, 48, 52}, {41, 45, 48},
                               {48, 52, 55}, {43, 47, 50}, {45, 48, 52}, {41, 45, 48},
                               {41, 45, 48}, {43, 47, 50}, {48, 52, 55}, {45, 48, 52},
                               {41, 45, 48}, {43, 47, 50}, {48, 52, 55}, {43, 47, 50}};
    // Bass: root on beats 1 and 3, fifth on 2 and 4 (octave down), plucked.
    for (int m = 0; m < 16; ++m)
        for (int k = 0; k < 4; ++k) {
            const double note = (k % 2 == 0 ? chords[m][0] : chords[m][0] + 7) - 12;
            const double hz = midiHz(note);
            add(
                b, m * bar + k * beat, beat * 0.95,
                [hz](double t) {
                    return 0.32 * env(t, 0.005, 0.18) *
                           (std::sin(kTwoPi * hz * t) + 0.3 * std::sin(kTwoPi * 2 * hz * t));
                },
                true);
        }
    // Chords: off-beat "skank" stabs on the "and" of each beat.
    for (int m = 0; m < 16; ++m)
        for (int k = 0; k < 4; ++k)
            for (int v = 0; v < 3; ++v) {
                const double hz = midiHz(chords[m][v] + 12);
                add(
                    b, m * bar + k * beat + beat / 2, beat * 0.4,
                    [hz](double t) { return 0.07 * env(t, 0.004, 0.07) * softSquare(kTwoPi * hz * t); },
                    true);
            }
    // Melody: (bar offset in beats, note, length in beats). Two phrases.
    struct N {
        double at, note, len;
    };
    const std::vector<N> hook = {{0, 72, 1},  {1, 74, 0.5},  {1.5, 76, 0.5},  {2, 79, 1},   {3, 76, 1},
                                 {4, 74, 1},  {5, 71, 0.5},  {5.5, 74, 0.5},  {6, 79, 1.5}, {7.5, 77, 0.5},
                                 {8, 76, 1},  {9, 72, 0.5},  {9.5, 76, 0.5},  {10, 81, 1},  {11, 79, 1},
                                 {12, 77, 1}, {13, 76, 0.5}, {13.5, 74, 0.5}, {14, 72, 2}};
    const std::vector<N> bridge = {{0, 81, 0.5},   {0.5, 79, 0.5}, {1, 77, 1},     {2, 76, 0.5},
                                   {2.5, 77, 0.5}, {3, 79, 1},     {4, 79, 0.5},   {4.5, 77, 0.5},
                                   {5, 76, 1},     {6, 74, 0.5},   {6.5, 76, 0.5}, {7, 77, 1},
                                   {8, 79, 1},     {9, 76, 1},     {10, 72, 1},    {11, 76, 1},
                                   {12, 77, 1},    {13, 74, 1},    {14, 71, 1},    {15, 74, 1}};
    auto phrase = [&](const std::vector<N>& notes, int startBar) {
        for (const N& n : notes) {
            const double hz = midiHz(n.note);
            const double len = n.len * beat;
            add(
                b, startBar * bar + n.at * beat, len * 0.92 + 0.12,
                [hz, len](double t) {
                    const double vib = 1 + 0.004 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.2);
                    const double e =
                        std::min(1.0, t / 0.01) *
                        (t < len * 0.92 ? 1.0 - 0.25 * t / len : std::exp(-(t - len * 0.92) / 0.04) * 0.75);
                    return 0.16 * e * softSquare(kTwoPi * hz * vib * t);
                },
                true);
        }
    };
    phrase(hook, 0);
    phrase(hook, 4);
    phrase(bridge, 8);
    phrase(hook, 12);
    // Drums: kick on 1 and 3, clap on 2 and 4, soft hats on eighths.
    const Buffer hiss = noise(size_t(0.2 * kRate), 5);
    for (int m = 0; m < 16; ++m)
        for (int k = 0; k < 8; ++k) {
            const double at = m * bar + k * beat / 2;
            if (k % 4 == 0)
                add(
                    b, at, 0.25,
                    [](double t) {
                        const double f = 50 + 90 * std::exp(-t / 0.03);
                        return 0.45 * std::exp(-t / 0.09) * std::sin(kTwoPi * f * t);
                    },
                    true);
            if (k % 4 == 2)
                add(
                    b, at, 0.15,
                    [&hiss](double t) { return 0.16 * std::exp(-t / 0.04) * hiss[size_t(t * kRate)]; }, true);
            add(
                b, at, 0.05,
                [&hiss](double t) { return 0.04 * std::exp(-t / 0.012) * hiss[size_t(t * kRate) + 400]; },
                true);
        }
    normalise(b, 0.8);
    return b;
}

// ---------------------------------------------------------------- effects

Buffer chime(std::initializer_list<double> notes, double step, double decay, double gain = 0.6)
{
    Buffer b = silence(step * double(notes.size()) + decay * 5);
    int i = 0;
    for (double n : notes) {
        const double hz = midiHz(n);
        add(b, i++ * step, decay * 5, [hz, decay](double t) {
            return env(t, 0.003, decay) * (std::sin(kTwoPi * hz * t) + 0.35 * std::sin(kTwoPi * 2 * hz * t) +
                                           0.12 * std::sin(kTwoPi * 3 * hz * t));
        });
    }
    normalise(b, gain);
    fadeEdges(b);
    return b;
}

Buffer pop(double fromHz, double toHz, double len, double gain)
{
    Buffer b = silence(len);
    add(b, 0, len, [=](double t) {
        const double f = toHz + (fromHz - toHz) * std::exp(-t / (len * 0.25));
        return env(t, 0.002, len * 0.3) * std::sin(kTwoPi * f * t);
    });
    normalise(b, gain);
    fadeEdges(b);
    return b;
}

Buffer click(double hz, double len, double gain)
{
    Buffer b = silence(len);
    const Buffer n = noise(b.size(), 9);
    add(b, 0, len, [&](double t) {
        return std::exp(-t / (len * 0.15)) * (0.6 * std::sin(kTwoPi * hz * t) + 0.4 * n[size_t(t * kRate)]);
    });
    normalise(b, gain);
    fadeEdges(b, 0.0005, 0.01);
    return b;
}

Buffer horn()
{
    // Two friendly honks of a two-tone horn.
    Buffer b = silence(0.9);
    for (double at : {0.0, 0.42}) {
        add(b, at, 0.34, [](double t) {
            const double e = std::min(1.0, t / 0.015) * (t > 0.3 ? std::exp(-(t - 0.3) / 0.015) : 1.0);
            double s = 0;
            for (double hz : {392.0, 494.0})
                for (int h = 1; h <= 6; ++h)
                    s += std::sin(kTwoPi * hz * h * t) / (h * 1.3);
            return e * s;
        });
    }
    normalise(b, 0.7);
    fadeEdges(b);
    return b;
}

// Engine: pulses at the firing rate with harmonics and a little roughness.
double engine(double& phase, double rpmHz, double t, const Buffer& rough)
{
    phase += kTwoPi * rpmHz / kRate;
    const double r = rough[size_t(t * kRate) % rough.size()];
    double s = 0;
    for (int h = 1; h <= 8; ++h)
        s += std::sin(h * phase) * (h == 1 ? 1.0 : 0.6 / h);
    return s * (0.8 + 0.25 * r) + 0.15 * r;
}

Buffer runningCar()
{
    // A loop of exactly 48 firing cycles at 40 Hz: 1.2 s.
    Buffer b = silence(1.2);
    Buffer rough = noise(b.size(), 13);
    lowpassRing(rough, 180);
    normalise(rough, 1.0);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = float(engine(phase, 40, double(i) / kRate, rough));
    normalise(b, 0.6);
    return b;
}

Buffer carStart(bool withCrank)
{
    // Starter cranking (optional), the engine catching, a rev and idle.
    const double crank = withCrank ? 0.7 : 0.0;
    Buffer b = silence(crank + 1.4);
    Buffer rough = noise(b.size(), 17);
    lowpassRing(rough, 200);
    normalise(rough, 1.0);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        double v;
        if (t < crank) {
            // Whirring starter with slow compression bumps.
            const double bump = 0.5 + 0.5 * std::sin(kTwoPi * 6 * t);
            v = 0.5 * bump * std::sin(kTwoPi * 120 * t + 2 * std::sin(kTwoPi * 6 * t)) + 0.2 * rough[i];
        } else {
            const double u = t - crank;
            const double rpm = 38 + 55 * std::exp(-std::pow((u - 0.35) / 0.22, 2)) + 8 * std::exp(-u / 0.1);
            const double e = std::min(1.0, u / 0.05) * (u > 1.25 ? std::exp(-(u - 1.25) / 0.05) : 1.0);
            v = e * engine(phase, rpm, t, rough);
        }
        b[i] = float(v);
    }
    normalise(b, 0.7);
    fadeEdges(b);
    return b;
}

// A ring of filtered noise with an optional tone: water, vacuum, spray, pump.
Buffer noiseLoop(double seconds, uint64_t seed, double low, double high, double humHz, double humGain)
{
    Buffer b = noise(size_t(seconds * kRate), seed);
    lowpassRing(b, high);
    if (low > 0) highpassRing(b, low);
    normalise(b, 1.0);
    if (humHz > 0)
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = double(i) / kRate;
            b[i] += float(humGain * (std::sin(kTwoPi * humHz * t) + 0.5 * std::sin(kTwoPi * 2 * humHz * t)));
        }
    return b;
}

Buffer waterShower()
{
    Buffer b = noiseLoop(2.0, 21, 800, 6000, 0, 0);
    // Droplet plinks scattered around the ring.
    Rng rng(22);
    for (int i = 0; i < 40; ++i) {
        const double at = rng.uniform(0, 2.0), hz = rng.uniform(900, 2200);
        add(
            b, at, 0.05,
            [hz](double t) { return 0.5 * std::exp(-t / 0.01) * std::sin(kTwoPi * hz * (1 + 2 * t) * t); },
            true);
    }
    normalise(b, 0.5);
    return b;
}

Buffer vacuum()
{
    Buffer b = noiseLoop(2.0, 31, 300, 3000, 0, 0);
    // Motor whine: a whole number of cycles in the ring (2 s).
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        b[i] = float(0.7 * b[i] + 0.25 * std::sin(kTwoPi * 440 * t) + 0.12 * std::sin(kTwoPi * 880 * t) +
                     0.08 * std::sin(kTwoPi * 110 * t));
    }
    normalise(b, 0.5);
    return b;
}

Buffer spray()
{
    Buffer b = noiseLoop(1.5, 41, 2500, 9000, 0, 0);
    // A gentle pulsing of the hiss (3 pulses per ring).
    for (size_t i = 0; i < b.size(); ++i)
        b[i] *= float(0.8 + 0.2 * std::sin(kTwoPi * 2.0 * double(i) / kRate));
    normalise(b, 0.45);
    return b;
}

Buffer pumpLoop()
{
    // Hydraulic pumping: a whoosh and a thump twice a second (ring of 2 s).
    Buffer b = silence(2.0);
    const Buffer hiss = noise(size_t(0.5 * kRate), 51);
    for (int k = 0; k < 4; ++k) {
        add(
            b, k * 0.5, 0.35,
            [&hiss](double t) {
                return 0.5 * std::sin(kPi * std::min(1.0, t / 0.35)) * hiss[size_t(t * kRate)] * 0.6;
            },
            true);
        add(
            b, k * 0.5 + 0.33, 0.15,
            [](double t) { return 0.8 * std::exp(-t / 0.04) * std::sin(kTwoPi * (90 - 100 * t) * t); }, true);
    }
    Buffer lp = b;
    lowpassRing(lp, 2500);
    normalise(lp, 0.55);
    return lp;
}

Buffer bubbles()
{
    // Soft bubble pops scattered over a 2 s ring.
    Buffer b = silence(2.0);
    Rng rng(61);
    for (int i = 0; i < 26; ++i) {
        const double at = rng.uniform(0, 2.0), hz = rng.uniform(500, 1400), len = rng.uniform(0.04, 0.09);
        add(
            b, at, len,
            [hz, len](double t) {
                const double f = hz * (1 + 1.5 * t / len);
                return std::sin(kPi * t / len) * std::sin(kTwoPi * f * t);
            },
            true);
    }
    normalise(b, 0.5);
    return b;
}

Buffer fanfare()
{
    // Ta-da: a rising arpeggio, then a held major chord with a little shimmer.
    Buffer b = silence(2.6);
    const double notes[] = {60, 64, 67, 72};
    for (int i = 0; i < 4; ++i) {
        const double hz = midiHz(notes[i]);
        add(b, i * 0.12, 0.3,
            [hz](double t) { return 0.5 * env(t, 0.005, 0.12) * softSquare(kTwoPi * hz * t); });
    }
    for (double n : {72.0, 76.0, 79.0, 84.0}) {
        const double hz = midiHz(n);
        add(b, 0.55, 2.0, [hz](double t) {
            const double vib = 1 + 0.006 * std::sin(kTwoPi * 6 * t);
            return 0.3 * env(t, 0.02, 0.7) * softSquare(kTwoPi * hz * vib * t);
        });
    }
    Rng rng(71);
    for (int i = 0; i < 12; ++i) {
        const double at = 0.6 + i * 0.12, hz = midiHz(88 + rng.range(0, 7));
        add(b, at, 0.2, [hz](double t) { return 0.12 * std::exp(-t / 0.06) * std::sin(kTwoPi * hz * t); });
    }
    normalise(b, 0.75);
    fadeEdges(b);
    return b;
}

} // namespace

void registerSoundAssets(Studio& studio)
{
    studio.add("sound music", [](Output& out) { out.wav("Background_Music.wav", backgroundMusic(), kRate); });
    studio.add("sound buttons", [](Output& out) {
        out.wav("Button_StartScreen.wav", chime({72, 79, 84}, 0.07, 0.12), kRate);
        out.wav("Button_LevelSelect.wav", pop(1200, 500, 0.12, 0.55), kRate);
        out.wav("Button_CareSection.wav", pop(700, 1400, 0.14, 0.5), kRate);
        out.wav("Button_CarSelection.wav", chime({76, 83}, 0.06, 0.1), kRate);
        out.wav("Button_Dent_Remover.wav", chime({60, 72}, 0.04, 0.08, 0.7), kRate);
        out.wav("Thumb_Sound.wav", click(900, 0.06, 0.55), kRate);
    });
    studio.add("sound car", [](Output& out) {
        out.wav("Car_Start.wav", carStart(true), kRate);
        out.wav("Car_Start_Self.wav", carStart(false), kRate);
        out.wav("Running_Car.wav", runningCar(), kRate);
        out.wav("HORN.wav", horn(), kRate);
    });
    studio.add("sound loops", [](Output& out) {
        out.wav("Water_Shower.wav", waterShower(), kRate);
        out.wav("Car_Up_Sound.wav", pumpLoop(), kRate);
        out.wav("Cleaner_Sound.wav", vacuum(), kRate);
        out.wav("Color_Spray.wav", spray(), kRate);
        out.wav("Bubble_Brush.wav", bubbles(), kRate);
    });
    studio.add("sound jingle", [](Output& out) { out.wav("completed_sound.wav", fanfare(), kRate); });
}

} // namespace assetgen
