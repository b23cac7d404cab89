// One busy frame (768 x 1300: a full-screen background, 60 pictures of 200 x 200 of which a few
// are turned, and 200 small additive particle quads), composed by our renderer and drawn by
// SDL2's software renderer as the reference. Prints both times and the ratio, and what our frame
// costs when every picture has moved since the last one (nothing kept from it can be used).
//
//   bench_render [--short] [benchmark flags]
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/render/frame.h"
#include "engine/render/pixman/pixman_canvas.h"
#include "engine/sprite.h"

namespace {

constexpr int kWidth = 768, kHeight = 1300;
constexpr int kSprites = 60, kSpriteSize = 200;
constexpr int kParticles = 200, kParticleSize = 16;
constexpr float kParticleScale = 1.5f;

struct Straight {
    uint8_t r, g, b, a;
};

// The pictures, in straight alpha; each renderer converts them its own way.
struct Picture {
    int w, h;
    std::vector<Straight> px;
};

Picture background() {
    Picture p{kWidth, kHeight, {}};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            p.px.push_back({uint8_t(x * 255 / kWidth), uint8_t(y * 255 / kHeight), 160, 255});
    return p;
}

// A disc with a soft rim, so most of the square blends.
Picture disc(int size, Straight c) {
    Picture p{size, size, {}};
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            const float a = std::clamp((1.f - d) * 4.f, 0.f, 1.f);
            p.px.push_back({c.r, c.g, c.b, uint8_t(std::lround(a * c.a))});
        }
    return p;
}

struct Placement {
    float x, y, rotation, scale;
    uint8_t opacity;
    SDL_Color tint;
};

struct Frame {
    Picture back = background();
    Picture sprite = disc(kSpriteSize, {250, 200, 60, 255});
    Picture particle = disc(kParticleSize, {255, 255, 255, 255});
    std::vector<Placement> sprites, particles;

    Frame() {
        for (int i = 0; i < kSprites; ++i) {
            // A 6 x 10 grid over the screen; every tenth picture turned.
            const float x = 100.f + float(i % 6) * 114.f, y = 120.f + float(i / 6) * 118.f;
            sprites.push_back({x,
                               y,
                               i % 10 == 3 ? 25.f * float(i / 10 + 1) : 0.f,
                               1.f,
                               255,
                               {255, 255, 255, 255}});
        }
        for (int i = 0; i < kParticles; ++i) {
            const float t = float(i) / kParticles;
            const float x = 384.f + 250.f * std::cos(t * 37.f) * t;
            const float y = 650.f + 400.f * std::sin(t * 23.f) * t;
            particles.push_back({x,
                                 y,
                                 0.f,
                                 kParticleScale,
                                 uint8_t(80 + i % 160),
                                 {255, uint8_t(120 + i % 120), uint8_t(40 + i % 200), 255}});
        }
    }
};

const Frame& frame() {
    static const Frame f;
    return f;
}

eng::TexturePtr toTexture(const Picture& p) {
    std::vector<uint32_t> px;
    px.reserve(p.px.size());
    for (const Straight& s : p.px) {
        auto m = [&](uint8_t v) { return uint32_t((v * s.a + 127) / 255); };
        px.push_back(uint32_t(s.a) << 24 | m(s.r) << 16 | m(s.g) << 8 | m(s.b));
    }
    return std::make_shared<eng::Texture>("bench", p.w, p.h, std::move(px));
}

// --- Ours: the scene graph drawn by the director onto the pixman canvas ---

void buildScene() {
    const Frame& f = frame();
    eng::director().setFrameSize({kWidth, kHeight});
    eng::director().setDesignResolution({kWidth, kHeight}, eng::ResolutionPolicy::FixedHeight);
    eng::Scene* scene = eng::Scene::create();
    eng::Sprite* back = eng::Sprite::create(toTexture(f.back));
    back->setPosition(kWidth / 2.f, kHeight / 2.f);
    scene->addChild(back);
    const eng::TexturePtr sprite = toTexture(f.sprite), particle = toTexture(f.particle);
    for (const Placement& p : f.sprites) {
        eng::Sprite* s = eng::Sprite::create(sprite);
        s->setPosition(p.x, p.y);
        s->setRotation(p.rotation);
        scene->addChild(s);
    }
    for (const Placement& p : f.particles) {
        eng::Sprite* s = eng::Sprite::create(particle);
        s->setPosition(p.x, p.y);
        s->setScale(p.scale);
        s->setOpacity(p.opacity);
        s->setColor({p.tint.r, p.tint.g, p.tint.b});
        s->setBlendMode(eng::BlendMode::Additive);
        scene->addChild(s);
    }
    eng::director().runWithScene(scene);
    eng::director().pool().drain();
}

void BM_PixmanFrame(benchmark::State& state) {
    if (!eng::director().runningScene()) buildScene();
    eng::PixmanCanvas canvas(kWidth, kHeight);
    // The frame as it costs during play: the first two frames, which compose the transformed
    // pictures afresh and then keep them, come before the clock (their cost is the moving case
    // below).
    for (int i = 0; i < 2; ++i)
        eng::renderFrame(canvas);
    for (auto _ : state) {
        // Composed whole, although nothing changed: what a frame costs when everything does.
        canvas.invalidate();
        eng::renderFrame(canvas);
        benchmark::DoNotOptimize(canvas.pixels()[kWidth * kHeight / 2]);
    }
}
BENCHMARK(BM_PixmanFrame)->Unit(benchmark::kMillisecond);

