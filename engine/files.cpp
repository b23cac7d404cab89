#include "engine/files.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/log.h"

namespace fs = std::filesystem;

namespace eng {

namespace {

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

Files& Files::get() {
    static Files files = [] {
        Files f;
        f.addSearchPath(BRIMWELL_ASSET_DIR);
        return f;
    }();
    return files;
}

void Files::addSearchPath(const std::string& dir) {
    std::string d = withSlash(dir);
    for (const auto& p : paths_)
        if (p == d) return;
    paths_.push_back(std::move(d));
}

void Files::clearSearchPaths() {
    paths_.clear();
}

std::string Files::fullPath(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    for (const auto& dir : paths_) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

void Files::setWritablePath(const std::string& dir) {
    if (dir.empty()) {
        writable_.clear();
        return;
    }
    // Held absolute: what is written there (the store names its file from the folder) must not
    // depend on the current folder, nor be taken relative to the folder a second time.
    std::error_code ec;
    const fs::path absolute = fs::absolute(dir, ec);
    writable_ = withSlash(ec ? dir : absolute.string());
    fs::create_directories(writable_, ec);
    if (ec)
        log("cannot create the writable folder %s: %s", writable_.c_str(), ec.message().c_str());
}

std::string Files::defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return withSlash(xdg) + "brimwell/";
    const char* home = std::getenv("HOME");
    if (home && *home) return withSlash(home) + ".local/share/brimwell/";
    // No home at all (a bare service account): the temporary folder is the only sure place.
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    return withSlash(ec ? std::string("/tmp") : tmp.string()) + "brimwell/";
}

}  // namespace eng
