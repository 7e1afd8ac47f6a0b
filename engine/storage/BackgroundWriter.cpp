/*
 * Queues whole-file writes and carries them out one at a time on a single worker thread, which
 * starts with the first job. Add puts a job on the deque and wakes Run, which takes it off, writes
 * it, calls its callback and then lowers the pending count that Flush waits on. One mutex guards
 * the queue, the count and the stop flag; the disk work and the callbacks run outside it.
 */
#include "engine/storage/BackgroundWriter.h"

#include "engine/core/Debug.h"
#include "engine/storage/Files.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace engine {

namespace {

struct Job {
    std::filesystem::path path;
    std::string contents;
    BackgroundWriter::Done done;
};

class Writer {
public:
    ~Writer() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();  // what was asked is still written
    }

    void Add(Job job) {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
            // Counts queued jobs plus the one in progress: with two added and the first being
            // written, the deque holds 1 and this is 2.
            ++m_pending;
            if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
        }
        m_wake.notify_all();
    }

    void Flush() {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_pending == 0; });
    }

    size_t pending() {
        std::lock_guard lock(m_mutex);
        return m_pending;
    }

private:
    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                // The stop flag alone does not end the thread; it leaves only once the queue is
                // drained too.
                if (m_jobs.empty()) return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            std::string error;
            const bool ok = Files::ReplaceAtomically(job.path, job.contents, &error);
            if (job.done) {
                try {
                    job.done(ok, error);
                } catch (const std::exception& e) {
                    Debug::LogError("Background write of ", job.path.string(), ": its report failed: ", e.what());
                }
            }
            {
                std::lock_guard lock(m_mutex);
                // Lowered after the callback has returned, so Flush waits for callbacks as well
                // and must not be called from inside one.
                --m_pending;
            }
            m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::deque<Job> m_jobs;
    size_t m_pending = 0;
    bool m_stop = false;
    std::thread m_thread;
};

Writer& TheWriter() {
    static Writer writer;
    return writer;
}

}  // namespace

void BackgroundWriter::Write(std::filesystem::path path, std::string contents, Done done) {
    TheWriter().Add({std::move(path), std::move(contents), std::move(done)});
}

void BackgroundWriter::Flush() { TheWriter().Flush(); }

size_t BackgroundWriter::pending() { return TheWriter().pending(); }

}  // namespace engine
