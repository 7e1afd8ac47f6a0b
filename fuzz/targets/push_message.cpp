// A file in the push inbox, read and delivered by the running game's push
// service to the SDK's listeners.
#include "fuzz/FuzzTarget.h"

#include "platform/push/LocalPushService.h"
#include "platform/remoteconfig/HostedServices.h"

#include <fstream>

SALTMARROW_FUZZ_TARGET(push_message) {
    saltmarrow::fuzz::StartGameOnce();
    auto* push = dynamic_cast<platform::LocalPushService*>(&platform::HostedServices::DefaultInstance().push());
    if (!push) saltmarrow::fuzz::Fail("the game has no local push service");
    std::filesystem::create_directories(push->inbox());
    std::ofstream(push->inbox() / "0000000000000000001-fuzz.json", std::ios::binary | std::ios::trunc) << input;
    push->PollNow();
}
