// A file in the push inbox, read and delivered by the running game's push
// service to the SDK's listeners, whose handlers then run in the next frame.
#include "fuzz/FuzzTarget.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/SceneManager.h"
#include "platform/push/LocalPushService.h"
#include "platform/remoteconfig/HostedServices.h"

#include <fstream>

SALTMARROW_FUZZ_TARGET(push_message) {
    saltmarrow::fuzz::StartGameOnce();
    auto* push = dynamic_cast<platform::LocalPushService*>(&platform::HostedServices::DefaultInstance().push());
    if (!push) saltmarrow::fuzz::Fail("the game has no local push service");
    static const bool listening = [push] {
        // Messages wait in the inbox until someone listens: run the game until the SDK does.
        engine::SceneManager::LoadSceneImmediate(engine::SceneManager::buildList().front());
        for (int frame = 0; frame < 600 && push->messageReceived.size() == 0; ++frame) engine::FrameLoop::Tick();
        if (push->messageReceived.size() == 0) saltmarrow::fuzz::Fail("the SDK never listens for push messages");
        return true;
    }();
    (void)listening;
    std::filesystem::create_directories(push->inbox());
    std::ofstream(push->inbox() / "0000000000000000001-fuzz.json", std::ios::binary | std::ios::trunc) << input;
    push->PollNow();
    engine::FrameLoop::Tick();
}
