/*
 * Reads the list of start scenes, one per line as name, level, target class and an optional
 * prefix, with # starting a comment; the first malformed line discards the whole list and sets the
 * error.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/monkey/monkey.h"

namespace monkey {

std::vector<StartScene> loadStartScenes(const std::string& file, std::string& error) {
    std::vector<StartScene> out;
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file;
        return out;
    }
    const std::filesystem::path dir = std::filesystem::path(file).parent_path();
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        StartScene s;
        // Blank and comment-only lines are skipped but still counted, which keeps the line numbers
        // in errors right.
        if (!(words >> s.name)) continue;
        if (!(words >> s.level >> s.target) || s.level < 0 || s.level > 9) {
            error = file + ":" + std::to_string(n) + ": NAME LEVEL TARGET [PREFIX] expected";
            return {};
        }
        std::string word;
        if (words >> word) {
            if (word == "exit-popup") {
                s.prefix = word;
            } else if (std::string script; word == "script" && (words >> script)) {
                std::filesystem::path p(script);
                // A relative script is taken from the list's own folder: x.txt named in a/list
                // gives "script a/x.txt".
                s.prefix = "script " + (p.is_absolute() ? p : dir / p).string();
            } else {
                error = file + ":" + std::to_string(n) + ": unknown prefix " + word;
                return {};
            }
        }
        out.push_back(s);
    }
    return out;
}

}  // namespace monkey
