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

    void present(const uint32_t* pixels, int width, int height, Rect changed) override {
        if (width == frameW_ && height == frameH_) {
            // Only the rows and columns that changed go up to the texture.
            const int x0 = std::clamp(int(std::floor(changed.minX())), 0, width);
            const int y0 = std::clamp(int(std::floor(changed.minY())), 0, height);
            const int x1 = std::clamp(int(std::ceil(changed.maxX())), 0, width);
            const int y1 = std::clamp(int(std::ceil(changed.maxY())), 0, height);
            if (x1 > x0 && y1 > y0) {
                const SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
                SDL_UpdateTexture(texture_, &area, pixels + size_t(y0) * size_t(width) + size_t(x0),
                                  width * 4);
            }
        }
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
                // A touchscreen's contacts come as finger events; the mouse events SDL makes
                // of them as well would be a second copy.
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    if (e.button.which == SDL_TOUCH_MOUSEID) break;
                    if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT)
                        break;
                    out.kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::MouseDown
                                                             : WindowEvent::Kind::MouseUp;
                    out.pixels = toFrame(e.button.x, e.button.y);
                    out.button = e.button.button == SDL_BUTTON_LEFT ? WindowEvent::Button::Left
                                                                    : WindowEvent::Button::Right;
                    out.ctrl = ctrlHeld_;
                    handler(out);
                    break;
                }
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    if (!(e.motion.state & (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK))) break;
                    out.kind = WindowEvent::Kind::MouseMove;
                    out.pixels = toFrame(e.motion.x, e.motion.y);
                    handler(out);
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP:
                    // A touchpad's fingers steer the mouse pointer; only a screen's are touches.
                    if (SDL_GetTouchDeviceType(e.tfinger.touchId) != SDL_TOUCH_DEVICE_DIRECT) break;
                    out.kind = e.type == SDL_FINGERDOWN     ? WindowEvent::Kind::FingerDown
                               : e.type == SDL_FINGERMOTION ? WindowEvent::Kind::FingerMove
                                                            : WindowEvent::Kind::FingerUp;
                    // Finger positions are shares of the window, whose contents are the frame.
                    out.pixels = {e.tfinger.x * float(frameW_), e.tfinger.y * float(frameH_)};
                    out.finger = int64_t(e.tfinger.fingerId);
                    handler(out);
                    break;
                // Ctrl is followed event by event (a key event carries the modifiers as they are
                // after it): by the time the queue is read the keyboard may be further on than
                // at a press in it.
                case SDL_KEYDOWN:
                    ctrlHeld_ = (e.key.keysym.mod & KMOD_CTRL) != 0;
                    break;
                case SDL_KEYUP:
                    ctrlHeld_ = (e.key.keysym.mod & KMOD_CTRL) != 0;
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
    bool ctrlHeld_ = false;
};

}  // namespace

std::unique_ptr<Window> openSdlWindow(const std::string& title, Size framePixels, float scale,
                                      std::string& error) {
    auto w = std::make_unique<SdlWindow>();
    if (!w->open(title, framePixels, scale, error)) return nullptr;
    return w;
}

}  // namespace eng
