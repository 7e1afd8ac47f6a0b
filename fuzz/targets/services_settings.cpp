// The services settings file (<data folder>/services.json) as read at start.
#include "fuzz/FuzzTarget.h"

#include "platform/remoteconfig/HostedServices.h"

#include <fstream>

SALTMARROW_FUZZ_TARGET(services_settings) {
    saltmarrow::fuzz::StartGameOnce();
    const auto file = saltmarrow::fuzz::DataFolder() / "services.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << input;
    const auto options = platform::HostedServices::Options::Load();
    std::filesystem::path inside;
    for (const auto* path : {&options.remoteConfigFile, &options.analytics.database, &options.pushFolder}) {
        // Inside the data folder D, D/push becomes "push" and passes. A neighbour E/push becomes
        // "../E/push" and is caught by its first element. An empty result means that no relative
        // form exists, for instance between an absolute and a relative path.
        const auto relative = path->lexically_relative(saltmarrow::fuzz::DataFolder());
        if (relative.empty() || *relative.begin() == "..") saltmarrow::fuzz::Fail("a services path left the data folder");
    }
    std::filesystem::remove(file);
}
