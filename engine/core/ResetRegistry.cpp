#include "engine/core/ResetRegistry.h"

#include "engine/core/Debug.h"

#include <utility>

namespace engine {

namespace {
struct Entry {
    std::string name;
    std::function<void()> reset;
};
std::vector<Entry>& Entries() {
    static auto* entries = new std::vector<Entry>();  // used until the process ends
    return *entries;
}
}  // namespace

void ResetRegistry::Add(const std::string& name, std::function<void()> reset) {
    for (const Entry& e : Entries())
        if (e.name == name) return;
    Entries().push_back({name, std::move(reset)});
}

void ResetRegistry::ResetAll() {
    // A reset may add another (a module reset that touches a second module): walk by index.
    for (size_t i = 0; i < Entries().size(); ++i) {
        std::function<void()> reset = Entries()[i].reset;
        try {
            if (reset) reset();
        } catch (const std::exception& e) {
            Debug::LogError("Reset '", Entries()[i].name, "' failed: ", e.what());
        }
    }
}

std::vector<std::string> ResetRegistry::Names() {
    std::vector<std::string> names;
    for (const Entry& e : Entries()) names.push_back(e.name);
    return names;
}

}  // namespace engine
