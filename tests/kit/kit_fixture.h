// A running activity-like layer for the kit's tests: the design area of a chosen screen, the
// globals at their start values, and readers for the sound and log lines of the trace.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/node.h"
#include "kit/Globals.h"
#include "tests/support/harness.h"

namespace brimwell::test {

class KitTest : public ::testing::Test, public Harness {
  protected:
    void SetUp() override {
        ResetGlobals();
        InstallSettingPanelRoutes();
        eng::Audio::get().reset();
        start();
    }
    void TearDown() override {
        stop();
        ResetGlobals();
    }

    // A 1080 x 2340 phone: design 768 x 1664, HeightAdjust 182.
    void useTallPhone() {
        setResolution({1080, 2340}, {768, 1664});
        HeightAdjust = 182;
    }

    // Runs a scene whose one layer sits at y = HeightAdjust, as activity layers do.
    eng::Layer* runActivityLayer() {
        eng::Scene* scene = eng::Scene::create();
        activity = eng::Layer::create();
        activity->setPositionY(HeightAdjust);
        scene->addChild(activity);
        runScene(scene);
        clearTrace();
        return activity;
    }

    // The effect ids of every play of `file`, in order.
    std::vector<unsigned> sfxIds(const std::string& file) const {
        std::vector<unsigned> ids;
        const std::string prefix = "\"" + file + "\" id=";
        for (const auto& line : eng::Trace::get().find("sfx"))
            if (line.text.rfind(prefix, 0) == 0)
                ids.push_back(static_cast<unsigned>(std::stoul(line.text.substr(prefix.size()))));
        return ids;
    }
    size_t sfxCount(const std::string& file) const { return sfxIds(file).size(); }
    bool stopped(unsigned id) const {
        for (const std::string& text : traceTexts("sfx-stop"))
            if (text == "id=" + std::to_string(id)) return true;
        return false;
    }
    std::vector<std::string> logs() const { return traceTexts("log"); }

    // Centre of a node's box, in world coordinates (where a finger would tap it).
    static eng::Vec2 worldCentre(const eng::Node* node) {
        const eng::Size s = node->contentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // A node's position carried into another node's space.
    static eng::Vec2 positionIn(const eng::Node* node, const eng::Node* space) {
        return space->convertToNodeSpace(node->parent()->convertToWorldSpace(node->position()));
    }

    eng::Layer* activity = nullptr;
};

}  // namespace brimwell::test
