// Persistent key-value store in the writable folder. A missing key reads false, 0 or empty.
// flush() writes the whole store atomically (temporary file, fsync, rename), so a crash
// mid-flush keeps the earlier values; a corrupt file is logged, set aside and replaced by an
// empty store. Trace: store <key>=<value>, store flush.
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
    std::map<std::string, std::string> values_;
    std::string path_;
};

}  // namespace eng
