/*
 * Runs the promotion components against a local web server and steps them frame by frame from the
 * test's thread. SetUp points the game configuration at /games.json; a test then serves its files,
 * calls MakeApplication, and steps until CatalogueSettled before it checks anything. Serving comes
 * first because unknown paths get a 404. The request handler runs on the server's side while the
 * test is stepping, so the file, request and route maps are shared under one mutex. SetUp and
 * TearDown replace process-wide state such as the clock, the app services and the data folder, so
 * a derived fixture that overrides them must call these versions too.
 */
#pragma once
// A cross-promotion application built in code over a fresh data folder, with a
// catalogue server on 127.0.0.1 that counts its requests, a clock the test
// moves, and app services that only record the URLs they are asked to open.
#include "tests/engine/net/TestHttpServer.h"
#include "tests/support/ReadFile.h"
#include "tests/support/TempFolder.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/storage/DataFolder.h"
#include "engine/ui/RectTransform.h"
#include "platform/app/AppServices.h"
#include "platform/crosspromo/PromoHost.h"
#include "sdk/core/GameConfig.h"
#include "sdk/crosspromo/CPApplication.h"
#include "sdk/crosspromo/CPConfirmationWindow.h"
#include "sdk/crosspromo/CPController.h"
#include "sdk/crosspromo/CPModel.h"
#include "sdk/crosspromo/CPView.h"
#include "sdk/crosspromo/CPWidget.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cptest {

using namespace Ostrel::Core::CrossPromotion;
namespace fs = std::filesystem;

/// Records every notification the application delivers.
class RecordingController : public Ostrel::Core::MVC::Controller<> {
public:
    // Names are copied in order of arrival, since a string_view need not stay valid after the
    // call.
    std::vector<std::string> heard;
    void OnNotification(std::string_view name, engine::Object*, const Ostrel::Core::MVC::NotificationData&) override {
        heard.emplace_back(name);
    }
    // Counts exact matches since the recorder was created; tests interested in one step take the
    // difference of two counts.
    int Count(const std::string& name) const { return static_cast<int>(std::count(heard.begin(), heard.end(), name)); }
};

using testsupport::ReadFile;

inline std::string PngBytes(int width, int height) {
    engine::Picture p;
    p.width = width;
    p.height = height;
    // Four bytes per pixel, so 64 x 64 needs 16384. The cast comes first so that the product is
    // computed in size_t and not in int.
    p.pixels.assign(static_cast<size_t>(width) * height * 4, 200);
    return p.EncodePng();
}

/// One catalogue game as JSON.
inline nlohmann::json GameJson(const std::string& name, const std::string& bundle) {
    // The icon's name follows from the game's, so A gets A.png, the same name ServeIcons later
    // reads to build /icons/A.png.
    return {{"Name", name}, {"PlayStoreBundle", bundle}, {"IconName", name + ".png"}, {"Description", name + " text"}};
}

class CrossPromoTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::ResetRuntime();
        // Game time moves by a fixed 1/60 second per frame, independent of how long a frame really
        // takes, so refresh periods can be tested by counting ticks.
        engine::Time::SetClockMode(engine::Time::ClockMode::Virtual, 1.0f / 60.0f);
        engine::DataFolder::SetDataDir(dir);
        auto services = std::make_unique<platform::DesktopAppServices>();
        services->SetHeadless(true);
        // The raw pointer has to be taken before the move, which leaves services empty. Ownership
        // passes to platform::App, so appServices must not be used after TearDown clears it.
        appServices = services.get();
        platform::App::SetServices(std::move(services));
        platform::PromoHost::SetInstance(nullptr);
        now = std::chrono::system_clock::now();
        // Reads now through this, so a test moves the clock by assigning the member. TearDown must
        // put another clock in place, or the function would refer to a destroyed fixture.
        CPModel::clock() = [this] { return now; };

        server.server().Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex);
            // Counted before the lookup, so requests that end in a 404 are included.
            ++requests[req.path];
            if (auto route = routes.find(req.path); route != routes.end()) {
                // The handler is copied and the mutex released before it runs: std::mutex is not
                // recursive, so a route that called Serve or Requests would otherwise deadlock. A
                // route also takes precedence over a file with the same path.
                auto handler = route->second;
                lock.unlock();
                return handler(req, res);
            }
            auto it = files.find(req.path);
            if (it == files.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        server.Start();
        Ostrel::Core::GameConfig config;
        config.aws_cp_url = server.url("/games.json");
        Ostrel::Core::GameConfig::SetInstance(config);
    }
    void TearDown() override {
        // The server goes first, so that no request handler is using the maps while the rest is
        // dismantled. It is declared before them and would therefore be destroyed after them. The
        // runtime is reset next, while the app services and configuration are still in place for
        // components on their way out.
        server.Stop();
        engine::FrameLoop::ResetRuntime();
        CPModel::clock() = [] { return std::chrono::system_clock::now(); };
        platform::App::SetServices(nullptr);
        Ostrel::Core::GameConfig::ResetInstance();
        engine::DataFolder::SetDataDir({});
    }

    void Serve(const std::string& path, std::string body) {
        std::lock_guard lock(mutex);
        files[path] = std::move(body);
    }
    int Requests(const std::string& path) {
        std::lock_guard lock(mutex);
        // operator[] adds a zero for a path not yet requested, so asking early gives 0.
        return requests[path];
    }
    /// A catalogue in which this game (com.ostrel.saltmarrow) promotes `promoted`.
    nlohmann::json Catalogue(const std::vector<nlohmann::json>& promoted, bool showDirectly = false,
                             float refresh = 180.0f) {
        nlohmann::json self = GameJson("Saltmarrow", "com.ostrel.saltmarrow");
        self["ShowDirectlyFromWidgetAndroid"] = showDirectly;
        self["WidgetRefreshRate"] = refresh;
        self["AdvertisedGamesAndroid"] = nlohmann::json::array();
        nlohmann::json games = nlohmann::json::array({self});
        for (const auto& g : promoted) {
            // games already holds its own copy of self, so the advertisement must be added to
            // games[0]; changing self here would have no effect. The name links this entry to the
            // full record appended below.
            games[0]["AdvertisedGamesAndroid"].push_back({{"format", 0}, {"gameName", g["Name"]}});
            games.push_back(g);
        }
        return {{"HostingUrl", server.url("/")}, {"IconsPath", "icons/"}, {"Games", games}};
    }
    /// Serves every promoted game's icon as a small PNG.
    void ServeIcons(const nlohmann::json& catalogue, int width = 64, int height = 64) {
        for (const auto& g : catalogue["Games"]) Serve("/icons/" + g["IconName"].get<std::string>(), PngBytes(width, height));
    }

    /// The application object with model, view, controller and a recorder; the
    /// scene's tile and window beside it when asked.
    CPApplication* MakeApplication(bool withUi = true) {
        engine::GameObject* root = engine::GameObject::Create("CrossPromotion");
        application = root->AddComponent<CPApplication>();
        model = root->AddComponent<CPModel>();
        view = root->AddComponent<CPView>();
        controller = root->AddComponent<CPController>();
        recorder = root->AddComponent<RecordingController>();
        if (withUi) MakeUi();
        return application;
    }
    void MakeUi() {
        engine::GameObject* holder = engine::GameObject::Create("Widget");
        // The holder stays inactive while it is assembled, so the widget wakes only after its
        // references are set. The window below is built in the same way.
        holder->SetActive(false);
        holder->AddComponent<engine::ui::RectTransform>();
        engine::GameObject* tile = engine::GameObject::Create("Tile", holder->transform());
        tile->AddComponent<engine::ui::RectTransform>();
        auto* button = tile->AddComponent<engine::ui::Button>();
        engine::GameObject* picture = engine::GameObject::Create("Picture", tile->transform());
        auto* pictureRect = picture->AddComponent<engine::ui::RectTransform>();
        pictureRect->sizeDelta = {110, 110};
        auto* raw = picture->AddComponent<engine::ui::RawImage>();
        auto* player = picture->AddComponent<engine::VideoPlayer>();
        engine::GameObject* caption = engine::GameObject::Create("Caption", tile->transform());
        widget = holder->AddComponent<CPWidget>();
        widget->widget = engine::Ref<engine::GameObject>(tile);
        widget->image = engine::Ref<engine::ui::RawImage>(raw);
        widget->button = engine::Ref<engine::ui::Button>(button);
        widget->advertisngLabel = engine::Ref<engine::GameObject>(caption);
        widget->videoPlayer = engine::Ref<engine::VideoPlayer>(player);

        engine::GameObject* windowObject = engine::GameObject::Create("Window");
        windowObject->SetActive(false);
        windowObject->AddComponent<engine::ui::RectTransform>();
        window = windowObject->AddComponent<CPConfirmationWindow>();
        auto text = [&](const char* name) {
            engine::GameObject* o = engine::GameObject::Create(name, windowObject->transform());
            o->AddComponent<engine::ui::RectTransform>();
            return engine::Ref<engine::ui::Text>(o->AddComponent<engine::ui::Text>());
        };
        window->window = engine::Ref<engine::GameObject>(windowObject);
        window->title = text("Title");
        window->description = text("Description");
        window->okButtonLabel = text("OkLabel");
        window->cancelButtonLabel = text("CancelLabel");
        engine::GameObject* icon = engine::GameObject::Create("Icon", windowObject->transform());
        iconRect = icon->AddComponent<engine::ui::RectTransform>();
        // Only the height of 150 lasts once a picture is fitted; the width of 100 is replaced, for
        // example by 300 for a 200 x 100 picture.
        iconRect->sizeDelta = {100, 150};
        window->icon = engine::Ref<engine::ui::RawImage>(icon->AddComponent<engine::ui::RawImage>());
        window->videoPlayer = engine::Ref<engine::VideoPlayer>(icon->AddComponent<engine::VideoPlayer>());
        engine::GameObject* ok = engine::GameObject::Create("Ok", windowObject->transform());
        window->okButton = engine::Ref<engine::ui::Button>(ok->AddComponent<engine::ui::Button>());
        engine::GameObject* cancel = engine::GameObject::Create("Cancel", windowObject->transform());
        window->cancelButton = engine::Ref<engine::ui::Button>(cancel->AddComponent<engine::ui::Button>());
        // Woken as a scene would wake them: the window hides itself, the widget comes up.
        windowObject->SetActive(true);
        holder->SetActive(true);
    }

    /// Frames (with a little real time for the network thread) until `done`.
    template <typename F>
    bool StepUntil(F done, int frames = 600) {
        // The condition is tested before each tick, so one that already holds costs no frame, and
        // once more after the last. The default 600 frames are 10 seconds of game time but only a
        // little over a second of real waiting.
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            engine::FrameLoop::Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    bool CatalogueSettled() {
        // A failed catalogue counts as settled too, so that failure tests need not run into the
        // frame limit. Tests that need a game must check for it separately.
        return StepUntil([&] {
            return model->catalogue() == CPModel::CatalogueState::Failed ||
                   (model->catalogue() == CPModel::CatalogueState::Ready && model->assetLoadsInFlight() == 0);
        });
    }
    // Needs the UI from MakeApplication(true), since widget itself is dereferenced. activeSelf
    // looks at the tile's own flag, not at its parents.
    bool TileShown() const { return widget->widget && widget->widget->activeSelf(); }
    std::string Current() const { return model->currentGameName(); }

    testsupport::TempFolder folder{"saltmarrow-cp"};
    // Initialised from folder, so it must stay declared after it.
    const fs::path dir = folder.path();
    std::chrono::system_clock::time_point now;
    platform::DesktopAppServices* appServices = nullptr;
    TestHttpServer server;
    // Guards files, requests and routes; a test that changes routes while the server is running
    // has to lock it itself.
    std::mutex mutex;
    std::map<std::string, std::string> files;
    std::map<std::string, int> requests;
    /// Paths answered by code instead of a file.
    std::map<std::string, std::function<void(const httplib::Request&, httplib::Response&)>> routes;

    // These point to components owned by the runtime. After FrameLoop::ResetRuntime they must not
    // be used until MakeApplication has set them again.
    CPApplication* application = nullptr;
    CPModel* model = nullptr;
    CPView* view = nullptr;
    CPController* controller = nullptr;
    RecordingController* recorder = nullptr;
    CPWidget* widget = nullptr;
    CPConfirmationWindow* window = nullptr;
    engine::ui::RectTransform* iconRect = nullptr;
};

}  // namespace cptest
