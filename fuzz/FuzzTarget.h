#pragma once
// A fuzz target: one function over the bytes of an input, registered by name.
// Fuzz builds make one libFuzzer program per target (fuzz_<name>); the test
// suite replays every file of fuzz/corpus/<name>/ through the same function.
// A target aborts (or lets a sanitizer stop it) when the game mishandles an input.
#include <filesystem>
#include <string_view>
#include <vector>

namespace saltmarrow::fuzz {

using TargetFunction = void (*)(std::string_view input);

struct Target {
    const char* name;
    TargetFunction run;
};

bool Register(const char* name, TargetFunction run);
const std::vector<Target>& Targets();

/// Brings the headless game up once per process, as the executable does: every
/// layer's types and start-up hooks, the shipped assets, a scratch data folder.
void StartGameOnce();

/// The scratch folder of this process (removed at exit); `DataFolder()` is the
/// game's data folder inside it.
const std::filesystem::path& ScratchFolder();
std::filesystem::path DataFolder();

/// Empties a folder inside the scratch folder, creating it when missing.
void EmptyFolder(const std::filesystem::path& folder);

/// Stops the input as a finding (the crash libFuzzer records) with a reason.
[[noreturn]] void Fail(const char* what);

}  // namespace saltmarrow::fuzz

#define SALTMARROW_FUZZ_TARGET(name)                                                                    \
    static void FuzzTarget_##name(std::string_view input);                                              \
    [[maybe_unused]] static const bool kFuzzTarget_##name = ::saltmarrow::fuzz::Register(#name, &FuzzTarget_##name); \
    static void FuzzTarget_##name(std::string_view input)
