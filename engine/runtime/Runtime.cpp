/*
 * Brings the engine up in dependency order and takes it down in reverse. Start applies the options
 * and project settings, registers the component types, opens graphics, audio and input, installs
 * the systems and automation commands, and last runs the start-up hooks. Shutdown ends the scenes
 * first, then runs the shut-down hooks and uninstalls the services. One process-wide state holds
 * the options, both hook lists and the quit request, which the main loop has to poll.
 */
#include "engine/runtime/Runtime.h"

#include "engine/core/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/ApplicationEvents.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/LiveInput.h"
#include "engine/navigation/RegisterNavigationTypes.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/render/Graphics.h"
#include "engine/runtime/Automation.h"
#include "engine/runtime/NavMeshDebugDraw.h"
#include "engine/runtime/NavigationCommands.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystems.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/SceneFile.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/storage/DataFolder.h"
#include "engine/video/VideoPlayer.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"

#include <vector>

namespace engine {

namespace {
struct RuntimeState {
    bool started = false;
    RuntimeOptions options;
    // Both hook lists are kept after they run, so a Start that follows a Shutdown runs them again.
    std::vector<std::pair<std::string, std::function<void()>>> hooks;
    std::vector<std::pair<std::string, std::function<void()>>> shutdownHooks;
    bool quit = false;
    int exitCode = 0;
};
RuntimeState& S() {
    static RuntimeState s;
    return s;
}

// The transform is reflected through its accessors, so scene files, prefabs and
// the automation interface can read and place it like any component.
struct TransformFields {
    static void Reflect(TypeBuilder<Transform>& t) {
        t.Property<Vector3>("localPosition", [](const Transform& x) { return x.localPosition(); },
                            [](Transform& x, const Vector3& v) { x.SetLocalPosition(v); });
        t.Property<Quaternion>("localRotation", [](const Transform& x) { return x.localRotation(); },
                               [](Transform& x, const Quaternion& q) { x.SetLocalRotation(q); });
        t.Property<Vector3>("localScale", [](const Transform& x) { return x.localScale(); },
                            [](Transform& x, const Vector3& v) { x.SetLocalScale(v); });
        t.Property<Vector3>("position", [](const Transform& x) { return x.position(); },
                            [](Transform& x, const Vector3& v) { x.SetPosition(v); });
        t.Property<Vector3>("eulerAngles", [](const Transform& x) { return x.eulerAngles(); },
                            [](Transform& x, const Vector3& v) { x.SetEulerAngles(v); });
        // Heads a culling group of its own (copies of prefabs do; roots of the scene always are).
        t.Property<bool>("cullingRoot", [](const Transform& x) { return x.isCullingRoot(); },
                         [](Transform& x, const bool& v) { x.SetCullingRoot(v); });
    }
};

// The interface seen from outside: what is written on screen, and clicks on it.
void AddUiCommands() {
    using nlohmann::json;
    // Every text on screen, bottom canvas first, with the centre of where it is drawn.
    auto visibleTexts = [] {
        // An array from the start, so a screen without text answers [] and not null.
        json list = json::array();
        for (ui::Canvas* canvas : ui::Canvas::CanvasesInDrawOrder()) {
            for (const auto& e : canvas->Build()) {
                auto* text = dynamic_cast<ui::Text*>(e.graphic);
                // Elements faded to an alpha of 0.01 or less count as invisible, here and in
                // "widgets".
                if (!text || text->text.empty() || e.alpha <= 0.01f) continue;
                // A text whose lines are all truncated away is listed with no lines.
                list.push_back({{"text", text->text},
                                {"lines", text->layout().lines.size()},
                                {"object", Automation::PathOf(text->gameObject())},
                                {"x", e.screenBounds.center().x},
                                {"y", e.screenBounds.center().y}});
            }
        }
        return list;
    };
    Automation::AddCommand("texts", [visibleTexts](const json&) { return json{{"texts", visibleTexts()}}; });
    // Every drawn graphic that takes pointers (buttons, sticks), with its screen rectangle, so a
    // layout can be checked for pieces covering one another; with "all", every drawn graphic
    // (backdrops and icons too), so what shows on screen can be checked against what it says.
    Automation::AddCommand("widgets", [](const json& r) {
        const bool all = r.value("all", false);
        json list = json::array();
        for (ui::Canvas* canvas : ui::Canvas::CanvasesInDrawOrder())
            for (const auto& e : canvas->Build()) {
                // Without "all" only graphics that take pointers pass; the alpha test applies
                // either way.
                if ((!all && !e.graphic->raycastTarget) || e.alpha <= 0.01f) continue;
                const Rect& b = e.screenBounds;
                list.push_back({{"object", Automation::PathOf(e.graphic->gameObject())},
                                {"x", b.xMin()}, {"y", b.yMin()}, {"width", b.width}, {"height", b.height}});
            }
        return json{{"widgets", list}};
    });

    Automation::AddCommand("click", [visibleTexts](const json& r) {
        // The three ways to aim are tried in the order text, object, coordinates. A "text" or
        // "object" that is not a string is passed over, and the next way is tried.
        ui::PointerEventSystem* events = ui::PointerEventSystem::current();
        if (!events) throw AutomationError("no pointer event system in the scene");
        // By what the player reads: the top-most text with exactly these words, clicked
        // where it is drawn (so whatever covers it takes the click, as for a player).
        if (auto it = r.find("text"); it != r.end() && it->is_string()) {
            json texts = visibleTexts();
            // The list runs from the bottom canvas up, so walking it backwards finds the top-most
            // of several equal texts.
            for (auto t = texts.rbegin(); t != texts.rend(); ++t) {
                if ((*t)["text"] != *it) continue;
                Vector2 at((*t)["x"].get<float>(), (*t)["y"].get<float>());
                // Asked before the click, since the click's handlers may move or remove what lies
                // there. "clicked" tells whether anything was hit, while "object" names the text
                // that was looked for, which may not be what took the click.
                GameObject* hit = events->ObjectAt(at);
                events->Click(at);
                return json{{"clicked", hit != nullptr}, {"object", (*t)["object"]}, {"x", at.x}, {"y", at.y}};
            }
            throw AutomationError("no text '" + it->get<std::string>() + "' on screen");
        }
        if (auto it = r.find("object"); it != r.end() && it->is_string()) {
            GameObject* go = Automation::FindObject(it->get<std::string>());
            if (!go) throw AutomationError("no object '" + it->get<std::string>() + "'");
            // Aimed at the object itself and not at a screen point, so "clicked" is whatever the
            // event system reports.
            return json{{"clicked", events->Click(go)}};
        }
        auto x = r.find("x"), y = r.find("y");
        if (x == r.end() || y == r.end() || !x->is_number() || !y->is_number())
            throw AutomationError("click needs a 'text', an 'object' path or 'x' and 'y'");
        events->Click(Vector2(x->get<float>(), y->get<float>()));
        // Says only that the click was sent; unlike the text form, this one does not look up what
        // lies at the point.
        return json{{"clicked", true}};
    });
}

void RegisterCoreTypes() {
    static bool done = false;
    // Transform is registered once per process, however often the engine types are asked for.
    if (done) return;
    done = true;
    TypeInfo info;
    info.name = "Transform";
    info.type = typeid(Transform);
    info.isComponent = true;  // never made on its own: every object has one
    TypeBuilder<Transform> builder(info);
    // The properties must be added before the info is moved into the registry on the next line.
    TransformFields::Reflect(builder);
    TypeRegistry::Instance().RegisterInfo(std::move(info));
}
}  // namespace

bool Runtime::started() { return S().started; }
const RuntimeOptions& Runtime::options() { return S().options; }

void Runtime::RegisterEngineTypes() {
    RegisterCoreTypes();
    TypeRegistry& r = TypeRegistry::Instance();
    RegisterInputTypes(r);
    RegisterPhysicsTypes(r);
    RegisterNavigationTypes(r);
    RegisterAnimationTypes(r);
    RegisterRenderTypes(r);
    RegisterAudioTypes(r);
    RegisterUiTypes(r);
    RegisterVideoTypes(r);
}

bool Runtime::Start(const RuntimeOptions& options) {
    RuntimeState& s = S();
    // A second Start while running succeeds without doing anything, and its options are ignored.
    if (s.started) return true;
    s.options = options;
    if (!options.dataDir.empty()) DataFolder::SetDataDir(options.dataDir);
    // The asset root has to be settled before the project settings are read, because their path is
    // built from it. Without an override, the folder the database finds by itself becomes only the
    // fallback for Resources.
    if (!options.assetsDir.empty()) {
        AssetDatabase::SetRoot(options.assetsDir);
        Resources::SetAssetsRoot(options.assetsDir);
    } else {
        Resources::SetFallbackAssetsRoot(AssetDatabase::root());
    }
    ProjectSettings::Load(AssetDatabase::root() + "/ProjectSettings.json");
    // This and the fixed time step come from the settings just loaded, as does the voice limit
    // further down.
    SceneManager::SetBuildList(ProjectSettings::buildScenes());
    Time::SetFixedDeltaTime(ProjectSettings::fixedTimestep());
    // Headless runs advance by frameTime each frame whatever the real time, 1/60 s by default;
    // windowed runs follow the real clock.
    Time::SetClockMode(options.headless ? Time::ClockMode::Virtual : Time::ClockMode::Real, options.frameTime);
    SceneFile::InstallSceneLoader();
    RegisterEngineTypes();

    // Presentation: a window with OpenGL, or nothing at all for headless runs.
    GraphicsSettings graphics;
    // Three cases: headless alone gets the Null backend, headless with offscreenRendering gets
    // OpenGL on an offscreen window, and a windowed run gets OpenGL in a visible window, with
    // offscreenRendering ignored.
    graphics.backend = options.headless && !options.offscreenRendering ? GraphicsBackend::Null : GraphicsBackend::OpenGL;
    graphics.window.offscreen = options.headless && options.offscreenRendering;
    graphics.window.width = options.width;
    graphics.window.height = options.height;
    graphics.window.fullscreen = options.fullscreen;
    graphics.window.vsync = options.vsync;
    std::string error;
    // On failure started stays false, so the start-up hooks do not run and a later Shutdown
    // returns at once.
    if (!Graphics::Initialize(graphics, &error)) {
        Debug::LogError("No window: ", error);
        return false;
    }
    // Has an effect only with an offscreen window; a visible one keeps drawing every frame.
    Graphics::SetDrawOnRequest(options.drawOnRequest && graphics.window.offscreen);
    // Must come before the mixer is used on the next line.
    Audio::Initialize(options.headless ? AudioBackend::Null : AudioBackend::Auto);
    Audio::mixer().SetMaxRealVoices(ProjectSettings::maxRealVoices());

    std::string bindings = AssetDatabase::Resolve("Settings/InputBindings.json");
    // A null path stands for "no bindings file found", since Resolve answers an empty string for a
    // missing file.
    InputSystem::Install(bindings.empty() ? nullptr : bindings.c_str(), true);
    Input::SetMouseActsAsTouch(options.touch);
    if (options.touch) Input::SetTouchSupported(true);
    // Headless runs read no live devices and have no window to close, so their input and their
    // quit have to come from elsewhere.
    if (!options.headless) {
        LiveInput::Start(options.touch);
        ApplicationEvents::quitRequested.Add(std::function<void()>([] { Runtime::Quit(0); }));
    }
    PhysicsSystem::Instance().ApplyProjectSettings();
    RenderSystem::Install(!options.headless);
    // A run with a picture can be looked at from outside.
    Automation::AddCommand("screenshot", [](const nlohmann::json& r) {
        auto it = r.find("path");
        if (it == r.end() || !it->is_string() || it->get<std::string>().empty())
            throw AutomationError("request needs a string 'path'");
        // Saving fails when there is no picture, as with the Null backend, and the request then
        // fails with it.
        if (!SaveScreenshot(it->get<std::string>()))
            throw AutomationError("no picture to save (headless runs have none; use --screenshot or a window)");
        return nlohmann::json{{"path", it->get<std::string>()}};
    });
    // What the last frame drew: where a slow picture spends its time (draws, triangles, passes).
    Automation::AddCommand("renderstats", [](const nlohmann::json&) {
        const FrameStats& f = Graphics::stats();
        // Taken once as a copy, so all the resource counts in the answer belong to the same
        // moment.
        const DeviceResources r = Graphics::device().resources();
        return nlohmann::json{{"device", Graphics::device().name()}, {"passes", f.passes},
                              {"drawCalls", f.drawCalls}, {"instances", f.instances},
                              {"triangles", f.triangles}, {"overlayBatches", f.overlayBatches},
                              {"visibleRenderers", SceneRenderer::lastVisibleCount()},
                              // Culling groups: how many there are, and how many no camera could see.
                              {"cullingGroups", RenderRegistry::cullingGroups().size()},
                              {"culledGroups", SceneRenderer::lastCulledGroups()},
                              // What the device holds alive: flat over a long run unless it leaks.
                              {"resources",
                               {{"meshes", r.meshes}, {"textures", r.textures}, {"buffers", r.buffers},
                                {"vertexArrays", r.vertexArrays}, {"glTextures", r.glTextures},
                                {"framebuffers", r.framebuffers}, {"renderbuffers", r.renderbuffers},
                                {"programs", r.programs}, {"syncs", r.syncs}}}};
    });
    AudioSystem::Install();
    // A mixer asset's exposed parameter as the game has set it.
    Automation::AddCommand("mixer", [](const nlohmann::json& r) {
        auto path = r.find("path");
        auto parameter = r.find("parameter");
        if (path == r.end() || !path->is_string() || parameter == r.end() || !parameter->is_string())
            throw AutomationError("request needs string 'path' and 'parameter'");
        const auto mixer = AssetDatabase::Load<AudioMixer>(path->get<std::string>());
        float value = 0;
        // One message covers both a mixer that could not be loaded and a parameter it does not
        // expose.
        if (!mixer || !mixer->GetFloat(parameter->get<std::string>(), value))
            throw AutomationError("no parameter '" + parameter->get<std::string>() + "' on that mixer");
        return nlohmann::json{{"value", value}};
    });
    // The mixer's voices: how many play, how many of them are mixed, and the limit.
    Automation::AddCommand("audio", [](const nlohmann::json& r) {
        SoftwareMixer& m = Audio::mixer();
        // The answer is filled in before any reset, so a request with "resetPeaks" still returns
        // the peaks reached up to now, and the next request shows those since.
        nlohmann::json answer{{"maxRealVoices", m.maxRealVoices()}, {"voices", m.voiceCount()},
                              {"realVoices", m.realVoiceCount()}, {"virtualVoices", m.virtualVoiceCount()},
                              {"peakRealVoices", m.peakRealVoices()}, {"peakVoices", m.peakVoices()}};
        if (auto reset = r.find("resetPeaks"); reset != r.end()) {
            // A value of the wrong kind is refused before anything is reset.
            if (!reset->is_boolean()) throw AutomationError("'resetPeaks' must be true or false");
            if (reset->get<bool>()) m.ResetPeaks();
        }
        return answer;
    });
    ui::UiSystems::Install();
    AddUiCommands();
    AddNavigationCommands();
    NavMeshDebugDraw::Install();
    // Set before the hooks run: a hook that adds another start-up hook then has it run at once.
    // Were it still false, the new one would be appended to the list this loop is walking, which
    // can invalidate its iterators.
    s.started = true;
    for (auto& [name, hook] : s.hooks) {
        // A hook that fails is logged by name and the others still run; Start succeeds all the
        // same.
        try {
            hook();
        } catch (const std::exception& e) {
            Debug::LogError("Start-up hook '", name, "' failed: ", e.what());
        }
    }
    return true;
}

void Runtime::Shutdown() {
    RuntimeState& s = S();
    // Nothing to undo before a successful Start or after an earlier Shutdown.
    if (!s.started) return;
    // Scenes go first: their components may still use the services below.
    FrameLoop::ResetRuntime();
    // Newest first, so a layer added later is closed before the ones it may build on: hooks added
    // as A, B run as B, A. A failing hook does not stop the rest.
    for (auto it = s.shutdownHooks.rbegin(); it != s.shutdownHooks.rend(); ++it) {
        try {
            it->second();
        } catch (const std::exception& e) {
            Debug::LogError("Shut-down hook '", it->first, "' failed: ", e.what());
        }
    }
    // Closed only after the scenes and hooks are done, so both can still store preferences on
    // their way out.
    PlayerPrefs::Close();
    // From here on the order mirrors Start: what was installed last goes first, and audio and
    // graphics, which the systems above them use, close at the end. A service added to Start
    // belongs at the matching place here.
    ui::UiSystems::Uninstall();
    AudioSystem::Uninstall();
    RenderSystem::Uninstall();
    // Headless runs never started it.
    if (LiveInput::isRunning()) LiveInput::Stop();
    InputSystem::Uninstall();
    Audio::Shutdown();
    Graphics::Shutdown();
    s.started = false;
}

void Runtime::AddStartupHook(std::string name, std::function<void()> hook) {
    RuntimeState& s = S();
    if (s.started) {
        // Runs straight in the caller, so an exception reaches the caller and is not logged under
        // the hook's name as it is in Start.
        hook();
        return;
    }
    s.hooks.emplace_back(std::move(name), std::move(hook));
}

void Runtime::AddShutdownHook(std::string name, std::function<void()> hook) {
    // Only stored, whether or not the runtime is up; it runs at the next Shutdown.
    S().shutdownHooks.emplace_back(std::move(name), std::move(hook));
}

void Runtime::Quit(int exitCode) {
    // Only leaves a note for the main loop; nothing stops here. When called more than once, the
    // last exit code counts.
    S().quit = true;
    S().exitCode = exitCode;
}
bool Runtime::quitRequested() { return S().quit; }
int Runtime::exitCode() { return S().exitCode; }

}  // namespace engine
