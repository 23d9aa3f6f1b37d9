#include "engine/render/DecodePool.hpp"

#include <SDL.h>

#include <algorithm>
#include <cassert>

namespace engine
{

DecodePool::DecodePool(int workers)
{
    assert(workers >= 1);
#if GARAGE_THREADS
    if (inlineWorkers()) return;
    for (int i = 0; i < std::max(workers, 1); ++i)
        m_threads.emplace_back([this] { run(); });
#endif
}

int DecodePool::workerCount() const
{
#if GARAGE_THREADS
    return int(m_threads.size());
#else
    return 0;
#endif
}

DecodePool::~DecodePool() { stop(); }

std::shared_ptr<DecodePool::Job> DecodePool::submit(const std::string& path)
{
    auto job = std::make_shared<Job>();
    job->m_path = path;
    // Inline workers: it waits in the queue for the calling thread to decode
    // it (wait(), decodeOneQueued()), a picture at a time between frames.
    if (workerCount() == 0) {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_stopping) m_queue.push_back(job);
        return job;
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_stopping) m_queue.push_back(job);
    }
    m_work.notify_one();
    return job;
}

void DecodePool::decode(Job& job) { job.m_image = Image::decodeFile(job.m_path, job.m_error); }

void DecodePool::decodeTaken(std::unique_lock<std::mutex>& hold, Job& job)
{
    // Set before the lock is released, so a second caller in wait() sleeps on m_done instead of
    // decoding the same job again.
    job.m_state = Job::State::Decoding;
    hold.unlock();
    decode(job);
    hold.lock();
    job.m_state = Job::State::Done;
    m_done.notify_all();
}

void DecodePool::wait(Job& job)
{
    std::unique_lock<std::mutex> hold(m_lock);
    if (job.m_state == Job::State::Queued) {
        auto it = std::find_if(m_queue.begin(), m_queue.end(),
                               [&job](const std::shared_ptr<Job>& queued) { return queued.get() == &job; });
        // A job dropped by stop() is in no queue, so finding nothing here is normal.
        if (it != m_queue.end()) m_queue.erase(it);
        decodeTaken(hold, job);
        return;
    }
    m_done.wait(hold, [&job] { return job.m_state == Job::State::Done; });
}

bool DecodePool::isDone(const Job& job) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return job.m_state == Job::State::Done;
}

bool DecodePool::decodeOneQueued()
{
    std::unique_lock<std::mutex> hold(m_lock);
    if (m_queue.empty()) return false;
    std::shared_ptr<Job> job = std::move(m_queue.front());
    m_queue.pop_front();
    decodeTaken(hold, *job);
    hold.unlock();
    job.reset(); // as a worker does: the last reference may go here
    return true;
}

size_t DecodePool::queued() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_queue.size();
}

#if GARAGE_THREADS
void DecodePool::run()
{
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        m_work.wait(hold, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping) {
            // A JPEG's decode went through SDL, whose error text lives in
            // storage of this thread that SDL frees only when told.
            hold.unlock();
            SDL_TLSCleanup();
            return;
        }
        std::shared_ptr<Job> job = std::move(m_queue.front());
        m_queue.pop_front();
        decodeTaken(hold, *job);
        // When the cache forgot the job meanwhile, this was its last
        // reference and the image goes here; otherwise nothing is touched.
        job.reset();
    }
}
#endif

void DecodePool::stop()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_stopping && workerCount() == 0) return;
        m_stopping = true;
        m_queue.clear();
    }
    m_work.notify_all();
#if GARAGE_THREADS
    for (std::thread& thread : m_threads)
        if (thread.joinable()) thread.join();
    m_threads.clear();
#endif
}

} // namespace engine
