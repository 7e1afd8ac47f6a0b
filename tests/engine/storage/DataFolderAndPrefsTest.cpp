/*
 * Checks how the data folder is chosen and that the preferences follow it. Both are reached
 * through static calls, so their state outlasts a test and the fixture resets it afterwards. A
 * test sets the folder first, then uses the preferences, and closes them before moving to another
 * folder.
 */
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "StorageTestDir.h"

#include <cstdlib>
#include <optional>

using engine::DataFolder;
using engine::PlayerPrefs;

namespace {

// Sets or clears an environment variable for the length of a scope.
class ScopedEnv {
public:
    // The old value is copied before the variable changes, since the pointer from getenv may not
    // survive setenv. An empty m_old means the variable was not set, so the destructor removes it
    // instead of leaving it empty.
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old) ::setenv(m_name, m_old->c_str(), 1);
        else ::unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object.
    const char* m_name;
    std::optional<std::string> m_old;
};

class DataFolderTest : public StorageTestDir {
protected:
    // The preferences are closed before the base class deletes the folder that holds their file.
    void TearDown() override {
        PlayerPrefs::Close();
        DataFolder::SetDataDir({});
        StorageTestDir::TearDown();
    }
};

TEST_F(DataFolderTest, OverridesApplyInOrder) {
    const std::string home = (dir / "home").string(), xdg = (dir / "xdg").string(), env = (dir / "env").string();
    struct Case {
        const char* what;
        std::optional<std::string> explicitDir, envDir, xdgHome;
        std::string expected;
    };
    // Later rows keep the weaker sources set, so a pass shows precedence: with both envDir and
    // xdgHome given, envDir is expected.
    const Case cases[] = {
        {"home default", {}, {}, {}, home + "/.local/share/Saltmarrow"},
        {"xdg data home", {}, {}, xdg, xdg + "/Saltmarrow"},
        {"relative xdg ignored", {}, {}, std::string("relative/xdg"), home + "/.local/share/Saltmarrow"},
        {"environment beats xdg", {}, env, xdg, env},
        {"--data-dir beats all", (dir / "flag").string(), env, xdg, (dir / "flag").string()},
    };
    ScopedEnv homeEnv("HOME", home);
    for (const Case& c : cases) {
        ScopedEnv envOverride(DataFolder::kEnvOverride, c.envDir);
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgHome);
        // An empty path means no explicit folder, which lets the environment decide.
        DataFolder::SetDataDir(c.explicitDir ? std::filesystem::path(*c.explicitDir) : std::filesystem::path());
        EXPECT_EQ(DataFolder::Resolve(), std::filesystem::path(c.expected)) << c.what;
        // Nothing here creates these folders, so persistentDataPath has to do it.
        EXPECT_TRUE(std::filesystem::is_directory(DataFolder::persistentDataPath())) << c.what;
    }
}

TEST_F(DataFolderTest, ChildPathStaysInside) {
    DataFolder::SetDataDir(dir);
    std::filesystem::path out;
    EXPECT_TRUE(DataFolder::ChildPath("shop_data.json", out));
    EXPECT_EQ(out, dir / "shop_data.json");
    EXPECT_TRUE(DataFolder::ChildPath("cache/./a.png", out));
    EXPECT_EQ(out, dir / "cache" / "a.png");
    // The last path starts inside the folder but climbs two levels after entering one, so it ends
    // outside.
    for (const char* bad : {"", "/etc/passwd", "../outside", "cache/../../outside"})
        EXPECT_FALSE(DataFolder::ChildPath(bad, out)) << bad;
}

TEST_F(DataFolderTest, PlayerPrefsLiveInTheDataFolderAcrossRuns) {
    DataFolder::SetDataDir(dir / "run");
    PlayerPrefs::SetInt("nextMissionId", 8);
    PlayerPrefs::SetFloat("SensitivityX", 6.5f);
    PlayerPrefs::SetString("token", "abc");
    EXPECT_TRUE(PlayerPrefs::Save());
    // Closing forces the reads below to come from the file. Their defaults differ from the stored
    // values, so a lost key would show.
    PlayerPrefs::Close();
    EXPECT_TRUE(std::filesystem::exists(dir / "run" / PlayerPrefs::kFileName));

    EXPECT_EQ(PlayerPrefs::GetInt("nextMissionId", 1), 8);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SensitivityX", 8.0f), 6.5f);
    EXPECT_EQ(PlayerPrefs::GetString("token"), "abc");
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::HasKey("token"));

    // A different data folder is a different store.
    PlayerPrefs::SetInt("x", 1);
    PlayerPrefs::Close();
    DataFolder::SetDataDir(dir / "other");
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
}

}  // namespace
