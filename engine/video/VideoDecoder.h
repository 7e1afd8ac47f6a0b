#pragma once
// Decodes the picture track of a local video file on a worker thread into RGBA
// frames (rows bottom-up, as textures store them), a few frames ahead of the
// player. Sound is not decoded: promotion clips play muted. Only local files
// are opened (no network protocols), and pictures larger than kMaxSide a side
// are refused. Looping seeks back to the start at the end and keeps the frame
// times growing, so the player's clock never runs backwards.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct VideoFrame {
    double time = 0;  // seconds since the start of playback (grows across loops)
    std::vector<std::uint8_t> pixels;
};

class VideoDecoder {
public:
    static constexpr int kMaxSide = 2048;
    static constexpr size_t kFramesAhead = 3;

    explicit VideoDecoder(std::filesystem::path file, bool loop);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    enum class State { Opening, Ready, Failed };
    State state() const { return m_state.load(std::memory_order_acquire); }
    /// Why opening or decoding failed; valid once state() is Failed.
    std::string error() const;
    int width() const { return m_width; }    // valid once Ready
    int height() const { return m_height; }
    double frameRate() const { return m_frameRate; }
    /// Set once a non-looping clip has handed out its last frame.
    bool finished() const { return m_finished.load(); }
    /// Times the clip went back to its start.
    int loops() const { return m_loops.load(); }

    /// The newest decoded frame due at `clock` (older due frames are dropped);
    /// nothing when none is due yet.
    std::optional<VideoFrame> TakeDue(double clock);

private:
    void Run();
    void Fail(std::string why);

    std::filesystem::path m_file;
    bool m_loop;
    std::atomic<State> m_state{State::Opening};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_loops{0};
    int m_width = 0, m_height = 0;
    double m_frameRate = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_roomCv;
    std::deque<VideoFrame> m_frames;
    bool m_endOfStream = false;
    std::string m_error;
    std::thread m_thread;
};

}  // namespace engine
