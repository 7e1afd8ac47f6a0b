#pragma once
// Delayed and repeated calls on components (Invoke, InvokeRepeating), in game time.
#include <functional>
#include <vector>

namespace engine {

class Component;

class Invoker {
public:
    using Key = std::vector<unsigned char>;
    static void Add(Component* owner, Key key, std::function<void()> call, float delay, float rate);
    static void Cancel(const Component* owner, const Key& key);
    static void CancelAll(const Component* owner);
    static bool IsInvoking(const Component* owner, const Key* key);
    /// Runs the calls that are due (the frame loop's Routines stage).
    static void RunDue();
    static void Clear();
};

}  // namespace engine
