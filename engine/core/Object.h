#pragma once
// Base of everything that lives in a scene: game objects and their components.
#include "engine/core/Ref.h"

#include <string>

namespace engine {

class GameObject;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const std::string& name() const { return m_name; }
    virtual void SetName(std::string name) { m_name = std::move(name); }
    /// Unique for the process; never reused.
    int GetInstanceID() const { return m_instanceId; }
    /// True once Destroy was asked for; the object goes away at the end of the frame.
    bool IsDestroyRequested() const { return m_destroyRequested; }

private:
    friend uint32_t detail::HandleIndexOf(const Object*);
    friend uint32_t detail::HandleGenerationOf(const Object*);
    friend class Lifecycle;

    std::string m_name;
    int m_instanceId;
    uint32_t m_handleIndex = 0;
    uint32_t m_handleGeneration = 0;
    bool m_destroyRequested = false;
};

/// Destroys a game object (with its children) or a component at the end of the
/// frame, or after `delay` seconds of game time.
void Destroy(Object* object, float delay = 0.0f);
/// Forgets the delayed destroys of `root`, of everything below it and of their
/// components (an object going back to its pool is not to be destroyed later).
void CancelDelayedDestroys(GameObject* root);
/// Destroys at once. Only for code outside the frame (tools, tests, teardown).
void DestroyImmediate(Object* object);
/// Keeps a root game object (or a component's object) alive across scene loads.
void DontDestroyOnLoad(Object* object);

}  // namespace engine
