/*
 * Turns picture files into shared textures and puts them on screen through sprite nodes and a
 * frame animation. A load looks in the cache first; on a miss it resolves the path and tries to
 * read just the size, leaving the pixels to a callback the texture carries. A failed load still
 * yields a texture, in magenta, and its name goes into a set that limits the logging. Sprites and
 * animations hold shared pointers, and the number of holders decides which cache entries may be
 * released.
 */
#include "engine/sprite.h"

#include <unordered_map>
#include <unordered_set>

#include "engine/codec.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/render/missing_asset.h"

namespace eng {

namespace {

constexpr int kPlaceholderSize = 64;
constexpr uint32_t kMagenta = 0xffff00ffu;

// Built on first use, so a load during static initialisation elsewhere still finds a constructed
// map.
std::unordered_map<std::string, TexturePtr>& cache() {
    static std::unordered_map<std::string, TexturePtr> textures;
    return textures;
}

std::unordered_set<std::string>& reported() {
    static std::unordered_set<std::string> names;
    return names;
}

std::vector<uint32_t> magenta(int w, int h) {
    // Both sides are widened before the multiplication, so a large header size cannot overflow
    // int.
    return std::vector<uint32_t>(size_t(w) * size_t(h), kMagenta);
}

// A picture whose header gives its size is decoded when first drawn; one that fails then keeps
// that size in magenta. It is reported once, though a released picture may be read again.
TexturePtr deferred(const std::string& file, const std::string& path, int w, int h) {
    // The callback runs after this function has returned, so it captures its strings and sizes by
    // value.
    return std::make_shared<Texture>(file, w, h, Texture::DecodeLater{}, [file, path, w, h] {
        codec::Image image;
        std::string error;
        if (!codec::decodePicture(path, image, error)) {
            detail::reportBadAsset(file, error);
            return Texture::Decoded{magenta(w, h), true};
        }
        // Sprites may already be laid out at the header's size, so pixels of another size are
        // replaced rather than resizing the texture.
        if (image.width != w || image.height != h) {
            detail::reportBadAsset(file, "the pixels disagree with the header's size");
            return Texture::Decoded{magenta(w, h), true};
        }
        return Texture::Decoded{std::move(image.pixels), false};
    });
}

TexturePtr placeholder(const std::string& name) {
    return std::make_shared<Texture>(name, kPlaceholderSize, kPlaceholderSize,
                                     magenta(kPlaceholderSize, kPlaceholderSize), true);
}

TexturePtr read(const std::string& file) {
    const std::string path = Files::get().fullPath(file);
    if (path.empty()) {
        detail::reportMissingAsset(file);
        return placeholder(file);
    }
    int w = 0, h = 0;
    std::string error;
    if (codec::readPictureSize(path, w, h, error)) return deferred(file, path, w, h);
    // Sizes filled in by a failed read mean that the header itself was readable.
    if (w > 0 && h > 0) {
        // Cut short: known without decoding, so reported now, and kept at its header's size.
        detail::reportBadAsset(file, error);
        return std::make_shared<Texture>(file, w, h, magenta(w, h), true);
    }
    // Not a PNG header: decoded now, to learn its size.
    codec::Image image;
    if (!codec::decodePicture(path, image, error)) {
        detail::reportBadAsset(file, error);
        return placeholder(file);
    }
    return std::make_shared<Texture>(file, image.width, image.height, std::move(image.pixels));
}

}  // namespace

namespace detail {

void reportMissingAsset(const std::string& name) {
    // Both kinds of report share one set of names: a file logged as missing is not logged again as
    // bad until the set is cleared.
    if (reported().insert(name).second) log("missing asset: %s", name.c_str());
}

void reportBadAsset(const std::string& name, const std::string& reason) {
    if (reported().insert(name).second) log("bad asset: %s: %s", name.c_str(), reason.c_str());
}

void forgetMissingAssets() {
    reported().clear();
}

}  // namespace detail

bool isAssetFault(const std::string& logText) {
    // These prefixes must stay the same as the formats in the two report functions. Searching
    // backwards from position 0 tests the start of the text only.
    return logText.rfind("missing asset: ", 0) == 0 || logText.rfind("bad asset: ", 0) == 0;
}

TexturePtr loadTexture(const std::string& file) {
    auto& textures = cache();
    if (auto it = textures.find(file); it != textures.end()) return it->second;
    TexturePtr texture = read(file);
    // Placeholders are cached too, so a missing file is not searched for again while its entry
    // stays.
    textures.emplace(file, texture);
    return texture;
}

void releaseUnusedTextures() {
    auto& textures = cache();
    for (auto it = textures.begin(); it != textures.end();)
        it = it->second.use_count() == 1 ? textures.erase(it) : std::next(it);
}

void clearTextureCache() {
    cache().clear();
    detail::forgetMissingAssets();
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return Node::init();
}

bool Sprite::init(const std::string& file) {
    return init(loadTexture(file));
}

bool Sprite::init(TexturePtr texture) {
    if (!init()) return false;
    setTexture(std::move(texture));
    return true;
}

void Sprite::setTexture(TexturePtr texture) {
    texture_ = std::move(texture);
    // Reads the member, since the parameter has been moved from. A null texture shrinks the node
    // to size zero.
    setContentSize(texture_ ? texture_->size() : Size{});
}

void Sprite::setTexture(const std::string& file) {
    setTexture(loadTexture(file));
}

void Sprite::draw(Canvas& canvas, const Affine& toFrame) const {
    if (!texture_) return;
    const Rect whole{0, 0, float(texture_->width()), float(texture_->height())};
    // The mirror keeps the picture in its own box.
    const Affine m = isFlippedX() ? toFrame * Affine{-1, 0, 0, 1, whole.size.width, 0} : toFrame;
    // With a width of 64, the flip sends x = 10 to -10 + 64 = 54.
    canvas.drawTexture(*texture_, whole, whole, m, opacity(), color(), blend_);
}

namespace {

class AnimateFrames : public IntervalAction {
  public:
    // The base is initialised before frames_, so size() is read before the vector is moved.
    AnimateFrames(std::vector<TexturePtr> frames, double delay)
        : IntervalAction(delay * double(frames.size())), frames_(std::move(frames)) {}

    void start(Node* target) override {
        IntervalAction::start(target);
        // No index equals -1, so the first update after each start sets a picture, even when the
        // action runs again.
        shown_ = -1;
    }

    void update(double t) override {
        auto* sprite = dynamic_cast<Sprite*>(target_);
        if (!sprite || frames_.empty()) return;
        const int n = int(frames_.size());
        // Each frame holds for one delay; the last one stays once the time is up.
        const int index = std::min(n - 1, int(t * n + 1e-9));
        if (index == shown_) return;
        shown_ = index;
        sprite->setTexture(frames_[size_t(index)]);
    }

  private:
    std::vector<TexturePtr> frames_;
    int shown_ = -1;
};

}  // namespace

ActionPtr animateFrames(std::vector<std::string> files, double delayPerFrame) {
    std::vector<TexturePtr> frames;
    frames.reserve(files.size());
    // Loading up front keeps file reads for sizes out of the running animation, and the held
    // pointers keep the textures from being released.
    for (const auto& f : files)
        frames.push_back(loadTexture(f));
    return std::make_unique<AnimateFrames>(std::move(frames),
                                           delayPerFrame < 0 ? 0 : delayPerFrame);
}

}  // namespace eng
