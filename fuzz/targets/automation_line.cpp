// One line of the automation interface, as `saltmarrow --automation` reads it
// from standard input, in the running game. Finding: a crash, or an answer
// that is not one JSON object of UTF-8 text.
#include "fuzz/FuzzTarget.h"

#include "engine/core/JsonText.h"
#include "engine/core/SceneManager.h"
#include "engine/runtime/Automation.h"

SALTMARROW_FUZZ_TARGET(automation_line) {
    saltmarrow::fuzz::StartGameOnce();
    static const bool loaded = [] {
        engine::Automation::CaptureLog();
        engine::SceneManager::LoadSceneImmediate(engine::SceneManager::buildList().front());
        return true;
    }();
    (void)loaded;
    const std::string line(input);
    // Long runs of frames are time, not input handling: the fuzzer skips them.
    if (auto request = engine::ParseJson(line); request && request->is_object()) {
        auto frames = request->find("frames");
        if (frames != request->end() && frames->is_number() && frames->get<double>() > 3) return;
    }
    const std::string answer = engine::Automation::HandleLine(line);
    if (engine::ValidUtf8(answer) != answer) saltmarrow::fuzz::Fail("the answer is not UTF-8");
    auto parsed = engine::ParseJson(answer);
    if (!parsed || !parsed->is_object() || !parsed->contains("ok")) saltmarrow::fuzz::Fail("the answer is not a JSON answer");
}
