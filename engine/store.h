// Persistent key-value store in the writable folder. A missing key reads false, 0 or empty.
// Trace: store <key>=<value>, store flush.
//
// What a flush promises: the store file is replaced whole or not at all. The new contents go to
// a temporary file beside it, which is synced and then renamed over the store file, so a crash
// or a kill at any moment of a flush leaves the old file or the new one, never a mix or a cut.
// The folder is synced after the rename, so the new file also outlasts a power cut once flush()
// has returned. Not promised: which of the two a power cut during a flush leaves (the file
// system decides), nor the new file after a power cut where the folder could not be synced
// (that is not reported: the rename has happened). flush() returns false, the store file
// unchanged, when the new one cannot be written.
//
// What open() does with what it finds:
// - nothing there: the first run, an empty store;
// - an intact store file: its values;
// - something that is no store (damaged contents, a folder, a pipe, a file far too large):
//   logged once and set aside as <file>.corrupt.<n> (n counts up; the newest few copies are
//   kept), then an empty store that saves normally;
// - a file that cannot be read, or a damaged one that cannot be set aside: logged once, an
//   empty store, and the file is left as it is: flush() returns false without writing.
#pragma once

#include <map>
#include <string>

namespace eng {

class Store {
  public:
    static Store& get();

    // Loads <writable folder>/<fileName>; called by the platform before launch.
    void open(const std::string& path);
    const std::string& path() const { return path_; }

    bool getBool(const std::string& key, bool fallback = false) const;
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0.f) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, int v);
    void setFloat(const std::string& key, float v);
    void setString(const std::string& key, const std::string& v);
    bool has(const std::string& key) const { return values_.count(key) > 0; }
    bool flush();
    void reset();

  private:
    void setAside(const std::string& why);
    void cannotRead(const std::string& why);

    std::map<std::string, std::string> values_;
    std::string path_;
    bool keepFile_ = false;  // what is on disk must not be replaced
};

}  // namespace eng
