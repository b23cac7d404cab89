/*
 * Checks that settings survive being saved and reopened, and that neither a crash nor an odd file
 * in the store's place loses data. A save encodes the values, writes them to a temporary file and
 * renames it over the store; some tests run these steps one by one to stop halfway. On opening,
 * what cannot be a store is renamed to a numbered ".corrupt" file, or left alone with saving
 * refused. The store is one shared object, so the fixture points it at a temporary folder and
 * resets it around each test.
 */
#include "engine/store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/store_file.h"
#include "tests/engine/services/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exact, for comparing whole files.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// The texts of one kind of trace line, in the order they were written.
std::vector<std::string> traceTexts(const std::string& kind) {
    std::vector<std::string> out;
    for (const auto& l : eng::Trace::get().find(kind))
        out.push_back(l.text);
    return out;
}

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must be read before the next line replaces it; TearDown puts it back for the tests that
        // follow.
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
    // open() takes a bare name and places it in the writable folder, so this is the path it ends
    // up with.
    fs::path file() const { return dir_.path() / "settings.store"; }
    // Serves for the first open as well. Opening again reads the file anew, even without a reset
    // in between.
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
    // A missing key gives the caller's default when there is one.
    EXPECT_EQ(store().getInt("level", 7), 7);

    // Holds what a line-based key=value format could trip over: an equals sign, a backslash
    // followed by the letter n, real line breaks, a carriage return and a four-byte UTF-8
    // character. The written-out \n and the real break must come back as different things.
    const std::string awkward = "a=b\\n\nline two\r\xF0\x9F\x90\xBC";
    store().setBool("music", true);
    store().setInt("level", -42);
    store().setFloat("volume", 0.1f);
    store().setString("name", awkward);
    store().setString("key with = and \\ and\nbreak", "v");
    ASSERT_TRUE(store().flush());

    // Drops the values in memory, so the reads below can only be answered from the file.
    store().reset();
    reopen();
    EXPECT_TRUE(store().getBool("music"));
    EXPECT_EQ(store().getInt("level"), -42);
    EXPECT_EQ(store().getFloat("volume"), 0.1f);  // exact, not merely close
    EXPECT_EQ(store().getString("name"), awkward);
    EXPECT_EQ(store().getString("key with = and \\ and\nbreak"), "v");
    // The rename used the temporary file up.
    EXPECT_FALSE(fs::exists(eng::store_file::tempPath(file().string())));
}

TEST_F(StoreTest, TraceShowsEachSetAndFlushOnOneLine) {
    reopen();
    store().setBool("Sound", false);
    store().setInt("Count", 3);
    store().setFloat("Vol", 0.5f);
    store().setString("Text", "two\nlines");
    store().flush();
    // The line break shows up as a backslash and an n, which keeps one trace entry on one line; a
    // flush adds its own entry.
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
    // Writes half of the encoding and never commits, which is the state a crash would leave.
    ASSERT_TRUE(eng::store_file::writeTemp(path, next.substr(0, next.size() / 2)));
    EXPECT_EQ(readFile(file()), before);

    store().reset();
    reopen();
    EXPECT_EQ(store().getInt("stars"), 3);
    // This key was only in the unfinished save, so finding it would mean the temporary file had
    // been read.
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
    // Writing and committing directly, without the store, shows that the rename alone makes the
    // new values count.
    ASSERT_TRUE(eng::store_file::writeTemp(path, eng::store_file::encode({{"stars", "9"}})));
    ASSERT_TRUE(eng::store_file::commit(path));
    reopen();
    EXPECT_EQ(store().getInt("stars"), 9);
}

