// The skeletal figure (the panda): parts, images and keyframed animations from a ".json"
// skeleton file and an ".atlas" file (format in tools/assets/README.md). The content size is the
// figure's box times the scale, and the anchor (0.5, 0) puts the figure's feet at its position.
#pragma once

#include <string>

#include "engine/canvas.h"
#include "engine/node.h"

namespace eng {

class SkeletonNode : public Node {
  public:
    static SkeletonNode* create(const std::string& skeletonFile, const std::string& atlasFile,
                                float scale = 1.f) {
        return eng::create<SkeletonNode>(skeletonFile, atlasFile, scale);
    }
    using Node::init;
    bool init(const std::string& skeletonFile, const std::string& atlasFile, float scale);
    std::string className() const override { return "SkeletonNode"; }

    // Replaces what the track plays. An unknown name is logged and leaves the track as it is.
    bool setAnimation(int track, const std::string& name, bool loop);
    // Queues an animation after the last one queued on the track: with a delay of 0 or less it
    // starts when that one ends (plus the delay), with a positive delay that many seconds after
    // that one started. On an empty track it starts after the delay.
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0.f);
    // The animation the track plays now (a finished one that does not loop stays on its last
    // pose), or empty.
    std::string currentAnimation(int track) const;
    void setTimeScale(float s) { timeScale_ = s; }
    float timeScale() const { return timeScale_; }

    void update(float dt) override;
    void draw(Canvas& canvas, const Affine& toFrame) const override;

  protected:
    ~SkeletonNode() override;

  private:
    struct Impl;
    Impl* impl_ = nullptr;
    float timeScale_ = 1.f;
};

}  // namespace eng
