/*
 * Builds a jointed figure from a JSON skeleton and a text atlas, plays keyframed animations on
 * numbered tracks, and draws the textured parts. init reads both files and lets Impl::load turn
 * names into indices; update then advances the clock of each track, and draw samples the tracks
 * into one offset per part, chains the transforms from parent to child and paints. Parts and
 * animations must stay unchanged after loading, because tracks hold pointers into the animations
 * and timelines hold part indices. init must come before the other calls, as it creates impl_;
 * when a file is bad it leaves an empty figure that they can still work on.
 */
#include "engine/skeleton.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/render/missing_asset.h"
#include "engine/sprite.h"

namespace eng {

namespace {

using nlohmann::json;

// A pose change relative to the set-up pose: offsets add, scales multiply.
struct Offset {
    // The defaults change nothing, so a part that no timeline moves keeps its set-up pose.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct Key {
    float t = 0;
    Offset value;
};

// The movement of one part. The keys must be sorted and not empty, which load ensures, because
// at() reads the first and last key unchecked.
struct Timeline {
    int part = -1;
    std::vector<Key> keys;  // by time

    // Mixes linearly between the keys around t and holds the end values outside them. With x = 0
    // at 0 s and x = 10 at 2 s, t = 0.5 gives f = 0.25 and x = 2.5. Rotation is mixed as a plain
    // number, so halfway from 350 to 10 is 180.
    Offset at(float t) const {
        if (t <= keys.front().t) return keys.front().value;
        if (t >= keys.back().t) return keys.back().value;
        // Finds the first key later than t. The two early returns guarantee that it exists and has
        // a key before it. Where inner keys share a time, t equal to it takes the last of them.
        auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                     [](float v, const Key& k) { return v < k.t; });
        const Key& b = *next;
        const Key& a = *(next - 1);
        const float span = b.t - a.t;
        const float f = span > 0 ? (t - a.t) / span : 1.f;
        auto mix = [f](float u, float v) { return u + (v - u) * f; };
        return {mix(a.value.x, b.value.x), mix(a.value.y, b.value.y),
                mix(a.value.rotation, b.value.rotation), mix(a.value.scaleX, b.value.scaleX),
                mix(a.value.scaleY, b.value.scaleY)};
    }
};

struct Animation {
    float duration = 0;
    std::vector<Timeline> timelines;
};

// The set-up pose of one part, relative to its parent. A parent of -1 hangs it from the figure
// itself; without a texture it draws nothing but still carries its children.
struct Part {
    std::string name;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    Vec2 anchor{0.5f, 0.5f};
    TexturePtr texture;
};

// One playing or queued animation. The pointer leads into Impl::animations, a std::map whose
// elements do not move; null marks an idle track.
struct Entry {
    std::string name;
    const Animation* animation = nullptr;
    bool loop = false;
    float time = 0;   // seconds played; negative while waiting to start
    float delay = 0;  // for queued entries, see addAnimation
};

struct Track {
    Entry current;
    std::vector<Entry> queue;
};

// A missing key, a value of another type or a j that is not an object gives the fallback instead
// of an exception.
float num(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

std::string text(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Reads an asset's text; false, after reporting it, when the file is missing or unreadable.
bool readFile(const std::string& name, std::string& out) {
    const std::string path = Files::get().fullPath(name);
    if (path.empty()) {
        detail::reportMissingAsset(name);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    // An empty file sets the fail bit on ss, not on in, so it counts as read and yields empty
    // text.
    if (in) ss << in.rdbuf();
    if (!in || in.bad()) {
        detail::reportBadAsset(name, "cannot be read");
        return false;
    }
    out = ss.str();
    return true;
}

// The library's messages start with a bracketed code that says nothing to a person.
std::string jsonProblem(const json::exception& e) {
    std::string what = e.what();
    // Turns "[json.exception.parse_error.101] parse error at ..." into "parse error at ...".
    if (auto close = what.find("] "); what.front() == '[' && close != std::string::npos)
        what.erase(0, close + 2);
    return what;
}

// Region name to picture file; the empty text, or what is wrong with the atlas.
std::string parseAtlas(const std::string& content, std::map<std::string, std::string>& regions) {
    std::istringstream in(content);
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        // A zero byte marks the content as binary, which the field parsing below would otherwise
        // take for names.
        if (std::any_of(line.begin(), line.end(), [](char c) { return c == '\0'; }))
            return "not text";
        std::istringstream fields(line);
        std::string region, file;
        // Blank and comment lines are skipped but still counted, so lineNo matches what an editor
        // shows.
        if (!(fields >> region) || region.front() == '#') continue;
        // The file name is the rest of the line (it may hold spaces).
        std::getline(fields >> std::ws, file);
        // The file is read in binary mode, so lines with Windows endings still carry a carriage
        // return here. The cast is needed because std::isspace is undefined for negative values.
        while (!file.empty() && std::isspace(static_cast<unsigned char>(file.back())))
            file.pop_back();
        if (file.empty())
            return "line " + std::to_string(lineNo) + " names a region but no picture";
        // A region listed twice keeps its last picture.
        regions[region] = file;
    }
    return "";
}

}  // namespace

// The loaded figure together with its playback state. Part indices in order, in the timelines and
// in Part::parent all refer to positions in parts, so reordering that vector would break them.
struct SkeletonNode::Impl {
    std::vector<Part> parts;  // in draw order
    std::vector<int> order;   // part indices, every parent before its children
    std::map<std::string, Animation> animations;
    // Sorted by track number, which pose() relies on to let higher tracks win.
    std::map<int, Track> tracks;
    float scale = 1;
    Size size;  // unscaled

    const Animation* find(const std::string& name) const {
        auto it = animations.find(name);
        return it == animations.end() ? nullptr : &it->second;
    }

    // Regions the atlas lacks are reported against the atlas; the rest of the figure stands.
    bool load(const json& doc, const std::map<std::string, std::string>& regions,
              const std::string& atlasFile) {
        // A document of the wrong overall shape returns false, while wrongly typed values further
        // in may throw a json::exception; init handles both.
        if (!doc.is_object()) return false;
        if (auto s = doc.find("size"); s != doc.end() && s->is_array() && s->size() == 2)
            size = {(*s)[0].get<float>(), (*s)[1].get<float>()};

        std::map<std::string, int> byName;
        std::vector<std::string> parentNames;
        for (const json& p : doc.value("parts", json::array())) {
            Part part;
            part.name = text(p, "name");
            part.x = num(p, "x", 0);
            part.y = num(p, "y", 0);
            part.rotation = num(p, "rotation", 0);
            part.scaleX = num(p, "scaleX", 1);
            part.scaleY = num(p, "scaleY", 1);
            if (auto a = p.find("anchor"); a != p.end() && a->is_array() && a->size() == 2)
                part.anchor = {(*a)[0].get<float>(), (*a)[1].get<float>()};
            const std::string region = text(p, "region");
            if (!region.empty()) {
                auto r = regions.find(region);
                if (r != regions.end())
                    part.texture = loadTexture(r->second);
                else
                    detail::reportBadAsset(atlasFile, "no region " + region);
            }
            // When two parts share a name, parents and timelines refer to the later one.
            byName[part.name] = int(parts.size());
            parentNames.push_back(text(p, "parent"));
            parts.push_back(std::move(part));
        }
        // Parents are looked up after all parts are read, since a part may be listed before its
        // parent.
        for (size_t i = 0; i < parts.size(); ++i) {
            auto it = byName.find(parentNames[i]);
            if (it != byName.end()) parts[i].parent = it->second;
        }
        // A part may be drawn before its parent (an arm behind the body), so transforms are
        // worked out parents first; a part on a loop of parents hangs from the figure instead.
        order.clear();
        std::vector<int> state(parts.size(), 0);  // 0 unseen, 1 on the way, 2 placed
        // Depth-first walk that places the parent before the part. If part 0 hangs from part 1,
        // visiting 0 goes to 1 first and order becomes 1, 0. Meeting a parent in state 1 means the
        // walk has come round to its own chain: with 0 and 1 as each other's parents, part 1 loses
        // its parent and 0 stays attached to 1. The lambda takes itself as an argument because it
        // cannot name itself.
        auto visit = [&](auto&& self, int i) -> void {
            if (state[size_t(i)] == 2) return;
            state[size_t(i)] = 1;
            int parent = parts[size_t(i)].parent;
            if (parent >= 0 && state[size_t(parent)] == 1) parts[size_t(i)].parent = parent = -1;
            if (parent >= 0) self(self, parent);
            state[size_t(i)] = 2;
            order.push_back(i);
        };
        for (size_t i = 0; i < parts.size(); ++i)
            visit(visit, int(i));

        // Kept in a named variable because items() refers to the object it is called on, and a
        // temporary would be gone before the loop runs.
        const json animationsDoc = doc.value("animations", json::object());
        for (const auto& [name, a] : animationsDoc.items()) {
            Animation anim;
            anim.duration = std::max(0.f, num(a, "duration", 0));
            for (const json& tl : a.value("timelines", json::array())) {
                auto part = byName.find(text(tl, "part"));
                // Skipping unknown parts keeps each stored index valid for pose().
                if (part == byName.end()) continue;
                Timeline timeline;
                timeline.part = part->second;
                for (const json& k : tl.value("keys", json::array())) {
                    Key key;
                    key.t = num(k, "t", 0);
                    key.value = {num(k, "x", 0), num(k, "y", 0), num(k, "rotation", 0),
                                 num(k, "scaleX", 1), num(k, "scaleY", 1)};
                    timeline.keys.push_back(key);
                }
                // Timeline::at needs at least one key.
                if (timeline.keys.empty()) continue;
                // The stable sort keeps keys of equal time in file order, so the order in the file
                // decides a sudden jump.
                std::stable_sort(timeline.keys.begin(), timeline.keys.end(),
                                 [](const Key& x, const Key& y) { return x.t < y.t; });
                anim.timelines.push_back(std::move(timeline));
            }
            animations[name] = std::move(anim);
        }
        return true;
    }

    // Time within the animation at which the entry's pose is taken.
    static float poseTime(const Entry& e) {
        // With a duration of 2, a time of 5.5 gives 1.5 when looping and 2 otherwise. An entry
        // still waiting to start has a negative time and shows the pose at 0.
        const float d = e.animation->duration;
        if (e.time <= 0) return 0;
        if (e.loop && d > 0) return std::fmod(e.time, d);
        return std::min(e.time, d);
    }

    // Moves the clock of the current entry and switches to queued ones. It loops because one long
    // frame may pass several short entries; the queue shrinks on each switch, so the loop ends.
    void advance(Track& track, float dt) {
        Entry& cur = track.current;
        if (!cur.animation) return;
        cur.time += dt;
        // Hand over to queued entries whose start has come, carrying the time beyond it.
        while (!track.queue.empty()) {
            // The start is measured on the clock of the current entry. With a duration of 2 and a
            // delay of -0.2 it is 1.8, so a time of 1.85 hands over and the next entry begins at
            // 0.05. A looping entry with a delay of 0 behind it gives way after one pass.
            const float delay = track.queue.front().delay;
            const float start = delay > 0 ? delay : track.current.animation->duration + delay;
            if (track.current.time < start) break;
            const float over = track.current.time - start;
            track.current = std::move(track.queue.front());
            track.queue.erase(track.queue.begin());
            track.current.time = over;
        }
    }

    std::vector<Offset> pose() const {
        std::vector<Offset> offsets(parts.size());
        // Higher tracks apply over lower ones.
        for (const auto& [index, track] : tracks) {
            const Entry& e = track.current;
            if (!e.animation) continue;
            const float t = poseTime(e);
            // A timeline replaces the whole offset of its part, with no blending. Parts that the
            // higher track does not move keep what a lower track gave them.
            for (const Timeline& tl : e.animation->timelines)
                offsets[size_t(tl.part)] = tl.at(t);
        }
        return offsets;
    }
};

SkeletonNode::~SkeletonNode() {
    delete impl_;
}

// Returns true even when a file is missing or bad: the problem is reported and the node stays
// usable as a figure without parts.
bool SkeletonNode::init(const std::string& skeletonFile, const std::string& atlasFile,
                        float scale) {
    impl_ = new Impl;
    impl_->scale = scale;
    setAnchorPoint({0.5f, 0.f});
    setUpdateEnabled(true);

    std::string atlasText, skeletonText;
    if (!readFile(atlasFile, atlasText) || !readFile(skeletonFile, skeletonText)) return true;
    std::map<std::string, std::string> regions;
    if (const std::string problem = parseAtlas(atlasText, regions); !problem.empty()) {
        detail::reportBadAsset(atlasFile, problem);
        return true;
    }
    bool loaded = false;
    // Both parsing and load can throw, and both kinds of error derive from json::exception.
    try {
        loaded = impl_->load(json::parse(skeletonText), regions, atlasFile);
        if (!loaded) detail::reportBadAsset(skeletonFile, "not a skeleton");
    } catch (const json::exception& e) {
        detail::reportBadAsset(skeletonFile, jsonProblem(e));
    }
    if (!loaded) {
        // A load that threw may have left some parts behind, so a fresh Impl takes over. It is
        // allocated before the old one is deleted, so impl_ stays valid if the allocation throws.
        Impl* empty = new Impl;
        empty->scale = scale;
        delete impl_;
        impl_ = empty;
        return true;
    }
    setContentSize(impl_->size * scale);
    return true;
}

bool SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    const Animation* anim = impl_->find(name);
    if (!anim) {
        log("unknown animation: %s", name.c_str());
        return false;
    }
    // Reached only with a known name, so a wrong one neither creates a track nor disturbs it.
    // Setting the name already playing restarts it from 0, and the queue is dropped.
    Track& t = impl_->tracks[track];
    t.current = Entry{name, anim, loop, 0, 0};
    t.queue.clear();
    return true;
}

bool SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    const Animation* anim = impl_->find(name);
    if (!anim) {
        log("unknown animation: %s", name.c_str());
        return false;
    }
    Track& t = impl_->tracks[track];
    if (!t.current.animation) {
        // Nothing plays on the track: start once the delay has passed.
        t.current = Entry{name, anim, loop, -std::max(0.f, delay), 0};
        return true;
    }
    t.queue.push_back(Entry{name, anim, loop, 0, delay});
    return true;
}

