/*
 * Exercises the typed key-value store against a real database file: reopening, deleting, a process
 * that dies, damaged files and a path that cannot be used. Most tests write through one store, let
 * it close at the end of a scope and read through a second one, so the values must come from disk.
 * Damage is judged by the log, by the copies set aside and by whether the new store works.
 */
#include "engine/core/Debug.h"
#include "engine/storage/Files.h"
#include "engine/storage/KeyValueStore.h"
#include "StorageTestDir.h"

#include <fstream>
#include <sys/wait.h>

using engine::KeyValueStore;

namespace {

class KeyValueStoreTest : public StorageTestDir {
protected:
    std::filesystem::path db() const { return dir / "prefs.sqlite"; }

    // Finds the copies of damaged databases by the ".corrupt-" in their names.
    std::vector<std::filesystem::path> SetAsideFiles() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) found.push_back(entry.path());
        return found;
    }
};

TEST_F(KeyValueStoreTest, ValuesAndTypesSurviveReopen) {
    // Quotes, SQL text, a line break and a two-byte UTF-8 character. It serves as both value and
    // key, so neither may be pasted into a statement unescaped.
    const std::string tricky = "it's \"quoted\"; DROP TABLE prefs; --\n\xC3\xA9";
    {
        KeyValueStore store(db());
        store.SetInt("PlayerMoneyAmount", 7000);
        store.SetInt("negative", -42);
        store.SetFloat("MusicVolume", -5.25f);
        // A float without a fraction must stay a float after reopening; if its type were lost,
        // GetInt below could return 3 instead of the default 9.
        store.SetFloat("whole", 3.0f);
        store.SetString("name", tricky);
        store.SetString(tricky, "key with odd characters");
        store.SetString("empty", "");
        // The second write changes the type as well as the value, so reading the key as an int
        // gives the default -1 afterwards.
        store.SetInt("overwritten", 1);
        store.SetString("overwritten", "now a string");
        EXPECT_TRUE(store.persistent());
    }
    KeyValueStore store(db());
    EXPECT_EQ(store.GetInt("PlayerMoneyAmount"), 7000);
    EXPECT_EQ(store.GetInt("negative"), -42);
    EXPECT_FLOAT_EQ(store.GetFloat("MusicVolume"), -5.25f);
    EXPECT_FLOAT_EQ(store.GetFloat("whole"), 3.0f);
    EXPECT_EQ(store.GetInt("whole", 9), 9) << "a float key is not read as int";
    EXPECT_EQ(store.GetString("name"), tricky);
    EXPECT_EQ(store.GetString(tricky), "key with odd characters");
    EXPECT_TRUE(store.HasKey("empty"));
    // A stored empty string is a value, not a missing key, so the default is not used.
    EXPECT_EQ(store.GetString("empty", "default"), "");
    EXPECT_EQ(store.GetString("overwritten"), "now a string");
    EXPECT_EQ(store.GetInt("overwritten", -1), -1);
}

TEST_F(KeyValueStoreTest, DefaultsForMissingOrOtherTypedKeys) {
    KeyValueStore store(db());
    // Text that looks like a number is not converted: GetInt returns its default 3, not 5.
    store.SetString("text", "5");
    EXPECT_FALSE(store.HasKey("missing"));
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetInt("missing", 1), 1);
    EXPECT_FLOAT_EQ(store.GetFloat("missing", 8.0f), 8.0f);
    EXPECT_EQ(store.GetString("missing", "x"), "x");
    EXPECT_EQ(store.GetInt("text", 3), 3);
    EXPECT_FLOAT_EQ(store.GetFloat("text", 4.0f), 4.0f);
}

TEST_F(KeyValueStoreTest, DeletesArePersisted) {
    {
        KeyValueStore store(db());
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        store.DeleteKey("b");
        // Deleting an absent key is allowed and does not make the Save below fail.
        store.DeleteKey("never-there");
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_TRUE(store.Save());
    }
    {
        KeyValueStore store(db());
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        store.DeleteAll();
        // Written after DeleteAll, so it must survive while the earlier keys do not.
        store.SetInt("after", 4);
    }
    KeyValueStore store(db());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("c"));
    EXPECT_EQ(store.GetInt("after"), 4);
}

