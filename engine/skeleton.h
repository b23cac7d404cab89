// The skeletal figure (the panda): parts, images and keyframed animations from a ".json"
// skeleton file and an ".atlas" file (format in tools/assets/README.md).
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
    // Queues an animation to start after the current one of the track ends (after `delay`).
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0.f);
    // The animation the track plays now, or empty.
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
