#pragma once
// PNG files written on worker threads: the caller hands over a picture and goes
// on while it is encoded (engine/render/PngEncoder) and written through the
// checked write. finish() waits for every file handed over so far and tells
// which failed; the destructor finishes too, so nothing is left half done.
// Two pictures for the same path are written in the order they came. With
// inline workers (engine/base/Workers.hpp) each picture is written in write().
//
//   PictureWriter writer;
//   writer.write(renderer.readScreen(), "out/a.png", false);   // returns at once
//   std::vector<std::string> failures = writer.finish();        // "out/a.png: why"
#include "engine/base/Ref.hpp"
#include "engine/base/Workers.hpp"
#include "engine/platform/FileUtils.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#if GARAGE_THREADS
#include <thread>
#endif
#include <vector>

namespace engine
{

class Image;

class PictureWriter
{
  public:
    // `threads` 0: one less than the cores, from one to four.
    explicit PictureWriter(unsigned threads = 0);
    ~PictureWriter();
    PictureWriter(const PictureWriter&) = delete;
    PictureWriter& operator=(const PictureWriter&) = delete;

    // Takes the picture over and writes it to `path`. The worker must be the
    // only holder of what it turns and lets go, so a picture somebody else
    // still holds is copied here first (the holder's is never touched).
    // Waits only while many pictures are already waiting, or while a picture for
    // the same path is still being written.
    // `bottomUp`: the picture's rows come bottom first (a GL read-back) and
    // are turned on the worker.
    void write(RefPtr<Image> image, std::string path, bool withAlpha, bool bottomUp = false);
    // Waits until everything handed over is on disk (or failed); the failures
    // since the last finish(), each "path: why", logged here on the caller's thread.
    std::vector<std::string> finish();
    // Pictures handed over and not yet written.
    size_t pending() const;
    // A picture already written, for the caller to fill again instead of
    // making a new one (a read-back each frame reuses the pixels, which stay
    // in memory); null when none is free. Its pixels are the old picture's.
    RefPtr<Image> takeSpare();

  private:
    struct Job {
        RefPtr<Image> image; // its only reference
        std::string path;
        FileUtils::PreparedWrite target; // resolved on the caller's thread
        bool withAlpha;
        bool bottomUp;
    };
    // Turns, encodes and writes the picture; the reason when it failed.
    std::string run(Job& job);
    void work();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_queue;
    std::multiset<std::string> m_paths; // queued or being written
    std::vector<std::string> m_failures;
    RefPtr<Image> m_spare; // the last picture written, kept for takeSpare
    bool m_stopping = false;
#if GARAGE_THREADS
    std::vector<std::thread> m_threads; // none with inline workers
#endif
};

} // namespace engine
