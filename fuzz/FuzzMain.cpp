// libFuzzer's entry point for a program built from one target file.
#include "fuzz/FuzzTarget.h"

#include <cstddef>
#include <cstdint>

// libFuzzer ends a run with exit(), skipping the game's orderly shutdown: what is
// alive then (scenes, services, suspended coroutines) is not a leak. Leaks within
// an input are still found (libFuzzer checks after each input that allocated more
// than it freed), and static destruction still runs with everything alive.
extern "C" const char* __lsan_default_options() { return "leak_check_at_exit=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& targets = saltmarrow::fuzz::Targets();  // exactly one in a fuzz program
    targets.front().run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
