/*
 * Reads the local analytics store and prints it to standard output, as text lines or one JSON
 * object per line. Options are parsed first, because the data folder may be redirected and the
 * store's path is looked up after that. The rows then come from AnalyticsStore::ReadAll, which
 * uses its own read-only connection, and are filtered and formatted one by one. The exit code is 0
 * after printing or help, 1 when there is no store file and 2 for a bad command line.
 */
#include "platform/analytics/AnalyticsCommand.h"

#include "platform/analytics/AnalyticsStore.h"
#include "platform/remoteconfig/HostedServices.h"

#include "engine/core/JsonText.h"
#include "engine/storage/DataFolder.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>

namespace platform {

namespace {

void PrintUsage(std::ostream& out) {
    out << "usage: saltmarrow analytics [--event NAME] [--json] [--data-dir DIR]\n"
           "  Prints the events of the analytics store, newest last.\n"
           "  --event NAME  only the events with this name\n"
           "  --json        one JSON object per line (id, name, parameters, time, session, state)\n";
}

int Usage(const std::string& problem) {
    std::cerr << "saltmarrow analytics: " << problem << "\n\n";
    PrintUsage(std::cerr);
    return 2;
}

// Formats milliseconds since the epoch as UTC: 90061007 splits into 90061 s and 7 ms and gives
// 1970-01-02T01:01:01.007Z. A time the calendar functions cannot express is printed as the raw
// count.
std::string TimeText(int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    char date[64];
    if (!gmtime_r(&seconds, &tm) || std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &tm) == 0)
        return std::to_string(ms) + " ms";
    char fraction[16];  // room for any int, so the milliseconds are never cut
    std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(ms % 1000));
    return std::string(date) + fraction;
}

// Takes an int because the state comes straight from a database column, which may hold a number
// outside the enum.
const char* StateName(int state) {
    switch (state) {
    case StoredEvent::Pending: return "pending";
    case StoredEvent::Uploaded: return "uploaded";
    case StoredEvent::Rejected: return "rejected";
    }
    return "unknown";
}

}  // namespace

int RunAnalyticsCommand(int argc, char** argv) {
    std::string event;
    bool asJson = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(std::cout);
            return 0;
        } else if (arg == "--json") {
            asJson = true;
        } else if (arg == "--event") {
            // An empty name is refused here because an empty filter means "print every event"
            // further down.
            if (i + 1 >= argc || !*argv[i + 1]) return Usage("--event needs a name");
            event = argv[++i];
        } else if (arg == "--data-dir") {
            if (i + 1 >= argc || !*argv[i + 1]) return Usage("--data-dir needs a folder");
            engine::DataFolder::SetDataDir(argv[++i]);
        } else {
            return Usage("unknown option \"" + arg + "\"");
        }
    }
    const std::filesystem::path file = HostedServices::Options::Load().analytics.database;
    std::error_code ec;
    // ReadAll returns an empty list for a file it cannot open, so a missing store has to be told
    // apart from an empty one here.
    if (!std::filesystem::exists(file, ec)) {
        std::cerr << "saltmarrow analytics: no analytics store at " << file.string() << "\n";
        return 1;
    }
    for (const StoredEvent& e : AnalyticsStore::ReadAll(file)) {
        if (!event.empty() && e.name != event) continue;
        // In the order they were logged.
        nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
        // Text that does not parse leaves the empty object in place, so the event is still
        // printed.
        if (engine::ParseJson(e.paramsJson)) parameters = nlohmann::ordered_json::parse(e.paramsJson, nullptr, false);
        if (asJson) {
            nlohmann::ordered_json line = {{"id", e.id},          {"name", e.name},          {"parameters", parameters},
                                   {"timeMs", e.timestampMs}, {"session", e.sessionId}, {"state", StateName(e.state)}};
            // Indent -1 keeps the object on one line, and the replace handler substitutes invalid
            // UTF-8 where dump would otherwise throw.
            std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        } else {
            std::cout << TimeText(e.timestampMs) << "  " << e.name;
            if (!parameters.empty())
                std::cout << "  " << parameters.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            std::cout << "\n";
        }
    }
    return 0;
}

}  // namespace platform
