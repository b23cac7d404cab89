/*
 * Keeps settings as text in memory and saves them as one checksummed file. Opening checks the
 * file's kind and size, reads it and decodes it; content that fails is renamed out of the way,
 * while a file that can be neither read nor moved sets a flag that blocks later flushes. Setters
 * change only the map, so nothing reaches the disk until a flush encodes the whole map, writes a
 * temporary file and renames it into place. A path must be opened before a flush can succeed.
 */
#include "engine/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/store_file.h"

namespace eng {

namespace fs = std::filesystem;

namespace store_file {

namespace {

constexpr const char* kHeader = "brimwell-store 1\n";

uint64_t checksum(const char* data, size_t size) {
    uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
    for (size_t i = 0; i < size; ++i) {
        // Without the cast, a byte above 127 could be sign-extended where char is signed, and the
        // sum would differ between platforms.
        h ^= static_cast<unsigned char>(data[i]);
        h *= 0x100000001b3ull;
    }
    return h;
}

// Leaves no bare line break or equals sign in a field, so decode() can split on both. The key a=b
// becomes a\=b, and the first unescaped equals sign ends the key.
std::string escape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '=':
                out += "\\=";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Reads an escaped field from line[pos] up to `stop` (or the end); false on a bad escape.
bool unescape(const std::string& line, size_t& pos, char stop, std::string& out) {
    while (pos < line.size() && line[pos] != stop) {
        char c = line[pos++];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the very end has nothing to escape, so the line is damaged.
        if (pos >= line.size()) return false;
        switch (line[pos++]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case '=':
                out += '=';
                break;
            default:
                return false;
        }
    }
    // Also reached when `stop` never came; pos then equals the line's length, which the caller
    // must check. Otherwise pos is on the stop character.
    return true;
}

bool syncFolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    // Keeping the slash makes the folder of a file directly under the root "/" rather than an
    // empty name.
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

std::string entry(const std::string& key, const std::string& value) {
    return escape(key) + "=" + escape(value);
}

std::string encode(const std::map<std::string, std::string>& values) {
    std::string text = kHeader;
    // The map iterates in key order, so equal contents give identical text.
    for (const auto& [key, value] : values)
        text += entry(key, value) + "\n";
    char end[64];
    // The sum covers the header and the entries but not this line, which could not contain its own
    // checksum.
    std::snprintf(end, sizeof end, "end %zu %016" PRIx64 "\n", values.size(),
                  checksum(text.data(), text.size()));
    return text + end;
}

std::optional<std::map<std::string, std::string>> decode(const std::string& text) {
    const size_t headerSize = std::strlen(kHeader);
    if (text.compare(0, headerSize, kHeader) != 0) return std::nullopt;
    if (text.empty() || text.back() != '\n') return std::nullopt;
    // The header has matched, so the text is long enough for the subtraction. Starting at size - 2
    // skips the final line break and finds the one before the end line; a text of just the header
    // has none and is refused.
    size_t endStart = text.rfind('\n', text.size() - 2);
    if (endStart == std::string::npos || endStart + 1 < headerSize) return std::nullopt;
    ++endStart;
    size_t count = 0;
    uint64_t sum = 0;
    char tail = 0;
    std::string endLine = text.substr(endStart);
    // The trailing %c must pick up the line break right after the checksum, so extra characters
    // there are refused.
    if (std::sscanf(endLine.c_str(), "end %zu %16" SCNx64 "%c", &count, &sum, &tail) != 3 ||
        tail != '\n')
        return std::nullopt;
    if (checksum(text.data(), endStart) != sum) return std::nullopt;

    std::map<std::string, std::string> values;
    std::istringstream body(text.substr(headerSize, endStart - headerSize));
    std::string line;
    while (std::getline(body, line)) {
        size_t pos = 0;
        std::string key, value;
        // A position at the line's end means no separator was found. An empty value such as "key="
        // passes, because pos is still on the equals sign.
        if (!unescape(line, pos, '=', key) || pos >= line.size()) return std::nullopt;
        ++pos;
        if (!unescape(line, pos, '\0', value)) return std::nullopt;
        values[key] = value;
    }
    // A repeated key collapses into one map entry, so duplicates fail this test as well.
    if (values.size() != count) return std::nullopt;
    return values;
}

std::string tempPath(const std::string& path) {
    return path + ".tmp";
}

bool writeTemp(const std::string& path, const std::string& text) {
    const std::string tmp = tempPath(path);
    // Whatever a crash or anything else left under the name goes first: opening it as it is
    // would write through a link to another file, or wait for ever on a pipe.
    ::unlink(tmp.c_str());
    // O_EXCL makes the open fail if something, even a link, has taken the name since the unlink.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        // A write may take only part of the data, so the loop moves on by what was accepted.
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    // The contents must be on disk before commit() renames the file; otherwise a power cut could
    // leave the new name on incomplete data.
    bool ok = ::fsync(fd) == 0;
    // close() stands first so that it runs even when the sync failed.
    return ::close(fd) == 0 && ok;
}

bool commit(const std::string& path) {
    // The temporary file lies in the same folder, so the rename stays within one folder and
    // replaces the old file in a single step. Call this only after writeTemp() has succeeded.
    if (std::rename(tempPath(path).c_str(), path.c_str()) != 0) return false;
    // Without this the rename itself may not survive a power cut.
    syncFolderOf(path);
    return true;
}

}  // namespace store_file

namespace {

// A store holds a few settings; anything this big is not one, and is not read into memory.
constexpr off_t kLargestFile = 16 << 20;
// Set-aside copies kept at once: the newest few are what a look into a fault needs.
constexpr unsigned long kCopiesKept = 3;

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

// The numbers of the copies set aside as <path>.corrupt.<number>, in the store file's folder.
std::vector<unsigned long> copiesSetAside(const std::string& path) {
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".corrupt.";
    std::vector<unsigned long> numbers;
    std::error_code ec;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // A listing error ends the loop quietly, so the result can be incomplete; setAside() probes
    // the chosen name for that reason.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        // Nine digits give at most 999999999, which fits an unsigned long of 32 bits, so stoul
        // cannot throw.
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        numbers.push_back(std::stoul(digits));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Reads the whole of an open regular file; false on a read error.
bool readAll(int fd, std::string& out) {
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buf, size_t(n));
        if (out.size() > size_t(kLargestFile)) return true;  // grew while being read
    }
}

std::string boolText(bool v) {
    return v ? "true" : "false";
}

template <typename T>
std::string numberText(T v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back exactly
    return std::string(buf, r.ptr);
}

// Accepts the words that setBool() writes, so a stored true reads as 1 through getInt(). Otherwise
// the whole text must be a number in range for T: "12px" fails, and so does "1.5" for an int.
template <typename T>
bool parseNumber(const std::string& s, T& out) {
    if (s == "true" || s == "false") {
        out = s == "true" ? T(1) : T(0);
        return true;
    }
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

Store& Store::get() {
    static Store store;
    return store;
}

void Store::open(const std::string& path) {
    // Cleared first, so each early return below leaves an empty store and nothing from an earlier
    // file.
    values_.clear();
    keepFile_ = false;
    // An absolute path is used as given; others are joined to the writable folder.
    path_ = !path.empty() && path.front() == '/' ? path : Files::get().writablePath() + path;

    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        if (errno != ENOENT) cannotRead(std::strerror(errno));
        return;  // not there: the first run
    }
    if (!S_ISREG(st.st_mode)) return setAside(kindOf(st.st_mode));
    if (st.st_size > kLargestFile) return setAside("larger than any store");
    // Not blocking, in case a pipe took the file's place since the look above.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return cannotRead(std::strerror(errno));
    std::string text;
    // The check is repeated on the open descriptor, because the path may name something else since
    // stat().
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const bool read = regular && readAll(fd, text);
    // Saved now, since close() may change errno.
    const int readError = errno;
    ::close(fd);
    if (!regular) return setAside(kindOf(st.st_mode));
    if (!read) return cannotRead(std::strerror(readError));
    if (text.size() > size_t(kLargestFile)) return setAside("larger than any store");
    if (auto values = store_file::decode(text)) {
        values_ = std::move(*values);
        return;
    }
    setAside("its content is damaged");
}

void Store::setAside(const std::string& why) {
    // Each damaged file is kept under its own number, out of the way of the next flush.
    const std::vector<unsigned long> taken = copiesSetAside(path_);
    // Numbers go on from the highest one found, so gaps are not refilled: copies 2 and 5 lead to
    // 6.
    unsigned long number = taken.empty() ? 1 : taken.back() + 1;
    std::string aside = path_ + ".corrupt." + std::to_string(number);
    // A rename would replace an earlier copy the listing missed.
    struct stat st {};
    // lstat() does not follow links, so even a dangling link counts as a name in use.
    while (::lstat(aside.c_str(), &st) == 0)
        aside = path_ + ".corrupt." + std::to_string(++number);
    if (std::rename(path_.c_str(), aside.c_str()) != 0) {
        // The damaged file is still under the store's own name, and this flag keeps a flush from
        // replacing it.
        keepFile_ = true;
        log("store file %s is corrupt (%s) and cannot be set aside (%s); starting empty and "
            "leaving it as it is",
            path_.c_str(), why.c_str(), std::strerror(errno));
        return;
    }
    log("store file %s is corrupt (%s); set aside as %s, starting empty", path_.c_str(),
        why.c_str(), aside.c_str());
    // Only files and empty folders go: a folder's contents are never deleted.
    std::error_code ec;
    for (unsigned long old : taken)
        if (old + kCopiesKept <= number) fs::remove(path_ + ".corrupt." + std::to_string(old), ec);
}

void Store::cannotRead(const std::string& why) {
    // Stays set until the next open() or reset(), so values set meanwhile live in memory only.
    keepFile_ = true;
    log("store file %s cannot be read (%s); starting empty and leaving it as it is", path_.c_str(),
        why.c_str());
}

bool Store::getBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    double d = 0;
    // Parsed as a double so that other numbers work too: "0.5" and "2" read as true, "0" as false,
    // and text that is no number gives the fallback.
    return parseNumber(it->second, d) ? d != 0 : fallback;
}

int Store::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    int v = 0;
    return it != values_.end() && parseNumber(it->second, v) ? v : fallback;
}

