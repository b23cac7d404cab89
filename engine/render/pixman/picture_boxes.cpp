#include "engine/render/pixman/picture_boxes.h"

#include <algorithm>
#include <vector>

namespace eng {

namespace {

// The solid box is found on a grid of blocks (a block counts when all its pixels are opaque),
// which is cheap next to decoding, then grown pixel by pixel.
constexpr int kBlock = 8;

// The largest rectangle of set cells in a grid of gw x gh cells, row-major (the classic stack
// walk over each row's column heights).
PictureBox largestRectangle(const std::vector<uint8_t>& set, int gw, int gh) {
    std::vector<int> heights(size_t(gw) + 1, 0);  // one more column of height 0 ends each row
    std::vector<int> stack;
    PictureBox best;
    long bestArea = 0;
    for (int y = 0; y < gh; ++y) {
        for (int x = 0; x < gw; ++x)
            heights[size_t(x)] =
                set[size_t(y) * size_t(gw) + size_t(x)] ? heights[size_t(x)] + 1 : 0;
        stack.clear();
        for (int x = 0; x <= gw; ++x) {
            while (!stack.empty() && heights[size_t(stack.back())] >= heights[size_t(x)]) {
                const int h = heights[size_t(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const long area = long(h) * long(x - left);
                if (area > bestArea) {
                    bestArea = area;
                    best = {left, y + 1 - h, x, y + 1};
                }
            }
            stack.push_back(x);
        }
    }
    return best;
}

}  // namespace

PictureBoxes measurePicture(std::span<const uint32_t> pixels, int width, int height) {
    PictureBoxes boxes;
    if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height)) return boxes;
    auto at = [&](int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)] >> 24; };
    const int gw = (width + kBlock - 1) / kBlock, gh = (height + kBlock - 1) / kBlock;
    std::vector<uint8_t> opaqueBlock(size_t(gw) * size_t(gh), 1);
    PictureBox seen{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels.data() + size_t(y) * size_t(width);
        uint8_t* blocks = opaqueBlock.data() + size_t(y / kBlock) * size_t(gw);
        // A block's pixels are all opaque when the alpha of their bitwise AND is, and all
        // transparent when that of their OR is 0.
        int firstBlock = -1, lastBlock = -1;
        for (int bx = 0; bx < gw; ++bx) {
            const int x0 = bx * kBlock, x1 = std::min(x0 + kBlock, width);
            uint32_t all = ~0u, any = 0;
            for (int x = x0; x < x1; ++x) {
                all &= row[x];
                any |= row[x];
            }
            if ((all >> 24) != 0xff) blocks[bx] = 0;
            if ((any >> 24) != 0) {
                if (firstBlock < 0) firstBlock = bx;
                lastBlock = bx;
            }
        }
        if (firstBlock < 0) continue;
        int first = firstBlock * kBlock, last = std::min((lastBlock + 1) * kBlock, width);
        while ((row[first] >> 24) == 0)
            ++first;
        while ((row[last - 1] >> 24) == 0)
            --last;
        seen = {std::min(seen.x0, first), std::min(seen.y0, y), std::max(seen.x1, last), y + 1};
    }
    if (seen.empty()) return boxes;
    boxes.visible = seen;

    const PictureBox cells = largestRectangle(opaqueBlock, gw, gh);
    if (cells.empty()) return boxes;
    PictureBox s{cells.x0 * kBlock, cells.y0 * kBlock, std::min(cells.x1 * kBlock, width),
                 std::min(cells.y1 * kBlock, height)};
    auto rowOpaque = [&](int y) {
        for (int x = s.x0; x < s.x1; ++x)
            if (at(x, y) != 0xff) return false;
        return true;
    };
    auto columnOpaque = [&](int x) {
        for (int y = s.y0; y < s.y1; ++y)
            if (at(x, y) != 0xff) return false;
        return true;
    };
    while (s.y0 > 0 && rowOpaque(s.y0 - 1))
        --s.y0;
    while (s.y1 < height && rowOpaque(s.y1))
        ++s.y1;
    while (s.x0 > 0 && columnOpaque(s.x0 - 1))
        --s.x0;
    while (s.x1 < width && columnOpaque(s.x1))
        ++s.x1;
    boxes.solid = s;
    return boxes;
}

}  // namespace eng
