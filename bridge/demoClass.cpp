/*
 * Draws the running scene into a fixed-size picture, saves it in the writable folder, then passes
 * the host the bare file name, not the full path.
 */
#include "bridge/demoClass.h"

#include <string>

#include "bridge/HostMethods.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/node.h"
#include "engine/render_texture.h"

namespace {

constexpr const char* kShareFileName = "Image_Save.png";
constexpr int kShareWidth = 768;
constexpr int kShareHeight = 1300;

void savePictureOfRunningScene(const std::string& path) {
    eng::Scene* scene = eng::director().runningScene();
    if (scene == nullptr) return;
    eng::RenderTexture* target = eng::RenderTexture::create(kShareWidth, kShareHeight);
    if (target == nullptr) return;
    target->setPosition(kShareWidth / 2.f, kShareHeight / 2.f);
    scene->addChild(target);
    target->renderScene();
    target->saveToFile(path);
    // The target joined the scene only for this picture; left there, each share would add one more
    // node.
    target->removeFromParent();
}

}  // namespace

void demoClass::ShareScreen() {
    savePictureOfRunningScene(eng::Files::get().writablePath() + kShareFileName);
    host::call(host::Method::ShareDialog, kShareFileName);
}
