#pragma once
// Decodes picture files on a few worker threads for the texture cache.
// A job carries a resolved path in and an image or the error line out; the
// workers touch nothing else (no log, no cache, no renderer, no FileUtils),
// so whatever a decode has to say is said later, by the thread that takes
// the result. Jobs are decoded in the order they were submitted. With inline
// workers (engine/base/Workers.hpp) no thread starts: the jobs wait in the
// queue until the calling thread decodes them (wait(), decodeOneQueued()).
#include "engine/base/Ref.hpp"
#include "engine/base/Workers.hpp"
#include "engine/render/Image.hpp"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#if GARAGE_THREADS
#include <thread>
#endif
#include <vector>

namespace engine
{

class DecodePool
{
  public:
    class Job
    {
      public:
        const std::string& path() const { return m_path; }
        // Valid once DecodePool::wait() returned: the picture, or null and
        // the line Image::createFromFile would have logged.
        const RefPtr<Image>& image() const { return m_image; }
        const std::string& error() const { return m_error; }

      private:
        friend class DecodePool;
        enum class State { Queued, Decoding, Done };
        std::string m_path;
        State m_state = State::Queued; // under the pool's lock
        // Written only by the one thread that decodes, before it marks the
        // job done under the lock; read only after seeing it done.
        RefPtr<Image> m_image;
        std::string m_error;
    };

    // Starts `workers` threads (at least one); none with inline workers.
    explicit DecodePool(int workers);
    // stop()
    ~DecodePool();
    DecodePool(const DecodePool&) = delete;
    DecodePool& operator=(const DecodePool&) = delete;

    // Queues the file for decoding.
    std::shared_ptr<Job> submit(const std::string& path);
    // Returns when the job is decoded. A job no worker has taken yet (still
    // queued, or dropped by stop()) is decoded on the calling thread at once
    // rather than waited for behind the others.
    void wait(Job& job);
    bool isDone(const Job& job) const;
    // Decodes the next queued job on the calling thread (one more decoder
    // while it would otherwise wait); false when none is queued.
    bool decodeOneQueued();
    // Drops the queued jobs (they decode in wait() when asked for), lets the
    // ones in flight finish and joins the threads. Safe to call twice.
    void stop();
    int workerCount() const;
    // Jobs still queued, not yet taken by a worker.
    size_t queued() const;

  private:
    void run();
    static void decode(Job& job);
    // Decodes a job taken off the queue: the lock is let go for the decode
    // and held again when the job is marked done (and waiters woken).
    void decodeTaken(std::unique_lock<std::mutex>& hold, Job& job);
    mutable std::mutex m_lock;
    std::condition_variable m_work; // a job was queued, or stop
    std::condition_variable m_done; // a job was decoded
    std::deque<std::shared_ptr<Job>> m_queue;
    bool m_stopping = false;
#if GARAGE_THREADS
    std::vector<std::thread> m_threads;
#endif
};

} // namespace engine
