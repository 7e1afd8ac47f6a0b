// Every input of every fuzz corpus (the seeds and each input that once broke
// the game) goes through its target again: a finding that comes back fails here,
// in the normal build, without a fuzzer.
#include "fuzz/FuzzTarget.h"

#include "engine/storage/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CorpusOf(const std::string& target) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(SALTMARROW_FUZZ_CORPUS) / target, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FuzzCorpus, EveryTargetHasACorpusAndEveryCorpusATarget) {
    std::set<std::string> targets;
    for (const auto& t : saltmarrow::fuzz::Targets()) {
        targets.insert(t.name);
        EXPECT_FALSE(CorpusOf(t.name).empty()) << "fuzz/corpus/" << t.name << " has no seeds";
        // Written by hand or kept from a crash, and named so: a fuzzer's own output stays in build/.
        for (const fs::path& file : CorpusOf(t.name)) {
            const std::string name = file.filename().string();
            EXPECT_TRUE(name.rfind("seed-", 0) == 0 || name.rfind("finding-", 0) == 0) << file;
        }
    }
    for (const auto& entry : fs::directory_iterator(SALTMARROW_FUZZ_CORPUS))
        EXPECT_TRUE(targets.count(entry.path().filename().string())) << entry.path() << " belongs to no target";
}

class FuzzCorpusReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzCorpusReplay, EveryInputIsHandled) {
    const auto& targets = saltmarrow::fuzz::Targets();
    auto target = std::find_if(targets.begin(), targets.end(), [&](const auto& t) { return GetParam() == t.name; });
    ASSERT_NE(target, targets.end());
    for (const fs::path& file : CorpusOf(GetParam())) {
        SCOPED_TRACE(file.string());
        std::fprintf(stderr, "replaying %s\n", file.c_str());  // shown when an input aborts the run
        auto bytes = engine::Files::ReadAll(file);
        ASSERT_TRUE(bytes);
        target->run(*bytes);  // a finding aborts the process, naming the input above
    }
}

std::vector<std::string> TargetNames() {
    std::vector<std::string> names;
    for (const auto& t : saltmarrow::fuzz::Targets()) names.push_back(t.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpusReplay, ::testing::ValuesIn(TargetNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
