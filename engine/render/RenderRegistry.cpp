#include "engine/render/RenderRegistry.h"

#include <algorithm>

namespace engine {

namespace {
template <typename T>
std::vector<T*>& List() {
    static auto* list = new std::vector<T*>();  // outlives scenes torn down at exit
    return *list;
}
template <typename T>
void AddTo(T* p) {
    auto& l = List<T>();
    if (p && std::find(l.begin(), l.end(), p) == l.end()) l.push_back(p);
}
template <typename T>
void RemoveFrom(T* p) {
    auto& l = List<T>();
    // Keep the order (cameras and lights are looked up in creation order).
    l.erase(std::remove(l.begin(), l.end(), p), l.end());
}
}  // namespace

void RenderRegistry::Add(Camera* c) { AddTo(c); }
void RenderRegistry::Remove(Camera* c) { RemoveFrom(c); }
void RenderRegistry::Add(Light* l) { AddTo(l); }
void RenderRegistry::Remove(Light* l) { RemoveFrom(l); }
void RenderRegistry::Add(Renderer* r) { AddTo(r); }
void RenderRegistry::Remove(Renderer* r) { RemoveFrom(r); }
const std::vector<Camera*>& RenderRegistry::cameras() { return List<Camera>(); }
const std::vector<Light*>& RenderRegistry::lights() { return List<Light>(); }
const std::vector<Renderer*>& RenderRegistry::renderers() { return List<Renderer>(); }

}  // namespace engine
