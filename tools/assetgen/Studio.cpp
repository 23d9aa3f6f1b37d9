/*
 * Runs registered jobs on a pool of threads, encodes what they produce into files, and keeps a
 * ledger from which the index and contact sheet are built. add() fills the job list, run() gives
 * each job its own Output, and an Output writer puts the bytes on disk before it calls
 * Studio::record() to store the entry and, for pictures, a thumbnail. Workers share the ledger,
 * thumbnails and error list, which m_mutex guards. The job list has no lock, so add() has to be
 * finished before run() starts. writeIndex() and writeContactSheet() see only what is already
 * recorded, so they come after run().
 */
#include "Studio.hpp"

#include "Manifest.hpp"

#include <jpeglib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace assetgen
{

// ---------------------------------------------------------------- Canvas

Canvas::Canvas(int width, int height) : m_width(width), m_height(height)
{
    // Positive sizes also let record() divide by width and height when it scales a thumbnail.
    if (width <= 0 || height <= 0) throw std::invalid_argument("canvas size must be positive");
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cairo surface creation failed");
    m_cr = cairo_create(m_surface);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_GOOD);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas()
{
    if (m_cr) cairo_destroy(m_cr);
    if (m_surface) cairo_surface_destroy(m_surface);
}

Canvas::Canvas(Canvas&& other) noexcept
    : m_surface(other.m_surface), m_cr(other.m_cr), m_width(other.m_width), m_height(other.m_height)
{
    // Clearing the source leaves one owner; otherwise both destructors would release the same
    // handles. The source keeps its old width and height, so it must not be drawn on or read
    // afterwards.
    other.m_surface = nullptr;
    other.m_cr = nullptr;
}

Canvas& Canvas::operator=(Canvas&& other) noexcept
{
    // Without this check a self-move would release the surface and then null the pointers, losing
    // the picture.
    if (this != &other) {
        if (m_cr) cairo_destroy(m_cr);
        if (m_surface) cairo_surface_destroy(m_surface);
        m_surface = other.m_surface;
        m_cr = other.m_cr;
        m_width = other.m_width;
        m_height = other.m_height;
        other.m_surface = nullptr;
        other.m_cr = nullptr;
    }
    return *this;
}

// Coordinates outside the canvas give transparent black, so callers may probe past the edges.
Canvas::Pixel Canvas::pixel(int x, int y) const
{
    cairo_surface_flush(m_surface);
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    uint32_t v;
    // Reads the pixel as one native 32-bit word, so the shifts below find each channel whatever
    // the byte order.
    std::memcpy(&v, data + y * stride + x * 4, 4);
    uint8_t a = v >> 24;
    // Undoes premultiplication with rounding: c = 64 at a = 128 gives (16320 + 64) / 128 = 128.
    // Alpha 0 returns 0 to avoid dividing by zero, and the cap handles a channel larger than its
    // alpha.
    auto un = [a](uint32_t c) -> uint8_t {
        return a ? static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a)) : 0;
    };
    return {un((v >> 16) & 255), un((v >> 8) & 255), un(v & 255), a};
}

// Stops at the first pixel above the threshold, so a blank canvas costs a full scan. With
// threshold 0, a single pixel of alpha 1 already counts as content.
bool Canvas::empty(uint8_t threshold) const
{
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            if (data[y * stride + x * 4 + 3] > threshold) return false; // little-endian alpha byte
    return true;
}

// ---------------------------------------------------------------- Output

