#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>

#include "engine/window.h"

namespace eng {
namespace {

class SdlWindow final : public Window {
  public:
    ~SdlWindow() override {
        if (shown_) pixman_image_unref(shown_);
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
        if (openSurface()) {
            start_ = SDL_GetPerformanceCounter();
            return true;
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
        if (shown_) {
            if (width == frameW_ && height == frameH_) presentOnSurface(pixels, changed);
            return;
        }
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
    // The window's own pixels, where they are 32-bit RGB: a frame is scaled into them only
    // where it changed, and only that part goes to the screen. A renderer would scale and send
    // the whole frame on every change, which on a software display costs most of a core while
    // a menu breathes.
    bool openSurface() {
        // The system's own window pixels; an accelerated stand-in would draw them whole again
        // for every changed rectangle.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface || SDL_MUSTLOCK(surface) ||
            (surface->format->format != SDL_PIXELFORMAT_RGB888 &&
             surface->format->format != SDL_PIXELFORMAT_ARGB8888))
            return false;
        shown_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, surface->w, surface->h,
                                          static_cast<uint32_t*>(surface->pixels), surface->pitch);
        return shown_ != nullptr;
    }

    void presentOnSurface(const uint32_t* pixels, Rect changed) {
        // A window the desktop resized has new pixels, none of the frame in them yet.
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface || surface->pixels != pixman_image_get_data(shown_) ||
            surface->w != pixman_image_get_width(shown_) ||
            surface->h != pixman_image_get_height(shown_)) {
            pixman_image_unref(shown_);
            shown_ = nullptr;
            if (!openSurface()) return;
            changed = {0, 0, float(frameW_), float(frameH_)};
        }
        const int w = pixman_image_get_width(shown_), h = pixman_image_get_height(shown_);
        const double sx = double(w) / frameW_, sy = double(h) / frameH_;
        // A window pixel blends the two frame pixels nearest its centre on each axis: one more
        // pixel on every side holds all that the change reaches.
        const int x0 = std::clamp(int(std::floor(changed.minX() * sx)) - 1, 0, w);
        const int y0 = std::clamp(int(std::floor(changed.minY() * sy)) - 1, 0, h);
        const int x1 = std::clamp(int(std::ceil(changed.maxX() * sx)) + 1, 0, w);
        const int y1 = std::clamp(int(std::ceil(changed.maxY() * sy)) + 1, 0, h);
        if (x1 <= x0 || y1 <= y0) return;
        // pixman only reads the frame.
        pixman_image_t* frame = pixman_image_create_bits(
            PIXMAN_x8r8g8b8, frameW_, frameH_, const_cast<uint32_t*>(pixels), frameW_ * 4);
        if (!frame) return;
        if (w != frameW_ || h != frameH_) {
            pixman_transform_t toFrame;
            pixman_transform_init_scale(&toFrame, pixman_double_to_fixed(1 / sx),
                                        pixman_double_to_fixed(1 / sy));
            pixman_image_set_transform(frame, &toFrame);
            pixman_image_set_filter(frame, PIXMAN_FILTER_BILINEAR, nullptr, 0);
            pixman_image_set_repeat(frame, PIXMAN_REPEAT_PAD);
        }
        pixman_image_composite32(PIXMAN_OP_SRC, frame, nullptr, shown_, x0, y0, 0, 0, x0, y0,
                                 x1 - x0, y1 - y0);
        pixman_image_unref(frame);
        const SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
        SDL_UpdateWindowSurfaceRects(window_, &area, 1);
    }

    void show() {
        if (shown_) {
            SDL_UpdateWindowSurface(window_);
            return;
        }
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }
    Vec2 toFrame(int x, int y) const { return {float(x) / scale_, float(y) / scale_}; }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    pixman_image_t* shown_ = nullptr;  // over the window surface's pixels, when used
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
