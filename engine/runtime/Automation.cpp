/*
 * Answers JSON requests by looking up the "cmd" member in a table of handlers and merging what the
 * handler returns into the answer. A text line enters at HandleLine, which parses it and passes it
 * to Handle; Handle runs HandleUnobserved and then shows request and answer to the observer, if
 * one is set. Handlers report trouble by throwing, and HandleUnobserved turns the exception into
 * an error answer. The built-in commands are put in the table on first use, before a lookup or an
 * added command. Objects are addressed by paths that PathOf writes and FindObject reads, so the
 * two must count siblings in the same order.
 */
#include "engine/runtime/Automation.h"

#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/ApplicationEvents.h"
#include "engine/input/Cursor.h"
#include "engine/input/ScriptedInput.h"
#include "engine/runtime/Runtime.h"
#include "engine/serialize/JsonMapping.h"
#include "engine/serialize/TypeRegistry.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>

namespace engine {

namespace {
using json = nlohmann::json;

// Built on first call, so commands can be added during static initialisation of other files. The
// map is ordered, which makes CommandNames come out sorted.
std::map<std::string, Automation::Command>& Commands() {
    static std::map<std::string, Automation::Command> commands;
    return commands;
}

// The mutex guards lines, which the log sink appends to and the "log" command empties.
struct LogBuffer {
    std::mutex mutex;
    std::vector<json> lines;
    bool capturing = false;
};
LogBuffer& Log() {
    static auto* b = new LogBuffer();  // never freed: services still log during static destruction
    return *b;
}

// With required false, a member of another type reads as empty, just like an absent one; callers
// then treat the empty string as "not given".
std::string Str(const json& r, const char* key, bool required = true) {
    auto it = r.find(key);
    if (it == r.end() || !it->is_string()) {
        if (required) throw AutomationError(std::string("request needs a string '") + key + "'");
        return {};
    }
    return it->get<std::string>();
}

float Num(const json& r, const char* key, float fallback) {
    auto it = r.find(key);
    if (it == r.end()) return fallback;
    if (!it->is_number()) throw AutomationError(std::string("'") + key + "' must be a number");
    const double value = it->get<double>();
    // Checked as a double before narrowing: 1e39 fits a double but not a float and is refused. The
    // negated comparison also refuses NaN, for which every ordered comparison is false.
    if (!(std::abs(value) <= std::numeric_limits<float>::max()))
        throw AutomationError(std::string("'") + key + "' is out of range");
    return static_cast<float>(value);
}

// Whole numbers are range-checked before any conversion: 1e30 is refused, not cast.
int Int(const json& r, const char* key, int fallback, int lowest, int highest) {
    auto it = r.find(key);
    // The fallback is returned without a range check, so callers must pass one that is valid.
    if (it == r.end()) return fallback;
    if (!it->is_number()) throw AutomationError(std::string("'") + key + "' must be a number");
    const double value = it->get<double>();
    // With the range 0 to 2, 2.0 passes, 1.5 fails the floor test and 3 fails the range test.
    // Testing the range first is what makes the cast below well defined.
    if (!(value >= lowest && value <= highest) || value != std::floor(value))
        throw AutomationError(std::string("'") + key + "' must be a whole number from " + std::to_string(lowest) +
                              " to " + std::to_string(highest));
    return static_cast<int>(value);
}

// Never returns null: a missing object ends the command with an error answer, so handlers use the
// result unchecked.
GameObject* ObjectOf(const json& r) {
    std::string path = Str(r, "object");
    GameObject* go = Automation::FindObject(path);
    if (!go) throw AutomationError("no object '" + path + "'");
    return go;
}

// Compares the registered type name exactly and returns the first match, so a second component of
// the same type on the object cannot be reached this way. Like ObjectOf, it throws rather than
// return null.
Component* ComponentOf(GameObject* go, const std::string& type) {
    for (auto& c : go->components()) {
        const TypeInfo* info = TypeRegistry::Instance().TypeOf(*c);
        if (info && info->name == type) return c.get();
    }
    throw AutomationError("object '" + go->name() + "' has no component '" + type + "'");
}

json Describe(GameObject* go) {
    json comps = json::array();
    for (auto& c : go->components()) {
        const TypeInfo* info = TypeRegistry::Instance().TypeOf(*c);
        // Components without type information keep their place in the list under a placeholder, so
        // the count still matches the object.
        comps.push_back(info ? info->name : std::string("(unregistered)"));
    }
    Vector3 p = go->transform()->position();
    return {{"name", go->name()},       {"path", Automation::PathOf(go)}, {"active", go->activeInHierarchy()},
            {"activeSelf", go->activeSelf()}, {"tag", go->tag()},      {"layer", go->layer()},
            {"position", {p.x, p.y, p.z}},    {"components", comps}};
}

json Tree(GameObject* go, int depth) {
    json node = {{"name", go->name()}, {"active", go->activeSelf()}};
    // Roots are depth 0. A node at depth 32 is still written but its children are not, so at most
    // 33 levels appear, and a cut node looks the same as a leaf: neither has "children".
    if (depth < 32) {
        json kids = json::array();
        for (Transform* c : go->transform()->children()) kids.push_back(Tree(c->gameObject(), depth + 1));
        if (!kids.empty()) node["children"] = kids;
    }
    return node;
}

void InstallBuiltins() {
    auto& c = Commands();
    // A filled table means the work is done. AddCommand relies on calling this first: if its own
    // entry came before, the table would not be empty and the built-in commands would never be
    // installed.
    if (!c.empty()) return;
    c["step"] = [](const json& r) {
        const int frames = Int(r, "frames", 1, 0, 1000000);
        FrameLoop::Step(frames);
        return json{{"frame", Time::frameCount()}, {"time", Time::timeAsDouble()}};
    };
    c["timings"] = [](const json&) {
        json stages = json::object();
        for (const StageTiming& t : FrameLoop::lastTimings()) stages[ToString(t.stage)] = t.milliseconds;
        return json{{"frame", Time::frameCount()}, {"milliseconds", stages}};
    };
    c["time"] = [](const json&) {
        return json{{"frame", Time::frameCount()}, {"time", Time::timeAsDouble()}, {"unscaledTime", Time::unscaledTimeAsDouble()},
                    {"timeScale", Time::timeScale()}};
    };
    c["load"] = [](const json& r) {
        std::string scene = Str(r, "scene");
        // Refused here so that an unknown name gives a clear error and costs no frame.
        if (!SceneManager::HasSource(scene)) throw AutomationError("no scene '" + scene + "'");
        bool additive = r.value("additive", false);
        SceneManager::LoadScene(scene, additive ? LoadSceneMode::Additive : LoadSceneMode::Single);
        FrameLoop::Tick();  // the load happens at the end of this frame
        // Names the scene that is active after the tick, which is not necessarily the one
        // requested.
        return json{{"scene", SceneManager::GetActiveScene()->name()}};
    };
    c["scene"] = [](const json&) {
        json list = json::array();
        for (int i = 0; i < SceneManager::sceneCount(); ++i) list.push_back(SceneManager::GetSceneAt(i)->name());
        return json{{"active", SceneManager::GetActiveScene()->name()}, {"loaded", list}};
    };
    c["hierarchy"] = [](const json&) {
        json scenes = json::array();
        for (int i = 0; i < SceneManager::sceneCount(); ++i) {
            Scene* s = SceneManager::GetSceneAt(i);
            json roots = json::array();
            for (GameObject* root : s->GetRootGameObjects()) roots.push_back(Tree(root, 0));
            scenes.push_back({{"scene", s->name()}, {"roots", roots}});
        }
        return json{{"scenes", scenes}};
    };
    // The name, tag and component filters must all match; one left out or empty does not restrict
    // the search. Inactive objects are included unless "includeInactive" is false.
    c["find"] = [](const json& r) {
        json found = json::array();
        std::string name = Str(r, "name", false), tag = Str(r, "tag", false), path = Str(r, "path", false),
                    component = Str(r, "component", false);
        // A path settles the search alone: the other filters are ignored, and no match is an empty
        // list, not an error.
        if (!path.empty()) {
            if (GameObject* go = Automation::FindObject(path)) found.push_back(Describe(go));
            return json{{"objects", found}};
        }
        for (GameObject* go : AllSceneObjects(r.value("includeInactive", true))) {
            if (!name.empty() && go->name() != name) continue;
            if (!tag.empty() && !go->CompareTag(tag)) continue;
            if (!component.empty()) {
                bool has = false;
                for (auto& comp : go->components())
                    if (auto* info = TypeRegistry::Instance().TypeOf(*comp); info && info->name == component) has = true;
                if (!has) continue;
            }
            found.push_back(Describe(go));
            // Bounds the size of the answer; a result of exactly 500 objects may therefore be
            // incomplete.
            if (found.size() >= 500) break;
        }
        return json{{"objects", found}};
    };
    // Answers at three levels: without "component" the object's summary, without "field" all
    // fields of the component, and with both the single value.
    c["get"] = [](const json& r) {
        GameObject* go = ObjectOf(r);
        std::string type = Str(r, "component", false);
        if (type.empty()) return json{{"object", Describe(go)}};
        Component* comp = ComponentOf(go, type);
        std::string field = Str(r, "field", false);
        if (field.empty()) return json{{"fields", WriteComponentFields(*comp)}};
        std::string error;
        json value = GetField(*comp, field, &error);
        if (!error.empty()) throw AutomationError(error);
        return json{{"value", value}};
    };
    c["set"] = [](const json& r) {
        GameObject* go = ObjectOf(r);
        // Needed before the const operator[] below, whose behaviour is undefined for a missing
        // key.
        if (!r.contains("value")) throw AutomationError("request needs a 'value'");
        std::string type = Str(r, "component", false);
        if (type.empty()) {
            std::string field = Str(r, "field");
            const json& v = r["value"];
            // Each branch tests the field name and the value's type together, so a known field
            // with a wrong type, such as a layer of 2.5, also ends in the error at the bottom.
            if (field == "active" && v.is_boolean()) go->SetActive(v.get<bool>());
            else if (field == "name" && v.is_string()) go->SetName(v.get<std::string>());
            else if (field == "tag" && v.is_string()) go->SetTag(v.get<std::string>());
            else if (field == "layer" && v.is_number_integer()) go->SetLayer(v.get<int>());
            else throw AutomationError("objects have 'active', 'name', 'tag' and 'layer'");
            return json::object();
        }
        Component* comp = ComponentOf(go, type);
        std::string error;
        if (!SetField(*comp, Str(r, "field"), r["value"], &error)) throw AutomationError(error);
        return json::object();
    };
    c["call"] = [](const json& r) {
        GameObject* go = ObjectOf(r);
        Component* comp = ComponentOf(go, Str(r, "component"));
        json result;
        std::string error;
        // An operation without parameters may leave out "args"; it then gets an empty array.
        if (!CallOperation(*comp, Str(r, "operation"), r.value("args", json::array()), &result, &error))
            throw AutomationError(error);
        return json{{"result", result}};
    };
    c["axis"] = [](const json& r) {
        std::string name = Str(r, "name");
        // An explicit null clears the scripted axis, while a request with no "value" at all sets
        // it to 0.
        if (r.contains("value") && r["value"].is_null()) ScriptedInput::ClearAxis(name);
        else ScriptedInput::SetAxis(name, Num(r, "value", 0));
        return json::object();
    };
    c["button"] = [](const json& r) {
        std::string name = Str(r, "name");
        // "down" defaults to true, so a bare request presses; releasing takes "down": false.
        if (r.value("down", true)) ScriptedInput::PressButton(name);
        else ScriptedInput::ReleaseButton(name);
        return json::object();
    };
    c["key"] = [](const json& r) {
        std::string name = Str(r, "name");
        bool ok = r.value("down", true) ? ScriptedInput::PressKey(name) : ScriptedInput::ReleaseKey(name);
        if (!ok) throw AutomationError("unknown key '" + name + "'");
        return json::object();
    };
    c["text"] = [](const json& r) {
        ScriptedInput::TypeText(Str(r, "text"));
        return json::object();
    };
    c["mouse"] = [](const json& r) {
        // "dx"/"dy": relative motion, as a locked cursor reports it; else a position.
        if (r.contains("dx") || r.contains("dy")) ScriptedInput::MoveMouse({Num(r, "dx", 0), Num(r, "dy", 0)});
        else ScriptedInput::SetMousePosition({Num(r, "x", 0), Num(r, "y", 0)});
        // Handled after the motion, so one request can move the pointer and press at the new
        // place.
        if (r.contains("button")) {
            const int b = Int(r, "button", 0, 0, 2);
            if (r.value("down", true)) ScriptedInput::PressMouseButton(b);
            else ScriptedInput::ReleaseMouseButton(b);
        }
        return json::object();
    };
    c["touch"] = [](const json& r) {
        // The finger has its own member; "id" is the request id every answer echoes.
        // Older scripts named the finger with a numeric "id" and no "finger": still read.
        const bool oldForm = !r.contains("finger") && r.contains("id") && r["id"].is_number();
        // {"id": 3} touches with finger 3, {"id": 3, "finger": 1} with finger 1, and {"id": "a"}
        // with finger 0, since a text id is no finger.
        const int id = Int(r, oldForm ? "id" : "finger", 0, 0, 1 << 20);
        std::string phase = Str(r, "phase");
        Vector2 p{Num(r, "x", 0), Num(r, "y", 0)};
        if (phase == "begin") ScriptedInput::BeginTouch(id, p);
        else if (phase == "move") ScriptedInput::MoveTouch(id, p);
        else if (phase == "end") ScriptedInput::EndTouch(id);
        else if (phase == "cancel") ScriptedInput::CancelTouch(id);
        else throw AutomationError("'phase' must be begin, move, end or cancel");
        return json::object();
    };
    c["cursor"] = [](const json&) {
        const char* lock = Cursor::lockState() == CursorLockMode::Locked     ? "Locked"
                           : Cursor::lockState() == CursorLockMode::Confined ? "Confined"
                                                                            : "None";
        return json{{"lockState", lock}, {"visible", Cursor::visible()}};
    };
    c["focus"] = [](const json& r) {
        ApplicationEvents::NotifyFocus(r.value("focused", true));
        return json::object();
    };
    c["release"] = [](const json&) {
        ScriptedInput::ReleaseAll();
        return json::object();
    };
    c["log"] = [](const json&) {
        // Copying and clearing under one lock means that no line logged in between is lost. Each
        // line is handed out once.
        std::lock_guard lock(Log().mutex);
        json lines = json::array();
        for (auto& l : Log().lines) lines.push_back(l);
        Log().lines.clear();
        return json{{"lines", lines}};
    };
    c["quit"] = [](const json& r) {
        Runtime::Quit(Int(r, "code", 0, 0, 255));
        return json::object();
    };
    // Reads the table when called, so commands added later by modules are listed too.
    c["commands"] = [](const json&) { return json{{"commands", Automation::CommandNames()}}; };
}
}  // namespace

void Automation::CaptureLog() {
    LogBuffer& b = Log();
    // A second sink would store every line twice, so repeated calls do nothing.
    if (b.capturing) return;
    b.capturing = true;
    Debug::AddSink([](LogLevel level, std::string_view text) {
        // When the buffer is full new lines are dropped and the oldest 10000 stay, until a "log"
        // request empties it.
        std::lock_guard lock(Log().mutex);
        // Log text may carry any bytes (file names, peers' answers); the answer must be UTF-8.
        if (Log().lines.size() < 10000) Log().lines.push_back({{"level", ToString(level)}, {"text", ValidUtf8(text)}});
    });
}

void Automation::AddCommand(const std::string& name, Command handler) {
    // Must come before the insertion, see InstallBuiltins. It also means a handler added under a
    // built-in name replaces the built-in one.
    InstallBuiltins();
    Commands()[name] = std::move(handler);
}

std::vector<std::string> Automation::CommandNames() {
    InstallBuiltins();
    std::vector<std::string> names;
    for (auto& [n, _] : Commands()) names.push_back(n);
    return names;
}

namespace {
Automation::Observer& TheObserver() {
    static Automation::Observer observer;
    return observer;
}
}  // namespace

// Replaces the previous observer; an empty function, as nullptr gives, turns observing off.
void Automation::SetObserver(Observer observer) { TheObserver() = std::move(observer); }

json Automation::Handle(const json& request) {
    json answer = HandleUnobserved(request);
    // Runs after the command has taken effect, and for failed requests too, so an observer that
    // wants only successes must look at "ok". The check comes after the command, so a command that
    // changes the observer affects its own request.
    if (TheObserver()) TheObserver()(request, answer);
    return answer;
}

json Automation::HandleUnobserved(const json& request) {
    InstallBuiltins();
    json answer;
    // Copied before anything can throw, so that error answers carry the id too.
    if (request.is_object() && request.contains("id")) answer["id"] = request["id"];
    try {
        if (!request.is_object()) throw AutomationError("a request must be a JSON object");
        std::string cmd = Str(request, "cmd");
        auto it = Commands().find(cmd);
        if (it == Commands().end()) throw AutomationError("unknown command '" + cmd + "'");
        json result = it->second(request);
        // Members are merged only after the handler has returned, so an error answer holds no
        // partial result. A result that is not an object is dropped, and "ok" is written last so
        // that a handler's own "ok" cannot stand.
        if (result.is_object())
            for (auto& [k, v] : result.items()) answer[k] = v;
        answer["ok"] = true;
    } catch (const std::exception& e) {
        answer["ok"] = false;
        answer["error"] = ValidUtf8(e.what());
    }
    return answer;
}

std::string Automation::HandleLine(const std::string& line) {
    std::string error;
    auto parsed = ParseJson(line, &error, JsonLimits{1u << 20, 64});
    // Nothing was parsed, so there is no id to echo, and the observer is not told of the line.
    if (!parsed) return DumpJson(json{{"ok", false}, {"error", "malformed request: " + error}});
    // Strings a command put in its answer are replaced where they are not UTF-8, never thrown over.
    return DumpJson(Handle(*parsed));
}

namespace {
// A path segment names a child; "name#k" is the k-th (from 0) of several siblings with that name,
// as PathOf writes it, unless a child is called that literally.
struct Segment {
    // A view into the caller's path, valid only as long as that string lives.
    std::string_view name;
    int index = 0;
};
Segment ParseSegment(std::string_view segment) {
    const size_t hash = segment.rfind('#');
    // The suffix may be at most 7 characters with its '#', so at most six digits: the index stops
    // at 999999 and the int cannot overflow. The search runs from the end, so "A#1#2" is name
    // "A#1", index 2. Anything that does not fit, such as "Crate#" or "Crate#2x", is taken whole
    // as a name.
    if (hash == std::string_view::npos || hash + 1 >= segment.size() || segment.size() - hash > 7) return {segment, 0};
    int index = 0;
    for (char c : segment.substr(hash + 1)) {
        if (c < '0' || c > '9') return {segment, 0};
        index = index * 10 + (c - '0');
    }
    return {segment.substr(0, hash), index};
}
template <class Each>
GameObject* PickSibling(std::string_view segment, Each&& siblings) {
    // siblings is a function that feeds every candidate to the callback. It may be run twice here,
    // so it must be repeatable and keep its order.
    GameObject* literal = nullptr;
    siblings([&](GameObject* go) {
        if (!literal && go->name() == segment) literal = go;
    });
    if (literal) return literal;
    const Segment s = ParseSegment(segment);
    // Equal lengths mean no suffix was split off, and the plain name has already failed above.
    if (s.name.size() == segment.size()) return nullptr;
    GameObject* picked = nullptr;
    int seen = 0;
    siblings([&](GameObject* go) {
        // The counter moves only on a name match, because && stops before it otherwise. For
        // "Crate#1" among Crate, Barrel, Crate, the first Crate compares 0 with 1, Barrel is
        // skipped, and the second Crate compares 1 with 1 and is picked.
        if (!picked && go->name() == s.name && seen++ == s.index) picked = go;
    });
    return picked;
}
}  // namespace

GameObject* Automation::FindObject(const std::string& pathOrName) {
    if (pathOrName.empty()) return nullptr;
    // Without a slash the text is a plain name: the first object so named in any scene wins, and a
    // "#k" suffix is not interpreted. PathOf's results start with a slash and so take the walk
    // below.
    if (pathOrName.find('/') == std::string::npos) {
        for (GameObject* go : AllSceneObjects(true))
            if (go->name() == pathOrName) return go;
        return nullptr;
    }
    std::string_view path = pathOrName;
    if (path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    // The roots of all loaded scenes form one sibling list, in scene order, just as PathOf counts
    // them.
    GameObject* at = PickSibling(path.substr(0, slash), [](auto&& each) {
        for (int i = 0; i < SceneManager::sceneCount(); ++i)
            for (GameObject* root : SceneManager::GetSceneAt(i)->GetRootGameObjects()) each(root);
    });
    // For "/Root/Arm#1" the first pick is "Root"; the loop then cuts "Root/" off, finds no further
    // slash and picks "Arm#1" among the children. A segment that matches nothing leaves at null
    // and ends the walk.
    while (at && slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
        slash = path.find('/');
        Transform* parent = at->transform();
        at = PickSibling(path.substr(0, slash), [parent](auto&& each) {
            for (int c = 0; c < parent->childCount(); ++c) each(parent->GetChild(c)->gameObject());
        });
    }
    return at;
}

// Climbs from the object to its root, putting each segment in front of the path built so far. The
// object must not be null.
std::string Automation::PathOf(const GameObject* object) {
    std::string path;
    for (const Transform* t = object->transform(); t; t = t->parent()) {
        // Earlier siblings of the same name make this one "name#k", so every path names one object.
        int earlier = 0;
        // Returns false on reaching the object itself, which stops the scan so that only earlier
        // siblings are counted.
        auto count = [&](const GameObject* sibling) {
            if (sibling == t->gameObject()) return false;
            earlier += sibling->name() == t->name();
            return true;
        };
        if (const Transform* parent = t->parent()) {
            for (int c = 0; c < parent->childCount() && count(parent->GetChild(c)->gameObject()); ++c) {}
        } else {
            // The break leaves only the inner loop; more carries the stop to the loop over scenes,
            // or roots of later scenes would be counted too.
            bool more = true;
            for (int i = 0; more && i < SceneManager::sceneCount(); ++i)
                for (GameObject* root : SceneManager::GetSceneAt(i)->GetRootGameObjects())
                    if (!(more = count(root))) break;
        }
        path = "/" + t->name() + (earlier ? "#" + std::to_string(earlier) : "") + path;
    }
    return path;
}

}  // namespace engine