void Output::png(const std::string& name, const Canvas& canvas)
{
    cairo_surface_flush(canvas.surface());
    const std::string path = m_studio.path(name);
    if (cairo_surface_write_to_png(canvas.surface(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
    // Recorded only after a successful write, so a failed one leaves no entry in the ledger.
    m_studio.record({name, "png", canvas.width(), canvas.height(), m_job}, &canvas);
}

// JPEG has no alpha channel, so each row is flattened onto the matte just before it is handed to
// libjpeg.
void Output::jpeg(const std::string& name, const Canvas& canvas, int quality, uint32_t matte)
{
    // Pending drawing must reach the pixel memory before the loop below reads it directly.
    cairo_surface_flush(canvas.surface());
    const std::string path = m_studio.path(name);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);

    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(canvas.width());
    info.image_height = static_cast<JDIMENSION>(canvas.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, and resets the quality, so it has to sit between the
    // two.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);

    const unsigned char* data = cairo_image_surface_get_data(canvas.surface());
    const int stride = cairo_image_surface_get_stride(canvas.surface());
    const int mr = (matte >> 16) & 255, mg = (matte >> 8) & 255, mb = matte & 255;
    std::vector<unsigned char> row(static_cast<size_t>(canvas.width()) * 3);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            uint32_t v;
            std::memcpy(&v, data + y * stride + x * 4, 4);
            // Half-transparent example on a white matte: a = 128 and a premultiplied channel of 64
            // give 64 + (255 * 127 + 127) / 255 = 191. A premultiplied channel is at most a, so
            // the sum stays within 255 and the cast does not wrap.
            const int a = v >> 24;
            // Premultiplied source over the matte colour.
            row[x * 3 + 0] = static_cast<unsigned char>(((v >> 16) & 255) + (mr * (255 - a) + 127) / 255);
            row[x * 3 + 1] = static_cast<unsigned char>(((v >> 8) & 255) + (mg * (255 - a) + 127) / 255);
            row[x * 3 + 2] = static_cast<unsigned char>((v & 255) + (mb * (255 - a) + 127) / 255);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing flushes the remaining compressed data to the file, so it must come before
    // fclose().
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
    m_studio.record({name, "jpeg", canvas.width(), canvas.height(), m_job}, &canvas);
}

namespace
{
// Low byte first, as RIFF requires, independent of the host's byte order.
void put16(std::string& s, uint16_t v)
{
    s.push_back(char(v & 255));
    s.push_back(char(v >> 8));
}
// Low byte first as well: 1000 (0x3E8) becomes E8 03 00 00.
void put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(char((v >> (8 * i)) & 255));
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps newlines untranslated. A failed open leaves the stream in a failed state,
    // so the single check after the write covers both steps.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}
} // namespace

void Output::wav(const std::string& name, const std::vector<float>& samples, int rate)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string s;
    s.reserve(44 + dataBytes);
    s += "RIFF";
    // The RIFF size leaves out its own 8-byte prefix, hence 44 - 8 = 36 plus the data. For 22050
    // samples, dataBytes is 44100 and this field is 44136.
    put32(s, 36 + dataBytes);
    s += "WAVE";
    s += "fmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, 1);
    put32(s, static_cast<uint32_t>(rate));
    // Bytes per second: one channel of two bytes per sample, so 22050 Hz gives 44100.
    put32(s, static_cast<uint32_t>(rate * 2));
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, dataBytes);
    for (float f : samples) {
        // Clamping first keeps the conversion inside int16_t. Scaling by 32767 makes both ends
        // symmetric: 1.0 becomes 32767 and -1.0 becomes -32767.
        const float c = std::clamp(f, -1.0f, 1.0f);
        put16(s, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }
    writeFile(m_studio.path(name), s);
    // A null canvas means no thumbnail, which keeps sounds off the contact sheet.
    m_studio.record({name, "wav", rate, static_cast<int>(samples.size()), m_job}, nullptr);
}

void Output::text(const std::string& name, const std::string& content)
{
    writeFile(m_studio.path(name), content);
    m_studio.record({name, "text", 0, 0, m_job}, nullptr);
}

// ---------------------------------------------------------------- Studio

Studio::Studio(std::string outDir) : m_outDir(std::move(outDir)) {}

// run() holds pointers into m_jobs, and growing the vector would invalidate them. Names are not
// checked for duplicates here.
void Studio::add(std::string name, Generator generator)
{
    m_jobs.push_back({std::move(name), std::move(generator)});
}

// Accepts flat names only: an empty name, a slash or ".." anywhere throws, even in "a..b.png". The
// writers call this before opening a file, so a bad name surfaces as that job's error.
std::string Studio::path(const std::string& name) const
{
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        throw std::invalid_argument("bad asset name '" + name + "'");
    return m_outDir + "/" + name;
}

namespace constexpr_thumb
{
constexpr int kCellW = 200;
constexpr int kCellH = 150;
} // namespace constexpr_thumb

// The thumbnail is drawn before the lock is taken, so parallel jobs do not wait for each other's
// scaling.
void Studio::record(WrittenFile file, const Canvas* thumbSource)
{
    std::shared_ptr<Canvas> thumb;
    if (thumbSource) {
        using namespace constexpr_thumb;
        // The largest scale that fits the cell, never enlarging: 800x600 gives 0.25 and a 200x150
        // thumbnail. A 2000x4 strip would round to height 0, so each side is held to at least 1.
        const double s =
            std::min({1.0, double(kCellW) / thumbSource->width(), double(kCellH) / thumbSource->height()});
        const int tw = std::max(1, int(std::lround(thumbSource->width() * s)));
        const int th = std::max(1, int(std::lround(thumbSource->height() * s)));
        thumb = std::make_shared<Canvas>(tw, th);
        cairo_t* cr = thumb->cr();
        // The scale must be set before the source, because Cairo fixes the source's coordinates
        // when it is set.
        cairo_scale(cr, s, s);
        cairo_set_source_surface(cr, thumbSource->surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    }
    std::lock_guard lock(m_mutex);
    auto it = m_written.find(file.name);
    // The first entry and its thumbnail stay, and the clash makes run() return false. One job
    // writing the same name twice lands here too.
    if (it != m_written.end()) {
        m_errors.push_back("'" + file.name + "' written by both '" + it->second.job + "' and '" + file.job +
                           "'");
        return;
    }
    // Stored first because the next statement moves file away, name included.
    if (thumb) m_thumbs[file.name] = thumb;
    m_written[file.name] = std::move(file);
}

// The ledger and error list are not cleared here, so running the same jobs again on one Studio
// reports their files as duplicates.
bool Studio::run(const std::string& filter, unsigned threads)
{
    fs::create_directories(m_outDir);
    std::vector<const Job*> todo;
    for (const Job& job : m_jobs)
        if (filter.empty() || job.name.find(filter) != std::string::npos) todo.push_back(&job);

    // Hands each index to exactly one worker. With 3 jobs and 2 threads, indices 0 to 2 are work,
    // and the later values 3 and 4 each end one worker.
    std::atomic<size_t> nextJob{0};
    // Sized up front so that each worker writes only its own slots and needs no lock.
    std::vector<std::pair<double, std::string>> timings(todo.size());
    auto worker = [&] {
        for (;;) {
            const size_t i = nextJob.fetch_add(1);
            if (i >= todo.size()) return;
            const auto t0 = std::chrono::steady_clock::now();
            Output out(*this, todo[i]->name);
            try {
                // An exception leaving a thread would terminate the program, so it becomes an
                // error entry and the worker goes on to the next job. Files recorded before the
                // throw stay recorded.
                todo[i]->generator(out);
            } catch (const std::exception& e) {
                std::lock_guard lock(m_mutex);
                m_errors.push_back("job '" + todo[i]->name + "' failed: " + e.what());
            }
            const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            timings[i] = {dt, todo[i]->name};
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(1u, threads); ++t)
        pool.emplace_back(worker);
    // Joining must come before the locals captured by the workers go away, and it lets the code
    // below read m_errors without the lock.
    for (auto& t : pool)
        t.join();

    // Sorting through reverse iterators puts the longest time first.
    std::sort(timings.rbegin(), timings.rend());
    std::printf("assetgen: %zu jobs; slowest:", todo.size());
    for (size_t i = 0; i < std::min<size_t>(5, timings.size()); ++i)
        std::printf(" %s %.2fs%s", timings[i].second.c_str(), timings[i].first,
                    i + 1 < std::min<size_t>(5, timings.size()) ? "," : "");
    std::printf("\n");

    for (const std::string& e : m_errors)
        std::fprintf(stderr, "assetgen: error: %s\n", e.c_str());
    return m_errors.empty();
}

// Returns copies taken under the lock; the map's key order supplies the sorting.
std::vector<WrittenFile> Studio::written() const
{
    std::lock_guard lock(m_mutex);
    std::vector<WrittenFile> out;
    for (const auto& [name, file] : m_written)
        out.push_back(file);
    return out;
}

// Gets the entries through written(), which takes the non-recursive mutex itself, so this must not
// be called with m_mutex held. The output folder must exist already; run() creates it.
void Studio::writeIndex() const
{
    std::string s = std::string(kIndexHeader) + "\n";
    for (const WrittenFile& f : written())
        s += indexLine({f.name, f.kind, f.width, f.height}) + "\n";
    writeFile(m_outDir + "/index.tsv", s);
}

void Studio::writeContactSheet(unsigned threads) const
{
    using namespace constexpr_thumb;
    std::vector<std::pair<std::string, std::shared_ptr<Canvas>>> pics;
    {
        // Copies the shared pointers under the lock, so the slow drawing can run without it while
        // the thumbnails stay alive.
        std::lock_guard lock(m_mutex);
        for (const auto& [name, thumb] : m_thumbs)
            pics.emplace_back(name, thumb);
    }
    fs::create_directories(m_outDir + "/contact");
    // Clears earlier sheets, so a run with fewer pages leaves no stale ones behind.
    for (const auto& old : fs::directory_iterator(m_outDir + "/contact"))
        if (old.path().filename().string().rfind("sheet_", 0) == 0) fs::remove(old.path());
    constexpr int cols = 10, rows = 8, pad = 8, labelH = 28;
    // Gives cells of 216x194 and a page of 2160x1552 pixels.
    constexpr int cellW = kCellW + 2 * pad, cellH = kCellH + labelH + 2 * pad;
    const size_t perPage = cols * rows;
    auto drawPage = [&](size_t page) {
        Canvas sheet(cols * cellW, rows * cellH);
        cairo_t* cr = sheet.cr();
        cairo_set_source_rgb(cr, 0.93, 0.93, 0.95);
        cairo_paint(cr);
        // The last page may be partly filled: with 85 pictures, page 1 stops after k = 4.
        for (size_t k = 0; k < perPage && page * perPage + k < pics.size(); ++k) {
            const auto& [name, thumb] = pics[page * perPage + k];
            // Fills row by row: k = 23 is column 3, row 2, so the cell starts at (648, 388).
            const int cx = int(k % cols) * cellW, cy = int(k / cols) * cellH;
            const int x = cx + pad + (kCellW - thumb->width()) / 2;
            const int y = cy + pad + (kCellH - thumb->height()) / 2;
            // Checkerboard behind the picture so transparency shows.
            for (int by = 0; by < thumb->height(); by += 10)
                for (int bx = 0; bx < thumb->width(); bx += 10) {
                    const bool dark = ((bx + by) / 10) % 2;
                    cairo_set_source_rgb(cr, dark ? 0.78 : 0.88, dark ? 0.78 : 0.88, dark ? 0.8 : 0.9);
                    // The last tile in a row or column is trimmed so that the checkerboard ends at
                    // the picture's edge.
                    cairo_rectangle(cr, x + bx, y + by, std::min(10, thumb->width() - bx),
                                    std::min(10, thumb->height() - by));
                    cairo_fill(cr);
                }
            // Each thumbnail belongs to one page and each page to one thread, so no surface is
            // used by two threads at once.
            cairo_set_source_surface(cr, thumb->surface(), x, y);
            cairo_paint(cr);
            cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
            cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            double fontSize = 12;
            cairo_set_font_size(cr, fontSize);
            cairo_text_extents_t ext;
            cairo_text_extents(cr, name.c_str(), &ext);
            // Shrinks long names to 212 pixels: an advance of 424 takes the font from 12 to 6. The
            // new extents are needed for centring.
            if (ext.x_advance > cellW - 4) {
                fontSize = fontSize * (cellW - 4) / ext.x_advance;
                cairo_set_font_size(cr, fontSize);
                cairo_text_extents(cr, name.c_str(), &ext);
            }
            cairo_move_to(cr, cx + (cellW - ext.x_advance) / 2, cy + pad + kCellH + 18);
            cairo_show_text(cr, name.c_str());
        }
        char file[64];
        std::snprintf(file, sizeof file, "/contact/sheet_%02zu.png", page + 1);
        cairo_surface_flush(sheet.surface());
        cairo_surface_write_to_png(sheet.surface(), (m_outDir + file).c_str());
    };
    // Rounds up: 81 pictures need 2 pages, and none need 0, in which case the threads finish at
    // once.
    const size_t pages = (pics.size() + perPage - 1) / perPage;
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(1u, threads); ++t)
        pool.emplace_back([&] {
            for (size_t p; (p = next.fetch_add(1)) < pages;)
                drawPage(p);
        });
    for (auto& t : pool)
        t.join();
}

// ---------------------------------------------------------------- Rng

uint64_t Rng::next()
{
    // splitmix64: tiny, deterministic everywhere.
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    // The mixing relies on unsigned 64-bit wraparound, and the sequence depends on the seed alone.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::uniform(double lo, double hi)
{
    // Keeps the top 53 bits, which a double holds exactly, and divides by 2^53, so the factor runs
    // from 0 to just below 1.
    return lo + (hi - lo) * (double(next() >> 11) * (1.0 / 9007199254740992.0));
}

// Both ends are included: range(1, 6) adds 0 to 5 to 1. Needs lo <= hi, since hi = lo - 1 would
// take a remainder by zero.
int Rng::range(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }

} // namespace assetgen
