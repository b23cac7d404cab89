/*
 * Checks how asset names are looked up along the search paths, how the writable folder is created,
 * and where that folder lies by default. The file service is one shared object, so the fixture
 * restores its paths after each test, and the test of the defaults puts the environment back
 * itself.
 */
#include "engine/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/engine/services/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Creates the parent folders too, so a test can name "a/shared.png" without making "a" first.
void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

// Restores the search paths the other tests rely on.
class FilesTest : public ::testing::Test {
  protected:
    void TearDown() override {
        eng::Files::get().clearSearchPaths();
        eng::Files::get().addSearchPath(BRIMWELL_ASSET_DIR);
        eng::Files::get().setWritablePath(saved_);
    }
    // Read while the fixture is being built, before a test body can change it.
    std::string saved_ = eng::Files::get().writablePath();
    services_test::TempDir dir_;
};

TEST_F(FilesTest, SearchPathsAreTriedInOrder) {
    touch(dir_.path() / "a/shared.png");
    touch(dir_.path() / "b/shared.png");
    touch(dir_.path() / "b/only_b.png");
    auto& files = eng::Files::get();
    // Leaves only the two folders added next, so an asset of the pack cannot answer a lookup.
    files.clearSearchPaths();
    files.addSearchPath((dir_.path() / "a").string());  // no trailing slash
    files.addSearchPath((dir_.path() / "b/").string());

    // Both folders hold this name, and the one added first wins; only_b.png falls through to the
    // second. Either way of writing the folder gives a path with a single slash.
    EXPECT_EQ(files.fullPath("shared.png"), (dir_.path() / "a/shared.png").string());
    EXPECT_EQ(files.fullPath("only_b.png"), (dir_.path() / "b/only_b.png").string());
    EXPECT_TRUE(files.exists("only_b.png"));
    EXPECT_FALSE(files.exists("nowhere.png"));
    // Joined to a search path, an empty name would lead to the folder itself.
    EXPECT_FALSE(files.exists(""));
    // A folder with the asset's name is not an asset.
    fs::create_directories(dir_.path() / "a/folder.png");
    EXPECT_FALSE(files.exists("folder.png"));
    // An absolute path stands for itself.
    EXPECT_EQ(files.fullPath((dir_.path() / "b/only_b.png").string()),
              (dir_.path() / "b/only_b.png").string());
}

TEST_F(FilesTest, WritableFolderIsCreatedWithParentsAndEndsInSlash) {
    fs::path deep = dir_.path() / "one/two/three";
    eng::Files::get().setWritablePath(deep.string());
    EXPECT_EQ(eng::Files::get().writablePath(), deep.string() + "/");
    EXPECT_TRUE(fs::is_directory(deep));
}

TEST(FilesDefaults, DefaultWritablePathFollowsXdgThenHome) {
    // Copies the value, because the pointer from getenv may not outlive the next setenv. An unset
    // variable stays distinct from an empty one.
    auto saveEnv = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    auto xdg = saveEnv("XDG_DATA_HOME");
    auto home = saveEnv("HOME");

    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    // Both variables are set at first, which shows that XDG_DATA_HOME goes before HOME.
    setenv("HOME", "/home/kid", 1);
    EXPECT_EQ(eng::Files::defaultWritablePath(), "/data/xdg/brimwell/");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(eng::Files::defaultWritablePath(), "/home/kid/.local/share/brimwell/");
    // A relative XDG value is invalid and ignored.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(eng::Files::defaultWritablePath(), "/home/kid/.local/share/brimwell/");

    // The checks above are EXPECTs, so a failed one still reaches these lines.
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

}  // namespace
