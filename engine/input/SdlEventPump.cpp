/*
 * Keeps a list of listeners and passes each queued SDL event to them in the order they were added.
 */
#include "engine/input/SdlEventPump.h"

#include <SDL2/SDL.h>

#include <utility>
#include <vector>

namespace engine {

namespace {
std::vector<std::pair<int, SdlEventPump::Listener>>& Listeners() {
    static std::vector<std::pair<int, SdlEventPump::Listener>> l;
    return l;
}
// Starts at 1, so callers can use 0 for "not registered", as LiveInput does.
int g_nextId = 1;
}  // namespace

int SdlEventPump::AddListener(Listener listener) {
    Listeners().push_back({g_nextId, std::move(listener)});
    return g_nextId++;
}

void SdlEventPump::RemoveListener(int id) {
    std::erase_if(Listeners(), [id](const auto& p) { return p.first == id; });
}

int SdlEventPump::Poll() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return 0;
    SDL_Event e;
    int n = 0;
    while (SDL_PollEvent(&e)) {
        ++n;
        // A listener removed during an event may still receive that event; one added gets the
        // next.
        auto copy = Listeners();  // a listener may add or remove listeners
        for (auto& [id, l] : copy) l(e);
    }
    return n;
}

}  // namespace engine