float Store::getFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    float v = 0;
    return it != values_.end() && parseNumber(it->second, v) ? v : fallback;
}

std::string Store::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Store::setBool(const std::string& key, bool v) {
    setString(key, boolText(v));
}
void Store::setInt(const std::string& key, int v) {
    setString(key, numberText(v));
}
void Store::setFloat(const std::string& key, float v) {
    setString(key, numberText(v));
}

void Store::setString(const std::string& key, const std::string& v) {
    // The other setters come through here as well, so each change is traced in its stored text
    // form.
    values_[key] = v;
    // The file's escaping keeps a value with a line break on one trace line.
    trace("store", store_file::entry(key, v));
}

bool Store::flush() {
    trace("store", "flush");
    if (path_.empty()) {
        log("store flush without an open store file");
        return false;
    }
    if (keepFile_) return false;  // said once, when the store was opened
    // The order matters: if the temporary file cannot be completed, commit() is not called and the
    // store file keeps its old contents.
    if (!store_file::writeTemp(path_, store_file::encode(values_)) || !store_file::commit(path_)) {
        log("store flush to %s failed: %s", path_.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

void Store::reset() {
    // Drops the state in memory without touching the disk. Changes not yet flushed are lost, and
    // flush() fails until open() is called again.
    values_.clear();
    path_.clear();
    keepFile_ = false;
}

}  // namespace eng