std::string SkeletonNode::currentAnimation(int track) const {
    // find is used because operator[] would add a track, and cannot be called on a const map.
    auto it = impl_->tracks.find(track);
    return it == impl_->tracks.end() ? std::string() : it->second.current.name;
}

void SkeletonNode::update(float dt) {
    // The scale also stretches delays: at a time scale of 0.5, a delay of 1 s lasts 2 s.
    for (auto& [index, track] : impl_->tracks)
        impl_->advance(track, dt * timeScale_);
}

void SkeletonNode::draw(Canvas& canvas, const Affine& toFrame) const {
    const Impl& s = *impl_;
    if (s.parts.empty()) return;
    const std::vector<Offset> offsets = s.pose();
    // Part space of the figure: origin at the feet, which sit at the bottom centre of the box.
    const Affine root = toFrame * Affine::translation(contentSize().width / 2, 0) *
                        Affine::scaling(s.scale, s.scale);
    std::vector<Affine> world(s.parts.size());
    // Following order guarantees that the transform of the parent is already worked out.
    for (int i : s.order) {
        const Part& p = s.parts[size_t(i)];
        const Offset& o = offsets[size_t(i)];
        const Affine& base = p.parent >= 0 ? world[size_t(p.parent)] : root;
        // The offset moves the part along the axes of its parent, before its own rotation. Scales
        // multiply, so a set-up scale of 0.5 with an offset scale of 2 gives 1. Children inherit
        // the whole product.
        world[size_t(i)] = base * Affine::translation(p.x + o.x, p.y + o.y) *
                           Affine::rotationCW(p.rotation + o.rotation) *
                           Affine::scaling(p.scaleX * o.scaleX, p.scaleY * o.scaleY);
    }
    // Painting follows the order of the parts in the file, not the parent order, so later parts
    // cover earlier ones.
    for (size_t i = 0; i < s.parts.size(); ++i) {
        const Part& p = s.parts[i];
        if (!p.texture) continue;
        const Size size = p.texture->size();
        // Shifts the picture so that its anchor lies on the origin of the part, the point it turns
        // about. A 40 by 100 picture with anchor (0.5, 0.5) moves by (-20, -50).
        const Affine at =
            world[i] * Affine::translation(-p.anchor.x * size.width, -p.anchor.y * size.height);
        canvas.drawTexture(*p.texture, Rect({0, 0}, size), Rect({0, 0}, size), at, opacity(),
                           color(), BlendMode::Normal);
    }
}

}  // namespace eng
