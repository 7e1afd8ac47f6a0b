/*
 * Turns command-line options into one PushMessage and posts it to the local inbox. RunPushCommand
 * fills the message option by option, stopping at the first bad one, and then calls
 * LocalPushService::Post. No receiver has to be running, because the message waits as a file. The
 * exit code is 0 for a posted message or help, 1 for a failed write and 2 for bad usage.
 */
#include "platform/push/PushCommand.h"

#include "engine/core/JsonText.h"
#include "engine/storage/DataFolder.h"
#include "platform/push/LocalPushService.h"

#include <iostream>
#include <string>

namespace platform {
namespace {

void PrintUsage(std::ostream& out) {
    out << "usage: saltmarrow push (--topic NAME | --token TOKEN) [--data KEY=VALUE]... [--title TEXT] [--body TEXT]\n"
           "                       [--data-dir DIR]\n"
           "Posts a push message to the running game through its local inbox\n"
           "(<data folder>/push/inbox). Example: saltmarrow push --topic PUSH_RC --data CONFIG_STATE=STALE\n";
}

int Usage(const std::string& problem) {
    // problem may quote raw argument bytes, so it goes through ValidUtf8 before it is printed.
    std::cerr << "saltmarrow push: " << engine::ValidUtf8(problem) << "\n";
    PrintUsage(std::cerr);
    return 2;
}

// A message is JSON text: what the command line gives must be UTF-8.
bool IsUtf8(const std::string& text) { return engine::ValidUtf8(text) == text; }

}  // namespace

int RunPushCommand(int argc, char** argv) {
    PushMessage message;
    std::string token;
    int i = 1;
    if (i < argc && std::string(argv[i]) == "push") ++i;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i onto the value, so the main loop does not read it as an option. The value is
        // taken as it stands, even when it begins with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            PrintUsage(std::cout);
            return 0;
        } else if (arg == "--topic") {
            if (!value(message.topic)) return Usage("--topic needs a name");
            // Checked here because ParseMessage applies the same rule: the receiver would move
            // such a message to the rejected folder.
            if (!IsValidTopicName(message.topic)) return Usage("invalid topic name \"" + message.topic + "\"");
        } else if (arg == "--token") {
            if (!value(token) || token.empty()) return Usage("--token needs a value");
        } else if (arg == "--data") {
            if (!value(v)) return Usage("--data needs KEY=VALUE");
            // Splits at the first equals sign: A=b=c gives key A and value b=c, and A= gives an
            // empty value. A repeated key keeps its last value.
            const size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0) return Usage("--data wants KEY=VALUE, got \"" + v + "\"");
            if (!IsUtf8(v)) return Usage("--data " + v.substr(0, eq) + " is not UTF-8 text");
            message.data[v.substr(0, eq)] = v.substr(eq + 1);
        } else if (arg == "--title") {
            if (!value(message.notificationTitle)) return Usage("--title needs a text");
            if (!IsUtf8(message.notificationTitle)) return Usage("--title is not UTF-8 text");
        } else if (arg == "--body") {
            if (!value(message.notificationBody)) return Usage("--body needs a text");
            if (!IsUtf8(message.notificationBody)) return Usage("--body is not UTF-8 text");
        } else if (arg == "--data-dir") {
            if (!value(v) || v.empty()) return Usage("--data-dir needs a folder");
            engine::DataFolder::SetDataDir(v);
        } else {
            return Usage("unknown option \"" + arg + "\"");
        }
    }
    if (message.topic.empty() && token.empty()) return Usage("give --topic or --token");

    std::string error;
    // DefaultFolder is read after the loop, so --data-dir works at any position among the options.
    const auto file = LocalPushService::Post(LocalPushService::DefaultFolder(), message, &error, token);
    if (file.empty()) {
        std::cerr << "saltmarrow push: cannot post the message: " << error << "\n";
        return 1;
    }
    std::cout << "Posted message " << file.stem().string() << " to "
              << (message.topic.empty() ? "device " + token : "topic " + message.topic) << " (" << file.string()
              << ")\n";
    return 0;
}

}  // namespace platform
