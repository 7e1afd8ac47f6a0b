/*
 * Drives a VideoDecoder from the component's callbacks and copies due pictures into targetTexture.
 * Prepare and Play only create the decoder; Update then polls it, reports failure or readiness,
 * advances the clock and uploads at most one picture per call. Whether a decoder exists is the
 * central state: Release drops it, and Update does nothing without one. Listeners run in the
 * middle of Update and may call Stop, so m_decoder has to be tested again after an event.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/video/VideoDecoder.h"

namespace engine {

// Defined here because the unique_ptr member needs the complete VideoDecoder, which the header
// only declares.
VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Awake() {
    if (playOnAwake && !url.empty()) Play();
}

// Releases the earlier decoder first, which waits for its thread to end. Remembering the url lets
// Prepare notice a later change.
void VideoPlayer::Open() {
    Release();
    m_error.clear();
    m_openedUrl = url;
    m_clock = 0;
    m_frame = 0;
    m_loops = 0;
    if (url.empty()) {
        m_error = "No video file given";
        Debug::LogWarning("VideoPlayer '", name(), "': ", m_error);
        errorReceived.Invoke(this, m_error);
        return;
    }
    m_decoder = std::make_unique<VideoDecoder>(url, isLooping);
}

// Leaves the error text, counters and clock readable; the next Open resets them.
void VideoPlayer::Release() {
    m_decoder.reset();
    m_prepared = false;
    m_playing = false;
}

void VideoPlayer::Prepare() {
    // Only a changed url reopens the file. A change of isLooping alone takes effect at the next
    // open.
    if (!m_decoder || m_openedUrl != url) Open();
}

void VideoPlayer::Play() {
    Prepare();
    // There is still no decoder here when the url was empty.
    if (m_decoder) m_playing = true;
}

void VideoPlayer::Pause() { m_playing = false; }

void VideoPlayer::Stop() { Release(); }

void VideoPlayer::OnDisable() { Release(); }
void VideoPlayer::OnDestroy() { Release(); }
void VideoPlayer::OnApplicationPause(bool paused) { m_appPaused = paused; }

void VideoPlayer::Update() {
    if (!m_decoder) return;
    if (m_decoder->state() == VideoDecoder::State::Failed) {
        // Copied first, because Release destroys the decoder that holds the text.
        m_error = m_decoder->error();
        Release();
        Debug::LogWarning("VideoPlayer '", name(), "': ", m_error);
        errorReceived.Invoke(this, m_error);
        return;
    }
    if (m_decoder->state() != VideoDecoder::State::Ready) return;
    if (!m_prepared) {
        m_prepared = true;
        m_width = m_decoder->width();
        m_height = m_decoder->height();
        if (!targetTexture) targetTexture = std::make_shared<Texture2D>(m_width, m_height);
        else if (targetTexture->width() != m_width || targetTexture->height() != m_height)
            targetTexture->Reinitialize(m_width, m_height);
        prepareCompleted.Invoke(this);
        if (!m_decoder) return;  // a listener stopped it
    }
    if (!m_playing || m_appPaused) return;
    // The first picture shows at once; later ones when the clock reaches them.
    if (m_frame > 0) m_clock += Time::unscaledDeltaTime();
    if (auto frame = m_decoder->TakeDue(m_clock)) {
        if (targetTexture && targetTexture->SetPixelData(frame->pixels.data(), frame->pixels.size())) {
            targetTexture->Apply();
            ++m_frame;
        }
    }
    // Several wraps between two updates raise a single event.
    if (m_decoder->loops() != m_loops) {
        m_loops = m_decoder->loops();
        loopPointReached.Invoke(this);
    }
    // A listener of the event above may have released the decoder.
    if (m_decoder && m_decoder->finished()) {
        m_playing = false;
        loopPointReached.Invoke(this);
    }
}

uint64_t VideoPlayer::frameHash() const {
    if (!targetTexture) return 0;
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : targetTexture->data()) h = (h ^ b) * 1099511628211ull;
    return h;
}

void VideoPlayer::Reflect(TypeBuilder<VideoPlayer>& t) {
    t.Field("url", &VideoPlayer::url);
    t.Field("playOnAwake", &VideoPlayer::playOnAwake);
    t.Field("isLooping", &VideoPlayer::isLooping);
    // State the automation interface reads (operations without arguments).
    t.Operation("isPrepared", &VideoPlayer::isPrepared);
    t.Operation("isPlaying", &VideoPlayer::isPlaying);
    t.Operation("width", &VideoPlayer::width);
    t.Operation("height", &VideoPlayer::height);
    t.Operation("frame", &VideoPlayer::frame);
    t.Operation("loopCount", &VideoPlayer::loopCount);
    t.Operation("frameHash", &VideoPlayer::frameHashText);
    t.Operation("lastError", &VideoPlayer::lastErrorText);
    t.Operation("Prepare", &VideoPlayer::Prepare);
    t.Operation("Play", &VideoPlayer::Play);
    t.Operation("Pause", &VideoPlayer::Pause);
    t.Operation("Stop", &VideoPlayer::Stop);
}

void RegisterVideoTypes(TypeRegistry& registry) { registry.RegisterComponent<VideoPlayer>("VideoPlayer"); }

}  // namespace engine
