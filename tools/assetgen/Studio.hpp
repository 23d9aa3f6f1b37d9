// The asset studio's framework: a registry of jobs, each drawing one or more
// files, run on a thread pool; writers for PNG, JPEG, WAV and text files; an
// index of everything written (name, kind, size) and a contact sheet.
//
// Every job must be deterministic on its own: it may not share mutable state
// with other jobs (use a local Rng seeded from a constant). Jobs run in any
// order and in parallel.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace assetgen
{

// An ARGB32 Cairo surface with its context (RAII). Colours are premultiplied.
class Canvas
{
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;

    cairo_t* cr() const { return m_cr; }
    cairo_surface_t* surface() const { return m_surface; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Straight-alpha value of one pixel (flushes the surface first).
    struct Pixel {
        uint8_t r, g, b, a;
    };
    Pixel pixel(int x, int y) const;
    // True when no pixel has alpha > threshold.
    bool empty(uint8_t threshold = 0) const;

  private:
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    int m_width = 0;
    int m_height = 0;
};

// Handed to each job: everything it writes goes through here, so the studio
// knows what exists, can detect two jobs writing one name, and can build the
// contact sheet.
class Output
{
  public:
    // Pictures. The extension decides nothing: callers use the manifest's name.
    void png(const std::string& name, const Canvas& canvas);
    // Baseline JPEG (libjpeg), composited over `matte` where the canvas is not opaque.
    void jpeg(const std::string& name, const Canvas& canvas, int quality = 90, uint32_t matte = 0xFFFFFF);
    // 16-bit PCM mono WAV; samples in [-1, 1], clipped.
    void wav(const std::string& name, const std::vector<float>& samples, int rate = 22050);
    // Any text document (plist, JSON, headers...).
    void text(const std::string& name, const std::string& content);

    const std::string& jobName() const { return m_job; }

  private:
    friend class Studio;
    Output(class Studio& studio, std::string job) : m_studio(studio), m_job(std::move(job)) {}
    class Studio& m_studio;
    std::string m_job;
};

using Generator = std::function<void(Output&)>;

struct WrittenFile {
    std::string name;
    std::string kind; // "png", "jpeg", "wav", "text"
    int width = 0;    // pictures: pixel size; sounds: sample rate in width, samples in height
    int height = 0;
    std::string job;
};

class Studio
{
  public:
    explicit Studio(std::string outDir);

    // Registers a job. `name` identifies it in logs and in --only filters.
    void add(std::string name, Generator generator);

    // Runs every job whose name contains `filter` (all when empty) on `threads` threads.
    // Returns false when a job threw or two jobs wrote the same file.
    bool run(const std::string& filter, unsigned threads);

    // The files written so far, sorted by name.
    std::vector<WrittenFile> written() const;
    const std::string& outDir() const { return m_outDir; }

    // Writes index.tsv (name, kind, width, height) into the output folder.
    void writeIndex() const;
    // Writes contact/sheet_NN.png pages: every picture scaled into a labelled cell.
    void writeContactSheet(unsigned threads = 1) const;

  private:
    friend class Output;
    void record(WrittenFile file, const Canvas* thumbSource);
    std::string path(const std::string& name) const;

    struct Job {
        std::string name;
        Generator generator;
    };
    std::string m_outDir;
    std::vector<Job> m_jobs;
    mutable std::mutex m_mutex;
    std::map<std::string, WrittenFile> m_written;
    std::map<std::string, std::shared_ptr<Canvas>> m_thumbs;
    std::vector<std::string> m_errors;
};

// Small deterministic random source for scattering details (not for anything
// shared between jobs: give each job its own).
class Rng
{
  public:
    explicit Rng(uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t next();
    double uniform(double lo = 0.0, double hi = 1.0); // [lo, hi)
    int range(int lo, int hi);                        // [lo, hi]
  private:
    uint64_t m_state;
};

} // namespace assetgen
