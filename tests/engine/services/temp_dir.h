// A fresh temporary folder for one test, removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace services_test {

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "brimwell-XXXXXX").string();
        // mkdtemp fills in the X's in place, so it needs the writable buffer of tmpl.
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports failure in ec; an exception leaving a destructor would
        // end the program.
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Ends in a slash so callers can append a file name directly.
    std::string str() const { return path_.string() + "/"; }

  private:
    std::filesystem::path path_;
};

}  // namespace services_test