// The same frame with every picture but the background moved since the frame before, by a
// fraction of a pixel more or less than a whole number, composed whole.
void BM_PixmanFrameAllMoving(benchmark::State& state) {
    if (!eng::director().runningScene()) buildScene();
    eng::PixmanCanvas canvas(kWidth, kHeight);
    const auto& children = eng::director().runningScene()->children();
    std::vector<eng::Vec2> home;
    for (const auto& child : children)
        home.push_back(child->position());
    int frameNo = 0;
    for (auto _ : state) {
        // Over a pixel and a fraction each frame, so no picture stays on its pixels.
        const float shift = float(++frameNo % 8) * 1.37f;
        for (size_t i = 1; i < children.size(); ++i)
            children[i]->setPosition(home[i].x + shift, home[i].y);
        canvas.invalidate();
        eng::renderFrame(canvas);
        benchmark::DoNotOptimize(canvas.pixels()[kWidth * kHeight / 2]);
    }
    for (size_t i = 1; i < children.size(); ++i)
        children[i]->setPosition(home[i]);
}
BENCHMARK(BM_PixmanFrameAllMoving)->Unit(benchmark::kMillisecond);

// --- The reference: SDL2's software renderer onto a surface ---

struct SdlFrame {
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture *back = nullptr, *sprite = nullptr, *particle = nullptr;

    // In the target's format, so that SDL blits without converting every pixel.
    SDL_Texture* upload(const Picture& p) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.w, p.h, 32, target->format->format);
        for (int y = 0; y < p.h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                                    size_t(y) * size_t(s->pitch));
            for (int x = 0; x < p.w; ++x) {
                const Straight& c = p.px[size_t(y) * size_t(p.w) + size_t(x)];
                row[x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
            }
        }
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        return t;
    }

    SdlFrame() {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        const Frame& f = frame();
        back = upload(f.back);
        sprite = upload(f.sprite);
        particle = upload(f.particle);
        SDL_SetTextureBlendMode(back, SDL_BLENDMODE_NONE);
        SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
        SDL_SetTextureBlendMode(particle, SDL_BLENDMODE_ADD);
    }
    ~SdlFrame() {
        SDL_DestroyTexture(back);
        SDL_DestroyTexture(sprite);
        SDL_DestroyTexture(particle);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }

    void draw() {
        const Frame& f = frame();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, back, nullptr, nullptr);
        auto put = [&](SDL_Texture* t, const Placement& p, float size) {
            const float s = size * p.scale;
            const SDL_FRect dst{p.x - s / 2, float(kHeight) - p.y - s / 2, s, s};
            SDL_RenderCopyExF(renderer, t, nullptr, &dst, p.rotation, nullptr, SDL_FLIP_NONE);
        };
        for (const Placement& p : f.sprites)
            put(sprite, p, kSpriteSize);
        for (const Placement& p : f.particles) {
            SDL_SetTextureColorMod(particle, p.tint.r, p.tint.g, p.tint.b);
            SDL_SetTextureAlphaMod(particle, p.opacity);
            put(particle, p, kParticleSize);
        }
        SDL_RenderFlush(renderer);
    }
};

void BM_SdlSoftwareFrame(benchmark::State& state) {
    SdlFrame sdl;
    sdl.draw();
    for (auto _ : state) {
        sdl.draw();
        benchmark::DoNotOptimize(static_cast<uint32_t*>(sdl.target->pixels)[kWidth * kHeight / 2]);
    }
}
BENCHMARK(BM_SdlSoftwareFrame)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per frame for the summary: the median of the repetitions when
// there are several (--benchmark_repetitions), else the one run.
class Summary : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const double perFrame =
                r.iterations > 0 ? r.real_accumulated_time * 1e3 / double(r.iterations) : 0;
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 &&
                !median.count(r.run_name.function_name))
                ms[r.run_name.function_name] = perFrame;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                ms[r.run_name.function_name] = perFrame;
                median.insert(r.run_name.function_name);
            }
        }
    }
    std::map<std::string, double> ms;
    std::set<std::string> median;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    // The short mode runs each benchmark for a moment only (a smoke run in the test script).
    static char shortTime[] = "--benchmark_min_time=0.2";
    for (auto& a : args)
        if (std::strcmp(a, "--short") == 0) a = shortTime;
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    benchmark::Shutdown();

    const auto ours = summary.ms.find("BM_PixmanFrame");
    const auto moving = summary.ms.find("BM_PixmanFrameAllMoving");
    const auto ref = summary.ms.find("BM_SdlSoftwareFrame");
    if (ours == summary.ms.end() || ref == summary.ms.end()) return 0;
    std::printf("frame 768x1300, 60 sprites 200x200, 200 additive particles\n");
    std::printf("pixman renderer, composed whole: %.3f ms per frame, %.1fx faster than SDL\n",
                ours->second, ref->second / ours->second);
    if (moving != summary.ms.end())
        std::printf(
            "  every picture moved:          %.3f ms per frame, %.1fx faster than SDL "
            "(goal < 2 ms, >= 4x)\n",
            moving->second, ref->second / moving->second);
    std::printf("SDL software renderer:           %.3f ms per frame\n", ref->second);
    return 0;
}
