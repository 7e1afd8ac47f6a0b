// libFuzzer's entry point for a program built from one target file.
#include "fuzz/FuzzTarget.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& targets = saltmarrow::fuzz::Targets();  // exactly one in a fuzz program
    targets.front().run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
