// promogen FOLDER: writes the local cross-promotion catalogue's pictures and
// looping clips below FOLDER (icons/, full/, videos/). The catalogue itself
// (FOLDER/games.json) is hand-written data and is not touched.
#include "Art.h"
#include "Drawing.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using promogen::Canvas;
using Drawing = std::function<void(Canvas&, float)>;

namespace {

// Renders the still at t = 0, so it shows the same moment as the first frame of a clip made with
// the same drawing function. The folder is created first because the PNG writer does not make
// missing folders.
bool WritePng(const fs::path& file, int width, int height, const Drawing& draw) {
    Canvas c(width, height);
    draw(c, 0.0f);
    fs::create_directories(file.parent_path());
    if (!stbi_write_png(file.string().c_str(), width, height, 4, c.pixels().data(), width * 4)) {
        std::fprintf(stderr, "promogen: cannot write %s\n", file.string().c_str());
        return false;
    }
    std::printf("%s\n", file.string().c_str());
    return true;
}

// One loop of `frames` pictures at `fps`, MPEG-4 part 2 in an MP4 file.
bool WriteClip(const fs::path& file, int size, int fps, int frames, const Drawing& draw) {
    fs::create_directories(file.parent_path());
    const std::string path = file.string();
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "mp4", path.c_str()) < 0) return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    // Without an MPEG-4 encoder in the FFmpeg build, codec is null and so are stream and ctx. The
    // steps below are then skipped through ok, and control still reaches the shared cleanup.
    AVStream* stream = codec ? avformat_new_stream(format, nullptr) : nullptr;
    AVCodecContext* ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    bool ok = stream && ctx;
    if (ok) {
        ctx->width = size;
        ctx->height = size;
        // One tick is one frame, so the frame index can serve as the timestamp: at 12 fps, pts 6
        // is shown at 0.5 s.
        ctx->time_base = {1, fps};
        ctx->framerate = {fps, 1};
        ctx->pix_fmt = AV_PIX_FMT_YUV420P;
        ctx->gop_size = fps;
        ctx->bit_rate = 300000;
        // MP4 keeps the codec headers in the container instead of the packets. The encoder has to
        // know this before avcodec_open2.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // Bit-exact output, so regenerating gives the same files.
        ctx->flags |= AV_CODEC_FLAG_BITEXACT;
        format->flags |= AVFMT_FLAG_BITEXACT;
        ok = avcodec_open2(ctx, codec, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, ctx) >= 0;
        // This is a request: avformat_write_header may pick another time base, which is why drain
        // rescales the timestamps.
        stream->time_base = ctx->time_base;
    }
    if (ok) ok = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
    if (ok) ok = avformat_write_header(format, nullptr) >= 0;
    // The size stays the same; the conversion is from the canvas's RGBA to the planar YUV the
    // encoder takes.
    SwsContext* sws = sws_getContext(size, size, AV_PIX_FMT_RGBA, size, size, AV_PIX_FMT_YUV420P, SWS_BICUBIC,
                                     nullptr, nullptr, nullptr);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    if (ok) {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = size;
        frame->height = size;
        // The buffer is sized from the format, width and height, so those must be set first.
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    auto drain = [&] {
        // One frame in does not mean one packet out, so this loops until the encoder has nothing
        // ready. If the muxer chose 1/12288 as time base, tick 3 at 12 fps becomes 3072.
        while (avcodec_receive_packet(ctx, packet) >= 0) {
            av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(format, packet);
        }
    };
    for (int i = 0; ok && i < frames; ++i) {
        Canvas c(size, size);
        // Dividing by frames, not frames - 1, stops short of t = 1: the last of 24 frames has t =
        // 23/24, so the loop does not show its start twice.
        draw(c, static_cast<float>(i) / frames);
        // The encoder may still hold a reference to the previous picture; this gives the frame a
        // buffer of its own before it is overwritten.
        av_frame_make_writable(frame);
        const uint8_t* src[1] = {c.pixels().data()};
        int srcStride[1] = {size * 4};
        sws_scale(sws, src, srcStride, 0, size, frame->data, frame->linesize);
        frame->pts = i;
        ok = avcodec_send_frame(ctx, frame) >= 0;
        drain();
    }
    if (ok) {
        // A null frame tells the encoder to flush. The packets it was holding back must be written
        // before the trailer closes the file.
        avcodec_send_frame(ctx, nullptr);
        drain();
        av_write_trailer(format);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(sws);
    avcodec_free_context(&ctx);
    // The file handle hangs on the format context, so it is closed before that context is freed.
    if (format && format->pb) avio_closep(&format->pb);
    avformat_free_context(format);
    if (!ok) std::fprintf(stderr, "promogen: cannot encode %s\n", path.c_str());
    else std::printf("%s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: promogen FOLDER\n");
        return 2;
    }
    const fs::path out = argv[1];
    // The &= does not short-circuit: after one failure the remaining files are still written, and
    // the exit code becomes 1.
    bool ok = true;
    ok &= WritePng(out / "icons" / "lantern_keep.png", 256, 256, promogen::DrawLanternKeep);
    ok &= WritePng(out / "icons" / "tidewater_tycoon.png", 256, 256, promogen::DrawTidewaterTycoon);
    ok &= WritePng(out / "icons" / "reef_runner.png", 256, 256, promogen::DrawReefRunner);
    ok &= WritePng(out / "full" / "lantern_keep.png", 512, 256, promogen::DrawLanternKeep);
    ok &= WriteClip(out / "videos" / "tidewater_tycoon.mp4", 256, 12, 24, promogen::DrawTidewaterTycoon);
    ok &= WriteClip(out / "videos" / "reef_runner.mp4", 256, 12, 36, promogen::DrawReefRunner);
    return ok ? 0 : 1;
}