TEST_F(StoreTest, DamagedFilesAreSetAsideAndTheStoreStartsEmpty) {
    const std::string good = eng::store_file::encode({{"alpha", "1"}, {"beta", "hello"}});
    std::string flipped = good;
    // "hello" becomes "jello". The length and the number of lines stay the same, so neither can
    // give the change away.
    flipped[flipped.find("hello")] = 'j';
    std::string extraLine = good;
    // The added line is well formed in itself; only a check over the whole file can tell that it
    // does not belong.
    extraLine.insert(extraLine.find("beta"), "gamma=2\n");
    // The cuts go from coarse to fine: the first leaves "beta=he" at the end, the next drops the
    // whole end line, then its last two characters and line break go, and at last only the line
    // break.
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
        // Frees the first number, so each case finds its file under the same name.
        fs::remove(dir_.path() / "settings.store.corrupt.1");
        writeFile(file(), text);
        reopen();
        EXPECT_FALSE(store().has("alpha"));
        EXPECT_FALSE(fs::exists(file()));
        // The damaged file is kept byte for byte, not just noted.
        EXPECT_EQ(readFile(dir_.path() / "settings.store.corrupt.1"), text);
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

// What open() finds in the store file's place, and what it then does: set it aside, or leave it
// as it is and never save over it.
TEST_F(StoreTest, WhatIsNoReadableStoreFileIsSetAsideOrLeftAlone) {
    // One kind of thing in the store's place, with the outcome expected of open().
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* logged;  // part of the one log line; empty for none
        bool setAside;       // else left as it is when logged
    };
    // A pipe with no writer would block a plain open for reading, so its type has to be found out
    // first. The large file begins with a proper header, which leaves its size of 64 MiB as the
    // reason to refuse it. The link holds only its own file name, which resolves in its own folder
    // and so leads back to itself.
    const std::vector<Case> cases = {
        {"nothing (the first run)", [](const fs::path&) {}, "", false},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "corrupt (a folder)",
         true},
        {"a named pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
         "corrupt (a named pipe)", true},
        {"a file too large for a store",
         [](const fs::path& f) {
             writeFile(f, "brimwell-store 1\n");
             fs::resize_file(f, 64 << 20);  // sparse: nothing is written
         },
         "corrupt (larger than any store)", true},
        {"a link to itself", [](const fs::path& f) { fs::create_symlink(f.filename(), f); },
         "cannot be read", false},
        {"a file it may not read",
         [](const fs::path& f) {
             writeFile(f, eng::store_file::encode({{"alpha", "1"}}));
             fs::permissions(f, fs::perms::none);
         },
         "cannot be read", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Permissions do not hold back the superuser.
        if (::geteuid() == 0 && std::string(c.what) == "a file it may not read") continue;
        eng::Trace::get().clear();
        // remove_all also clears a folder, and it removes a link itself rather than following it.
        fs::remove_all(file());
        fs::remove_all(dir_.path() / "settings.store.corrupt.1");
        c.make(file());
        // symlink_status looks at the entry itself; following the link to itself would fail.
        const auto before = fs::symlink_status(file()).type();
        reopen();
        EXPECT_FALSE(store().has("alpha"));
        const auto logs = traceTexts("log");
        EXPECT_EQ(logs.size(), *c.logged ? 1u : 0u) << ::testing::PrintToString(logs);
        if (*c.logged && !logs.empty()) {
            EXPECT_NE(logs[0].find(c.logged), std::string::npos) << logs[0];
        }
        const fs::path aside = dir_.path() / "settings.store.corrupt.1";
        // What was set aside keeps its type, so a folder is still a folder and a pipe still a
        // pipe. In the other cases nothing may appear under this name.
        EXPECT_EQ(fs::symlink_status(aside).type(), c.setAside ? before : fs::file_type::not_found);

        store().setInt("alpha", 5);
        // Saving works if the place was empty or has been cleared. If something unreadable was
        // left there, flush must refuse.
        const bool saves = c.setAside || !*c.logged;
        EXPECT_EQ(store().flush(), saves);
        if (saves) {
            reopen();
            EXPECT_EQ(store().getInt("alpha"), 5);
        } else {
            EXPECT_EQ(fs::symlink_status(file()).type(), before) << "saved over what was there";
        }
    }
}

TEST_F(StoreTest, EachDamagedFileIsKeptUnderItsOwnNameTheNewestFew) {
    // Each round puts a new damaged file in place and lets open() move it away.
    for (int i = 1; i <= 5; ++i) {
        writeFile(file(), "damaged " + std::to_string(i));
        reopen();
    }
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        kept.push_back(entry.path().filename().string() + " " + readFile(entry.path()));
    // A directory is listed in no particular order.
    std::sort(kept.begin(), kept.end());
    // The numbers go on rising instead of being reused, and the three newest stay. The store's own
    // name is missing from the list, as the last file was moved too.
    EXPECT_EQ(kept, (std::vector<std::string>{"settings.store.corrupt.3 damaged 3",
                                              "settings.store.corrupt.4 damaged 4",
                                              "settings.store.corrupt.5 damaged 5"}));
}

TEST_F(StoreTest, ADamagedFileThatCannotBeSetAsideIsNeverSavedOver) {
    // A name so long that the set-aside name is longer than a file name may be.
    const std::string name = std::string(240, 's') + ".store";
    const fs::path damaged = dir_.path() / name;
    writeFile(damaged, "damaged");
    store().open(name);
    const auto logs = traceTexts("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("cannot be set aside"), std::string::npos) << logs[0];
    store().setBool("IsFirstTime", true);
    // Values can still be set in memory, but saving is refused, since it would replace the only
    // copy of the damaged file.
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(readFile(damaged), "damaged");
}

TEST_F(StoreTest, WhateverIsLeftUnderTheTemporaryNameIsReplaced) {
    const std::string tmp = eng::store_file::tempPath(file().string());
    const fs::path victim = dir_.path() / "victim";
    // Opening the link for writing would overwrite the file it points to, and opening a pipe with
    // no reader would block, so the old entry has to be replaced rather than written into.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a cut file", [&] { writeFile(tmp, "brimwell-store 1\nal"); }},
        {"a link to another file", [&] { fs::create_symlink(victim, tmp); }},
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(tmp.c_str(), 0644), 0); }},
    };
    reopen();
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        writeFile(victim, "someone else's");
        // The name is free again in each round, because the flush before it renamed the temporary
        // file away.
        make();
        store().setString("what", what);
        ASSERT_TRUE(store().flush());
        // Had the link itself been renamed into place, this would be a symlink.
        EXPECT_EQ(fs::symlink_status(file()).type(), fs::file_type::regular);
        EXPECT_EQ(readFile(victim), "someone else's");
        reopen();
        EXPECT_EQ(store().getString("what"), what);
    }
}

TEST_F(StoreTest, FlushWithoutAnOpenFileFailsAndSaysSo) {
    // Nothing was opened after the fixture's reset. Setting a value needs no file; only the flush
    // does.
    store().setInt("x", 1);
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(traceTexts("log").size(), 1u);
}

TEST_F(StoreTest, CrossTypeReadsAndUnparsableValuesFallBack) {
    reopen();
    store().setBool("b", true);
    store().setString("s", "banana");
    store().setInt("i", 2);
    // Types are converted on reading: true reads as 1 and any nonzero number such as 2 as true.
    // "banana" is no number, so the caller's default comes back.
    EXPECT_EQ(store().getInt("b"), 1);
    EXPECT_TRUE(store().getBool("i"));
    EXPECT_EQ(store().getInt("s", -1), -1);
    EXPECT_EQ(store().getFloat("s", 2.5f), 2.5f);
    EXPECT_EQ(store().getString("i"), "2");
}

}  // namespace
