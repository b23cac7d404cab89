// Where assets are found and where the game may write.
#pragma once

#include <string>
#include <vector>

namespace eng {

class Files {
  public:
    static Files& get();
    void addSearchPath(const std::string& dir);
    void clearSearchPaths();
    // Full path of an asset, or empty when no search path holds it.
    std::string fullPath(const std::string& name) const;
    bool exists(const std::string& name) const { return !fullPath(name).empty(); }
    // The writable folder, absolute and ending in '/'. Created when set.
    void setWritablePath(const std::string& dir);
    const std::string& writablePath() const { return writable_; }
    static std::string defaultWritablePath();  // under the user's data folder

  private:
    std::vector<std::string> paths_;
    std::string writable_;
};

}  // namespace eng