// A run that dies without saving or running destructors keeps what it wrote.
TEST_F(KeyValueStoreTest, ChangesSurviveAProcessThatDiesWithoutSaving) {
    {
        KeyValueStore store(db());
        store.SetInt("before", 1);
        store.Save();
    }
    // The store above is already closed, so the child does not inherit an open database
    // connection.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, which skips destructors and exit handlers and keeps it from
    // running the rest of the tests.
    if (child == 0) {
        auto* store = new KeyValueStore(db());  // never deleted: no Save, no close
        store->SetInt("nextMissionId", 8);
        store->DeleteKey("before");
        ::_exit(0);
    }
    int status = 0;
    // Waiting first makes sure the child has finished writing and its file locks are gone before
    // the file is opened again.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    KeyValueStore store(db());
    EXPECT_EQ(store.GetInt("nextMissionId"), 8);
    EXPECT_FALSE(store.HasKey("before"));
}

TEST_F(KeyValueStoreTest, GarbageFileIsSetAsideAndAFreshStoreUsed) {
    const std::string garbage = "this is not a database, but it must not be deleted either\n";
    { std::ofstream(db()) << garbage; }
    // Capturing starts before the store is built, because the warning comes from its constructor.
    // It also covers the second open below, so a total of one warning shows that the fresh file is
    // sound.
    engine::LogCapture log;
    {
        KeyValueStore store(db());
        EXPECT_TRUE(store.persistent());
        EXPECT_TRUE(log.Contains("corrupt", engine::LogLevel::Warning));
        EXPECT_FALSE(store.HasKey("anything"));
        store.SetInt("fresh", 1);
    }
    auto aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(engine::Files::ReadAll(aside[0]).value_or(""), garbage);
    KeyValueStore store(db());
    EXPECT_EQ(store.GetInt("fresh"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "the fresh store opens without complaint";
}

TEST_F(KeyValueStoreTest, DamagedPagesAreDetectedAndSetAside) {
    {
        KeyValueStore store(db());
        // The values alone come to 300 * 200 = 60,000 bytes, which spreads the database over many
        // pages.
        for (int i = 0; i < 300; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'v'));
        ASSERT_TRUE(store.Save());
    }
    // Scribble over the middle of the file, past the header page.
    {
        std::fstream f(db(), std::ios::in | std::ios::out | std::ios::binary);
        // Half of at least 60,000 bytes is 30,000 or more, so the 8192 junk bytes land well inside
        // the file: its header stays intact and its size does not change.
        f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(db()) / 2));
        std::string junk(8192, '\xA5');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    engine::LogCapture log;
    KeyValueStore store(db());
    EXPECT_TRUE(log.Contains("corrupt", engine::LogLevel::Warning));
    EXPECT_EQ(SetAsideFiles().size(), 1u);
    store.SetInt("works", 1);
    EXPECT_TRUE(store.Save());
}

TEST_F(KeyValueStoreTest, SecondCorruptionDoesNotOverwriteTheFirstCopy) {
    // Each round writes garbage over the path again after the previous store has closed. The two
    // copies are made in quick succession and still need different names.
    for (int round = 0; round < 2; ++round) {
        { std::ofstream(db()) << "garbage " << round; }
        engine::LogCapture log;
        KeyValueStore store(db());
    }
    EXPECT_EQ(SetAsideFiles().size(), 2u);
}

TEST_F(KeyValueStoreTest, UnusableLocationKeepsValuesInMemory) {
    std::filesystem::create_directories(db());  // a folder where the file should be
    engine::LogCapture log;
    KeyValueStore store(db());
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(log.Contains("memory only", engine::LogLevel::Error));
    store.SetInt("money", 5);
    EXPECT_EQ(store.GetInt("money"), 5);
    // Save reports that nothing reached the disk, even though the value can still be read from
    // memory.
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(std::filesystem::is_directory(db())) << "nothing of the user's is removed";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "reported once, not on every save";
}

}  // namespace
