#pragma once
// Plays the picture track of a local video file into a texture (which a RawImage,
// a sprite or a material shows), decoded on a worker thread a few frames ahead.
// Playback follows unscaled time, so a paused game (time scale 0) keeps its
// promotion clips moving, and stops while the application is in the background.
// Clips play muted. `prepareCompleted` is heard once the size is known;
// `errorReceived` when the file cannot be opened or decoded.
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/render/Texture2D.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

template <typename T> class TypeBuilder;
class TypeRegistry;
class VideoDecoder;

class VideoPlayer : public Component {
public:
    /// Path of a local video file.
    std::string url;
    bool playOnAwake = false;
    bool isLooping = true;
    /// Where frames go. Made at the clip's size when empty; resized to it otherwise.
    std::shared_ptr<Texture2D> targetTexture;

    Delegate<VideoPlayer*> prepareCompleted;
    Delegate<VideoPlayer*, const std::string&> errorReceived;
    Delegate<VideoPlayer*> loopPointReached;

    VideoPlayer();
    ~VideoPlayer() override;

    /// Opens the file in the background; prepareCompleted follows.
    void Prepare();
    /// Prepares if needed and plays from where it is (the start after Stop).
    void Play();
    void Pause();
    /// Stops and lets the file go; the texture keeps the last picture.
    void Stop();

    bool isPrepared() const { return m_prepared; }
    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return !m_playing && m_decoder != nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    /// Pictures shown since Play (counts on across loops).
    int64_t frame() const { return m_frame; }
    double time() const { return m_clock; }
    int loopCount() const { return m_loops; }
    /// The last error text; empty when none.
    const std::string& lastError() const { return m_error; }
    /// FNV-1a of the texture's pixels (0 without a texture): tests and tools see pictures change.
    uint64_t frameHash() const;
    std::string frameHashText() const { return std::to_string(frameHash()); }
    std::string lastErrorText() const { return m_error; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    static void Reflect(TypeBuilder<VideoPlayer>& t);

private:
    void Open();
    void Release();

    std::unique_ptr<VideoDecoder> m_decoder;
    std::string m_openedUrl;
    bool m_prepared = false;
    bool m_playing = false;
    bool m_appPaused = false;
    int m_width = 0, m_height = 0;
    int64_t m_frame = 0;
    int m_loops = 0;
    double m_clock = 0;
    std::string m_error;
};

void RegisterVideoTypes(TypeRegistry& registry);

}  // namespace engine
