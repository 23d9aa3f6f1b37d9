#include "engine/render/PictureWriter.hpp"

#include "engine/base/Log.hpp"
#include "engine/platform/FileUtils.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/PngEncoder.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace engine
{

namespace
{
#if GARAGE_THREADS
// Enough to keep every worker busy; each waiting picture holds its pixels.
constexpr size_t kMaxWaiting = 8;
#endif

// Top row first, as the encoder writes them.
void turnRows(Image& image)
{
    const size_t row = size_t(image.width()) * 4;
    std::vector<uint8_t> spare(row);
    for (int top = 0, bottom = image.height() - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = image.data() + size_t(top) * row;
        uint8_t* b = image.data() + size_t(bottom) * row;
        std::memcpy(spare.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, spare.data(), row);
    }
}
} // namespace

PictureWriter::PictureWriter(unsigned threads)
{
#if GARAGE_THREADS
    if (inlineWorkers()) return;
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1;
    for (unsigned i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); });
#else
    (void)threads;
#endif
}

PictureWriter::~PictureWriter()
{
    finish();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
#if GARAGE_THREADS
    for (std::thread& t : m_threads)
        t.join();
#endif
}

void PictureWriter::write(RefPtr<Image> image, std::string path, bool withAlpha, bool bottomUp)
{
    // A count above one is a holder on this thread (the caller's): copied,
    // the worker turns and frees only its own picture.
    if (image && image->refCount() > 1) {
        RefPtr<Image> own = Image::create(image->width(), image->height());
        if (own)
            std::memcpy(own->data(), image->data(), size_t(image->width()) * size_t(image->height()) * 4);
        image = std::move(own);
    }
    Job job{std::move(image), path, FileUtils::instance().prepareWrite(path), withAlpha, bottomUp};
#if GARAGE_THREADS
    if (!m_threads.empty()) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_queue.size() < kMaxWaiting && m_paths.count(path) == 0; });
        m_paths.insert(path);
        m_queue.push_back(std::move(job));
        lock.unlock();
        m_changed.notify_all();
        return;
    }
#endif
    const std::string why = run(job);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!why.empty()) m_failures.push_back(path + ": " + why);
}

std::vector<std::string> PictureWriter::finish()
{
    std::vector<std::string> failures;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_paths.empty(); });
        failures.swap(m_failures);
    }
    for (const std::string& failure : failures)
        logError("cannot write %s", failure.c_str());
    return failures;
}

RefPtr<Image> PictureWriter::takeSpare()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::move(m_spare);
}

size_t PictureWriter::pending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paths.size();
}

std::string PictureWriter::run(Job& job)
{
    // Maybe off the caller's thread: nothing here logs (the log's sinks are
    // the game thread's) or reads FileUtils; a failure is told by finish().
    std::vector<uint8_t> png;
    std::string why;
    if (job.image && job.bottomUp) {
        assert(job.image->refCount() == 1 && "the picture turned must be the writer's alone");
        turnRows(*job.image);
    }
    // One thread a picture: the writers already run side by side.
    if (!job.image || !encodePng(*job.image, job.withAlpha, png, why, 1)) {
        if (why.empty()) why = "no picture";
    } else if (WriteResult written = FileUtils::writePrepared(job.target, png.data(), png.size()); !written) {
        why = written.error;
    }
    // The last reference: kept for the next picture, or the pixels go here.
    if (job.image) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_spare) m_spare = std::move(job.image);
    }
    job.image = nullptr;
    return why;
}

void PictureWriter::work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty()) return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        m_changed.notify_all(); // a place in the queue is free
        const std::string why = run(job);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!why.empty()) m_failures.push_back(job.path + ": " + why);
            m_paths.erase(m_paths.find(job.path));
        }
        m_changed.notify_all();
    }
}

} // namespace engine
