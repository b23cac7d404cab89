#include "engine/sound_file.h"

#include <cstddef>
#include <cstdint>

namespace eng {

namespace {

// Bits per second of a bitrate index (1 to 14), for MPEG-1 and for MPEG-2 and 2.5, by layer.
constexpr int kKbps[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};
constexpr int kSampleRates[3] = {44100, 48000, 32000};

// The length of the MPEG audio frame whose header starts at p, or 0 when none starts there.
size_t frameLength(const unsigned char* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return 0;
    const int version = (p[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
    const int layer = (p[1] >> 1) & 3;    // 1: III, 2: II, 3: I
    const int bitrate = p[2] >> 4;
    const int rate = (p[2] >> 2) & 3;
    if (version == 1 || layer == 0 || bitrate == 0 || bitrate == 15 || rate == 3) return 0;
    const bool mpeg1 = version == 3;
    const long bps = kKbps[mpeg1 ? 0 : 1][3 - layer][bitrate] * 1000L;
    const long hz = kSampleRates[rate] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int padding = (p[2] >> 1) & 1;
    if (layer == 3) return static_cast<size_t>((12 * bps / hz + padding) * 4);
    const long perFrame = layer == 1 && !mpeg1 ? 72 : 144;
    return static_cast<size_t>(perFrame * bps / hz + padding);
}

}  // namespace

std::string soundFileProblem(const std::string& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size == 0) return "the file is empty";
    if (bytes.compare(0, 4, "OggS") == 0) return {};
    if (size >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0)
        return {};
    size_t at = 0;
    // An ID3v2 tag: ten bytes of header, then its size in four bytes of seven bits.
    if (size >= 10 && bytes.compare(0, 3, "ID3") == 0) {
        at = 10 + ((size_t{data[6]} & 0x7F) << 21 | (size_t{data[7]} & 0x7F) << 14 |
                   (size_t{data[8]} & 0x7F) << 7 | (size_t{data[9]} & 0x7F));
        if (at > size) return "cut short inside its ID3 tag";
    }
    size_t frames = 0;
    while (at + 4 <= size) {
        const size_t length = frameLength(data + at);
        // What follows the last frame (a closing tag, padding) is not walked.
        if (length == 0) break;
        if (at + length > size) return "cut short inside audio frame " + std::to_string(frames + 1);
        at += length;
        ++frames;
    }
    if (frames == 0) return "no audio frames (not an MP3, Ogg or WAV sound)";
    return {};
}

}  // namespace eng
