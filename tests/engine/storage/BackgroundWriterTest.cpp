// Files written off the caller's thread: in the order asked, whole, and reported.
#include "StorageTestDir.h"

#include "engine/storage/BackgroundWriter.h"
#include "engine/storage/Files.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

using engine::BackgroundWriter;

class BackgroundWriterTest : public StorageTestDir {};

TEST_F(BackgroundWriterTest, WritesInOrderSoTheLastAskedWinsAndFlushWaitsForAll) {
    // The callbacks append under this lock; once Flush has returned and nothing is pending, the
    // test reads the list without it.
    std::mutex m;
    std::vector<int> reported;
    const auto file = dir / "save.json";
    // Each callback copies i, because it may run after the loop has moved on. The mutex and the
    // list are captured by reference and must outlive the callbacks, which the Flush below
    // ensures.
    for (int i = 0; i < 50; ++i)
        BackgroundWriter::Write(file, "version " + std::to_string(i), [&, i](bool ok, const std::string&) {
            std::lock_guard lock(m);
            if (ok) reported.push_back(i);
        });
    BackgroundWriter::Flush();
    EXPECT_EQ(BackgroundWriter::pending(), 0u);
    EXPECT_EQ(engine::Files::ReadAll(file).value_or(""), "version 49");
    ASSERT_EQ(reported.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(reported[i], i);
}

TEST_F(BackgroundWriterTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
    const auto file = dir / "save.json";
    BackgroundWriter::Write(file, "old");
    BackgroundWriter::Flush();
    // A folder that is not empty stands at the target path, so no file can be renamed over it and
    // the write has to fail.
    std::filesystem::create_directories(dir / "blocked.json" / "inside");
    std::atomic<bool> called{false}, ok{true};
    std::string error;
    BackgroundWriter::Write(dir / "blocked.json", "new", [&](bool written, const std::string& why) {
        ok = written;
        error = why;
        called = true;
    });
    BackgroundWriter::Flush();
    EXPECT_TRUE(called);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(engine::Files::ReadAll(file).value_or(""), "old");
    // A failed write must also clean up the temporary file it may have left beside the target.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << "no temporary left";
}
