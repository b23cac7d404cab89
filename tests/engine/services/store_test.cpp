#include "engine/store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/store_file.h"
#include "tests/engine/services/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

std::vector<std::string> traceTexts(const std::string& kind) {
    std::vector<std::string> out;
    for (const auto& l : eng::Trace::get().find(kind))
        out.push_back(l.text);
    return out;
}

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = eng::Files::get().writablePath();
        eng::Files::get().setWritablePath(dir_.path().string());
        eng::Store::get().reset();
        eng::Trace::get().clear();
    }
    void TearDown() override {
        eng::Store::get().reset();
        eng::Files::get().setWritablePath(saved_);
    }
    eng::Store& store() { return eng::Store::get(); }
    fs::path file() const { return dir_.path() / "settings.store"; }
    void reopen() { store().open("settings.store"); }

    services_test::TempDir dir_;
    std::string saved_;
};

TEST_F(StoreTest, ValuesSurviveAFlushAndReopen) {
    reopen();
    EXPECT_EQ(store().path(), file().string());
    // Missing keys read as the neutral values.
    EXPECT_FALSE(store().getBool("music"));
    EXPECT_EQ(store().getInt("level"), 0);
    EXPECT_EQ(store().getFloat("volume"), 0.f);
    EXPECT_EQ(store().getString("name"), "");
    EXPECT_EQ(store().getInt("level", 7), 7);

    const std::string awkward = "a=b\\n\nline two\r\xF0\x9F\x90\xBC";
    store().setBool("music", true);
    store().setInt("level", -42);
    store().setFloat("volume", 0.1f);
    store().setString("name", awkward);
    store().setString("key with = and \\ and\nbreak", "v");
    ASSERT_TRUE(store().flush());

    store().reset();
    reopen();
    EXPECT_TRUE(store().getBool("music"));
    EXPECT_EQ(store().getInt("level"), -42);
    EXPECT_EQ(store().getFloat("volume"), 0.1f);  // exact, not merely close
    EXPECT_EQ(store().getString("name"), awkward);
    EXPECT_EQ(store().getString("key with = and \\ and\nbreak"), "v");
    EXPECT_FALSE(fs::exists(eng::store_file::tempPath(file().string())));
}

TEST_F(StoreTest, TraceShowsEachSetAndFlushOnOneLine) {
    reopen();
    store().setBool("Sound", false);
    store().setInt("Count", 3);
    store().setFloat("Vol", 0.5f);
    store().setString("Text", "two\nlines");
    store().flush();
    EXPECT_EQ(traceTexts("store"), (std::vector<std::string>{"Sound=false", "Count=3", "Vol=0.5",
                                                             "Text=two\\nlines", "flush"}));
}

TEST_F(StoreTest, CrashBetweenTempWriteAndRenameKeepsEarlierValues) {
    reopen();
    store().setInt("stars", 3);
    ASSERT_TRUE(store().flush());
    const std::string before = readFile(file());

    // The next flush dies after writing (part of) its temporary file, before the rename.
    const std::string path = file().string();
    std::string next = eng::store_file::encode({{"stars", "9"}, {"extra", "x"}});
    ASSERT_TRUE(eng::store_file::writeTemp(path, next.substr(0, next.size() / 2)));
    EXPECT_EQ(readFile(file()), before);

    store().reset();
    reopen();
    EXPECT_EQ(store().getInt("stars"), 3);
    EXPECT_FALSE(store().has("extra"));
    EXPECT_TRUE(traceTexts("log").empty()) << "a stale temporary file is not corruption";

    // The next complete flush replaces the stale temporary file.
    store().setInt("stars", 4);
    ASSERT_TRUE(store().flush());
    store().reset();
    reopen();
    EXPECT_EQ(store().getInt("stars"), 4);
    EXPECT_FALSE(fs::exists(eng::store_file::tempPath(path)));
}

TEST_F(StoreTest, CommitAfterCompleteTempWriteTakesTheNewValues) {
    reopen();
    const std::string path = file().string();
    ASSERT_TRUE(eng::store_file::writeTemp(path, eng::store_file::encode({{"stars", "9"}})));
    ASSERT_TRUE(eng::store_file::commit(path));
    reopen();
    EXPECT_EQ(store().getInt("stars"), 9);
}

TEST_F(StoreTest, DamagedFilesAreSetAsideAndTheStoreStartsEmpty) {
    const std::string good = eng::store_file::encode({{"alpha", "1"}, {"beta", "hello"}});
    std::string flipped = good;
    flipped[flipped.find("hello")] = 'j';
    std::string extraLine = good;
    extraLine.insert(extraLine.find("beta"), "gamma=2\n");
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"truncated mid-entry", good.substr(0, good.find("hello") + 2)},
        {"truncated before the end line", good.substr(0, good.find("end "))},
        {"end line cut", good.substr(0, good.size() - 3)},
        {"no final line break", good.substr(0, good.size() - 1)},
        {"a changed byte", flipped},
        {"an added line", extraLine},
        {"not a store", "music=true\n"},
        {"binary", std::string("\0\1\2\3", 4)},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        eng::Trace::get().clear();
        fs::remove(dir_.path() / "settings.store.corrupt");
        writeFile(file(), text);
        reopen();
        EXPECT_FALSE(store().has("alpha"));
        EXPECT_FALSE(fs::exists(file()));
        EXPECT_EQ(readFile(dir_.path() / "settings.store.corrupt"), text);
        auto logs = traceTexts("log");
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find("corrupt"), std::string::npos);

        // The game goes on with an empty store that saves normally.
        store().setInt("alpha", 5);
        ASSERT_TRUE(store().flush());
        reopen();
        EXPECT_EQ(store().getInt("alpha"), 5);
    }
    // The untouched encoding itself reads back.
    EXPECT_TRUE(eng::store_file::decode(good).has_value());
}

TEST_F(StoreTest, FlushWithoutAnOpenFileFailsAndSaysSo) {
    store().setInt("x", 1);
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(traceTexts("log").size(), 1u);
}

TEST_F(StoreTest, CrossTypeReadsAndUnparsableValuesFallBack) {
    reopen();
    store().setBool("b", true);
    store().setString("s", "banana");
    store().setInt("i", 2);
    EXPECT_EQ(store().getInt("b"), 1);
    EXPECT_TRUE(store().getBool("i"));
    EXPECT_EQ(store().getInt("s", -1), -1);
    EXPECT_EQ(store().getFloat("s", 2.5f), 2.5f);
    EXPECT_EQ(store().getString("i"), "2");
}

}  // namespace
