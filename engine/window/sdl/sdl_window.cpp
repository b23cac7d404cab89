#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/window.h"

namespace eng {
namespace {

class SdlWindow final : public Window {
  public:
    ~SdlWindow() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
    }

    bool open(const std::string& title, Size frame, float scale, std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
            error = SDL_GetError();
            return false;
        }
        frameW_ = int(frame.width);
        frameH_ = int(frame.height);
        if (scale <= 0) {
            SDL_Rect usable{0, 0, 1280, 720};
            SDL_GetDisplayUsableBounds(0, &usable);
            scale = std::min(float(usable.w) * 0.95f / float(frameW_),
                             float(usable.h) * 0.9f / float(frameH_));
            scale = std::min(scale, 1.f);
        }
        scale_ = scale;
        const int w = std::max(1, int(std::lround(frameW_ * scale)));
        const int h = std::max(1, int(std::lround(frameH_ * scale)));
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                   h, SDL_WINDOW_SHOWN);
        if (!window_) {
            error = SDL_GetError();
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error = SDL_GetError();
            return false;
        }
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, frameW_, frameH_);
        if (!texture_) {
            error = SDL_GetError();
            return false;
        }
        start_ = SDL_GetPerformanceCounter();
        return true;
    }

    void present(const uint32_t* pixels, int width, int height) override {
        if (width == frameW_ && height == frameH_)
            SDL_UpdateTexture(texture_, nullptr, pixels, frameW_ * 4);
        show();
    }

    bool poll(const std::function<void(const WindowEvent&)>& handler) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            WindowEvent out;
            switch (e.type) {
                case SDL_QUIT:
                    handler({WindowEvent::Kind::Quit, {}});
                    return false;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button != SDL_BUTTON_LEFT) break;
                    handler({WindowEvent::Kind::MouseDown, toFrame(e.button.x, e.button.y)});
                    break;
                case SDL_MOUSEMOTION:
                    if (!(e.motion.state & SDL_BUTTON_LMASK)) break;
                    handler({WindowEvent::Kind::MouseMove, toFrame(e.motion.x, e.motion.y)});
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button != SDL_BUTTON_LEFT) break;
                    handler({WindowEvent::Kind::MouseUp, toFrame(e.button.x, e.button.y)});
                    break;
                case SDL_KEYUP:
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                        e.key.keysym.sym == SDLK_AC_BACK)
                        handler({WindowEvent::Kind::Back, {}});
                    else if (e.key.keysym.sym == SDLK_F12)
                        handler({WindowEvent::Kind::Screenshot, {}});
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                        handler({WindowEvent::Kind::FocusLost, {}});
                    else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                        handler({WindowEvent::Kind::FocusGained, {}});
                    else if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
                        show();  // the last frame again: frames come only when they change
                    break;
                default:
                    break;
            }
        }
        return true;
    }

    double seconds() const override {
        return double(SDL_GetPerformanceCounter() - start_) / double(SDL_GetPerformanceFrequency());
    }

    void sleepUntil(double t) override {
        const double left = t - seconds();
        if (left > 0.001) SDL_Delay(Uint32(left * 1000.0));
    }

  private:
    void show() {
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }
    Vec2 toFrame(int x, int y) const { return {float(x) / scale_, float(y) / scale_}; }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int frameW_ = 0, frameH_ = 0;
    float scale_ = 1.f;
    Uint64 start_ = 0;
};

}  // namespace

std::unique_ptr<Window> openSdlWindow(const std::string& title, Size framePixels, float scale,
                                      std::string& error) {
    auto w = std::make_unique<SdlWindow>();
    if (!w->open(title, framePixels, scale, error)) return nullptr;
    return w;
}

}  // namespace eng
