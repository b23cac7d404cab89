// The store's file format and its atomic write, apart from the Store so that tests can stop
// between the steps the way a crash would.
//
// Format: a header line, one escaped `key=value` line per entry, and an end line carrying the
// entry count and a checksum of everything before it; a file without a valid end line is
// truncated or damaged.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace eng::store_file {

// One escaped `key=value` line, without its line break.
std::string entry(const std::string& key, const std::string& value);
std::string encode(const std::map<std::string, std::string>& values);
// Nothing when the text is not a complete, intact store.
std::optional<std::map<std::string, std::string>> decode(const std::string& text);

// The temporary file a flush writes before the rename.
std::string tempPath(const std::string& path);
// Writes and fsyncs the temporary file; the store file itself is untouched.
bool writeTemp(const std::string& path, const std::string& text);
// Renames the temporary file over the store file and syncs the folder.
bool commit(const std::string& path);

}  // namespace eng::store_file
