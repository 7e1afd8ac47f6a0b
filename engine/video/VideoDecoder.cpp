/*
 * Turns a video file into timed RGBA pictures with FFmpeg. The constructor starts a worker thread
 * on Run, which opens the file, publishes size and frame rate, sets Ready and then decodes into a
 * queue, waiting whenever it holds kFramesAhead pictures. The owner polls state() and calls
 * TakeDue, which removes due pictures and so makes room for more. The mutex guards the queue, the
 * end flag and the error text. Size and rate are plain fields written before Ready is stored, so
 * they may be read only after state() has returned Ready.
 */
#include "engine/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <mutex>

namespace engine {

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Owners of the FFmpeg objects of one decoding run.
struct Demuxer {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scale = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // Run returns early from many places, and this destructor cleans up after each of them. The
    // FFmpeg free functions accept null, so it does not matter how far the setup came.
    ~Demuxer() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        sws_freeContext(scale);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

}  // namespace

VideoDecoder::VideoDecoder(std::filesystem::path file, bool loop) : m_file(std::move(file)), m_loop(loop) {
    // Problems are reported through error(); the library's own console lines would only repeat them.
    static std::once_flag quiet;
    // The log level is global to the library, so setting it once per process is enough.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    // Started in the constructor's body, when all members exist, because Run uses them at once.
    m_thread = std::thread([this] { Run(); });
}

VideoDecoder::~VideoDecoder() {
    m_stop = true;
    m_roomCv.notify_all();
    // Run works on this object's members, so they must outlive the thread.
    if (m_thread.joinable()) m_thread.join();
}

std::string VideoDecoder::error() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

// Called on the worker. The text is stored before the state, so a reader that sees Failed also
// finds the reason.
void VideoDecoder::Fail(std::string why) {
    {
        std::lock_guard lock(m_mutex);
        m_error = std::move(why);
    }
    m_state.store(State::Failed, std::memory_order_release);
}

// With pictures at 0.00, 0.04 and 0.08 and a clock of 0.05, the first two leave the queue and the
// one at 0.04 is returned.
std::optional<VideoFrame> VideoDecoder::TakeDue(double clock) {
    std::optional<VideoFrame> due;
    {
        std::lock_guard lock(m_mutex);
        while (!m_frames.empty() && m_frames.front().time <= clock) {
            due = std::move(m_frames.front());
            m_frames.pop_front();
        }
        // An empty queue alone may only mean that the worker is behind, so the end of the stream
        // is required too.
        if (m_frames.empty() && m_endOfStream) m_finished = true;
    }
    if (due) m_roomCv.notify_one();
    return due;
}

void VideoDecoder::Run() {
    Demuxer d;
    AVDictionary* options = nullptr;
    // A local file only: a clip must never make the player open a network address.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int rc = avformat_open_input(&d.format, m_file.string().c_str(), nullptr, &options);
    // The open call leaves unused entries in options, so they are freed whether it succeeded or
    // not.
    av_dict_free(&options);
    if (rc < 0) return Fail("Cannot open video '" + m_file.string() + "': " + AvError(rc));
    if ((rc = avformat_find_stream_info(d.format, nullptr)) < 0) return Fail("Cannot read video: " + AvError(rc));
    const AVCodec* decoder = nullptr;
    const int streamIndex = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (streamIndex < 0 || !decoder) return Fail("No picture track in '" + m_file.string() + "'");
    AVStream* stream = d.format->streams[streamIndex];
    d.codec = avcodec_alloc_context3(decoder);
    if (!d.codec || avcodec_parameters_to_context(d.codec, stream->codecpar) < 0)
        return Fail("Cannot set up the video decoder");
    d.codec->thread_count = 1;
    if ((rc = avcodec_open2(d.codec, decoder, nullptr)) < 0) return Fail("Cannot open the video decoder: " + AvError(rc));
    const int w = d.codec->width, h = d.codec->height;
    if (w <= 0 || h <= 0) return Fail("Video has no picture size");
    // Bounds the memory used: at 2048 x 2048 one RGBA picture takes 16 MiB, and up to three are
    // queued while another is being converted.
    if (w > kMaxSide || h > kMaxSide)
        return Fail("Video picture too large: " + std::to_string(w) + "x" + std::to_string(h));
    d.scale = sws_getContext(w, h, d.codec->pix_fmt, w, h, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    if (!d.scale || !d.packet || !d.frame) return Fail("Cannot convert the video's pictures");

    AVRational rate = av_guess_frame_rate(d.format, stream, nullptr);
    // Without a usable rate 25 is assumed, which keeps frameTime finite at 0.04 s.
    m_frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
    const double frameTime = 1.0 / m_frameRate;
    const double timeBase = av_q2d(stream->time_base);
    m_width = w;
    m_height = h;
    // Must follow the writes of size and rate, since this store is what makes them visible to the
    // other thread.
    m_state.store(State::Ready, std::memory_order_release);

    double loopOffset = 0;    // time the earlier loops took
    // One frame before zero, so that a first picture at time 0 passes the check for repeated
    // stamps.
    double lastTime = -frameTime;
    int64_t firstPts = AV_NOPTS_VALUE;
    int framesThisLoop = 0;
    bool draining = false;

    // Stamps, converts and queues one picture, blocking while the queue is full. Returns false
    // when the decoder is being stopped.
    auto emit = [&](AVFrame* f) -> bool {
        int64_t pts = f->best_effort_timestamp;
        if (firstPts == AV_NOPTS_VALUE && pts != AV_NOPTS_VALUE) firstPts = pts;
        // Time counts from the loop's first stamp, so a clip whose stamps begin at 9000 still
        // starts at 0. A picture without a stamp is placed by its index: the third one at 25 fps
        // lands at 0.08 s.
        double t = pts != AV_NOPTS_VALUE ? (pts - firstPts) * timeBase : framesThisLoop * frameTime;
        t += loopOffset;
        if (t <= lastTime) t = lastTime + frameTime;  // broken or repeated stamps: keep the clock moving
        lastTime = t;
        ++framesThisLoop;
        VideoFrame out;
        out.time = t;
        out.pixels.resize(static_cast<size_t>(w) * h * 4);
        // Rows bottom-up: start at the last row and step backwards.
        uint8_t* dst[1] = {out.pixels.data() + static_cast<size_t>(h - 1) * w * 4};
        // The negative stride makes the scaler write upwards. For a 2 x 3 picture the rows start
        // at bytes 16, 8 and 0.
        int dstStride[1] = {-w * 4};
        sws_scale(d.scale, f->data, f->linesize, 0, h, dst, dstStride);
        // Locked only after the conversion, so TakeDue never waits for the scaler.
        std::unique_lock lock(m_mutex);
        m_roomCv.wait(lock, [&] { return m_stop || m_frames.size() < kFramesAhead; });
        if (m_stop) return false;
        m_frames.push_back(std::move(out));
        return true;
    };

    while (!m_stop) {
        if (!draining) {
            rc = av_read_frame(d.format, d.packet);
            if (rc == AVERROR_EOF) {
                draining = true;
                // A null packet starts draining: the decoder hands out the pictures it still holds
                // and then reports AVERROR_EOF.
                avcodec_send_packet(d.codec, nullptr);
            } else if (rc < 0) {
                return Fail("Video read error: " + AvError(rc));
            } else {
                if (d.packet->stream_index == streamIndex) {
                    rc = avcodec_send_packet(d.codec, d.packet);
                    // Invalid data is tolerated, so a damaged packet costs its own pictures and
                    // not the whole clip.
                    if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_INVALIDDATA) {
                        av_packet_unref(d.packet);
                        return Fail("Video decode error: " + AvError(rc));
                    }
                }
                av_packet_unref(d.packet);
            }
        }
        // A packet can yield no picture, one or several, so this receives until the decoder wants
        // more input or is drained.
        while (!m_stop) {
            rc = avcodec_receive_frame(d.codec, d.frame);
            if (rc == AVERROR(EAGAIN)) break;
            if (rc == AVERROR_EOF) break;
            if (rc < 0) return Fail("Video decode error: " + AvError(rc));
            const bool kept = emit(d.frame);
            av_frame_unref(d.frame);
            if (!kept) return;
        }
        if (draining && rc == AVERROR_EOF) {
            if (framesThisLoop == 0) return Fail("Video has no decodable pictures");
            if (!m_loop) {
                // The worker ends here, but pictures still queued are handed out by later TakeDue
                // calls.
                std::lock_guard lock(m_mutex);
                m_endOfStream = true;
                return;
            }
            // Back to the start: the next loop begins one frame after the last picture.
            loopOffset = lastTime + frameTime;
            // Each loop measures from its own first stamp. A 2 s clip at 25 fps has its last
            // picture at 1.96, so the next loop starts at 2.00.
            firstPts = AV_NOPTS_VALUE;
            framesThisLoop = 0;
            ++m_loops;
            if ((rc = av_seek_frame(d.format, streamIndex, 0, AVSEEK_FLAG_BACKWARD)) < 0)
                return Fail("Video cannot loop: " + AvError(rc));
            // A drained decoder takes no new packets until it has been flushed.
            avcodec_flush_buffers(d.codec);
            draining = false;
        }
    }
}

}  // namespace engine
