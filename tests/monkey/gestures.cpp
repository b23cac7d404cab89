/*
 * Builds random gestures as lists of steps, each with the frame it is due on. next() first
 * refreshes targets_ and screen_ through collectTargets, because point() and clamp() read them,
 * then lets one roll choose the builder that fills an empty Gesture. Afterwards it works out the
 * length, adds a pause and sorts the steps, so builders may append them out of order. The draws
 * all come from the one rng_, so adding or removing a draw shifts the gestures that follow for the
 * same seed.
 */
#include "tests/monkey/gestures.h"

#include <algorithm>

#include "tests/monkey/common.h"

namespace monkey {

Gesture Generator::next(eng::Scene* scene) {
    collectTargets(scene);
    Gesture g;
    // The limits below are running sums out of 100, so a gesture's share is the gap to the limit
    // before it: mash gets 28 - 22 = 6 percent. Changing one limit also changes the share of the
    // next branch.
    const int roll = rng_.range(1, 100);
    if (roll <= 22) {
        tap(g);
    } else if (roll <= 28) {
        mash(g);
    } else if (roll <= 46) {
        drag(g);
    } else if (roll <= 56) {
        rub(g);
    } else if (roll <= 64) {
        fingers(g, 2);
    } else if (roll <= 69) {
        fingers(g, 3);
    } else if (roll <= 75) {
        cancelled(g);
    } else if (roll <= 82) {
        g.text = "back key";
        g.steps.push_back({0, Step::Kind::Back, 0, {}, {}, {}});
    } else if (roll <= 85) {
        const int away = rng_.range(6, 300);
        g.text = format("background for %.2f s", away * kFrame);
        g.steps.push_back({0, Step::Kind::Background, 0, {}, {}, {}});
        g.steps.push_back({away, Step::Kind::Foreground, 0, {}, {}, {}});
    } else if (roll <= 89) {
        const int paused = rng_.range(20, 240);
        g.text = format("host advert pause for %.2f s", paused * kFrame);
        g.steps.push_back({0, Step::Kind::AdPause, 0, {}, {}, {}});
        g.steps.push_back({paused, Step::Kind::AdResume, 0, {}, {}, {}});
    } else if (roll <= 92) {
        hostSetting(g);
    } else {
        g.frames = rng_.range(30, 240);
        g.text = format("no input for %.2f s", g.frames * kFrame);
    }
    // The length must be one more than the last step's frame, or a player counting from frame 0
    // would stop before sending it: an Up on frame 8 needs 9 frames. The branch without input has
    // no steps and keeps the length it set.
    for (const Step& s : g.steps)
        g.frames = std::max(g.frames, s.frame + 1);
    // 70 percent of the pauses last 1 to 20 frames, 25 percent 20 to 90, and 5 percent up to 300
    // frames, which is 5 seconds.
    const int pauseRoll = rng_.range(1, 100);
    g.frames += pauseRoll <= 70   ? rng_.range(1, 20)
                : pauseRoll <= 95 ? rng_.range(20, 90)
                                  : rng_.range(90, 300);
    // drag appends its back key after the Up, and the strokes of several fingers overlap, so the
    // steps need sorting. The sort must be stable: cancelled() puts two steps on one frame and
    // relies on their order.
    std::stable_sort(g.steps.begin(), g.steps.end(),
                     [](const Step& a, const Step& b) { return a.frame < b.frame; });
    return g;
}

void Generator::collectTargets(eng::Scene* scene) {
    screen_ = eng::director().winSize();
    targets_ = aimBoxes(scene);
}

eng::Vec2 Generator::point() {
    return aimPoint(rng_, targets_, screen_);
}

// std::clamp needs a lower bound no higher than the upper one, so the screen must be at least 1 by
// 1.
eng::Vec2 Generator::clamp(eng::Vec2 p) const {
    return {std::clamp(p.x, 0.f, screen_.width - 1), std::clamp(p.y, 0.f, screen_.height - 1)};
}

eng::Vec2 Generator::lerp(eng::Vec2 a, eng::Vec2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

void Generator::tap(Gesture& g) {
    const eng::Vec2 p = point();
    const int hold = rng_.range(1, 8);
    g.text = "tap " + pointText(p);
    g.steps.push_back({0, Step::Kind::Down, 0, p, {}, {}});
    g.steps.push_back({hold, Step::Kind::Up, 0, p, {}, {}});
}

// With start 0 and 4 moves, Down falls on frame 0, the moves on 1 to 4 at a quarter, half, three
// quarters and all of the way, and the end on frame 5, or up to 30 frames later after a hold. With
// 0 moves the loop and its division are skipped and the touch ends at b. The end step is pushed
// last, which cancelled() depends on.
void Generator::stroke(Gesture& g, int id, int start, eng::Vec2 a, eng::Vec2 b, int moves,
                       bool cancel) {
    g.steps.push_back({start, Step::Kind::Down, id, a, {}, {}});
    for (int i = 1; i <= moves; ++i)
        g.steps.push_back(
            {start + i, Step::Kind::Move, id, lerp(a, b, static_cast<float>(i) / moves), {}, {}});
    const int end = start + moves + 1 + (rng_.chance(0.3) ? rng_.range(1, 30) : 0);
    g.steps.push_back({end, cancel ? Step::Kind::Cancel : Step::Kind::Up, id, b, {}, {}});
}

void Generator::drag(Gesture& g) {
    const eng::Vec2 a = point(), b = point();
    const int moves = rng_.range(4, 60);
    g.text = "drag " + pointText(a) + " to " + pointText(b) + format(" in %d moves", moves);
    stroke(g, 0, 0, a, b, moves, false);
    if (rng_.chance(0.1)) {
        // The back key while the finger is still on its way.
        g.steps.push_back({rng_.range(1, moves), Step::Kind::Back, 0, {}, {}, {}});
        g.text += ", the back key on the way";
    }
}

void Generator::mash(Gesture& g) {
    const eng::Vec2 p = point();
    const int taps = rng_.range(3, 12);
    g.text = format("%d taps on ", taps) + pointText(p);
    int f = 0;
    for (int i = 0; i < taps; ++i) {
        g.steps.push_back({f, Step::Kind::Down, 0, p, {}, {}});
        // Both gaps are at least one frame, so an Up never shares a frame with a Down. Draws of 2
        // and 3 give Down on 0, Up on 2 and the next Down on 5.
        f += rng_.range(1, 3);
        g.steps.push_back({f, Step::Kind::Up, 0, p, {}, {}});
        f += rng_.range(1, 4);
    }
}

void Generator::rub(Gesture& g) {
    const eng::Vec2 a = point(), b = rng_.chance(0.5) ? a : point();
    const int moves = rng_.range(30, 240);
    const float amp = static_cast<float>(rng_.real(3, 25));
    const bool vertical = rng_.chance(0.3);
    g.text = "rub " + pointText(a) + format(" for %d moves", moves);
    g.steps.push_back({0, Step::Kind::Down, 0, a, {}, {}});
    eng::Vec2 last = a;
    for (int i = 1; i <= moves; ++i) {
        const eng::Vec2 c = lerp(a, b, static_cast<float>(i) / moves);
        // Odd moves go to one side and even ones to the other, so an amp of 10 swings the finger
        // 20 units between moves, besides the drift and before clamping.
        const float side = (i % 2) ? amp : -amp;
        last = clamp(vertical ? eng::Vec2{c.x, c.y + side} : eng::Vec2{c.x + side, c.y});
        g.steps.push_back({i, Step::Kind::Move, 0, last, {}, {}});
    }
    g.steps.push_back({moves + 1, Step::Kind::Up, 0, last, {}, {}});
}

void Generator::fingers(Gesture& g, int count) {
    g.text = format("%d fingers:", count);
    for (int id = 0; id < count; ++id) {
        const eng::Vec2 a = point();
        const eng::Vec2 b = rng_.chance(0.4) ? a : point();
        const bool cancel = rng_.chance(0.15);
        // Each finger has its own id and starts within the first 5 frames, so the touches can
        // overlap.
        stroke(g, id, rng_.range(0, 4), a, b, rng_.range(0, 40), cancel);
        g.text += " " + pointText(a) + (a.x == b.x && a.y == b.y ? "" : " to " + pointText(b)) +
                  (cancel ? " cancelled" : "");
    }
}

void Generator::cancelled(Gesture& g) {
    const eng::Vec2 a = point(), b = rng_.chance(0.5) ? a : point();
    const int moves = rng_.range(0, 30);
    g.text =
        "touch " + pointText(a) + " cancelled by the system after " + format("%d moves", moves);
    stroke(g, 0, 0, a, b, moves, true);
    // The system cancels a touch when the game goes to the background or an advert comes
    // over it while the finger is down.
    const int why = rng_.range(0, 3);
    // One time in four the touch is just cancelled, one in four an advert is the cause, and
    // otherwise the background is.
    if (why == 0) return;
    const int cancelAt = g.steps.back().frame;
    const int away = rng_.range(6, 240);
    const bool advert = why == 1;
    // The pause goes in just before the Cancel and on the same frame, so it is sent first. If the
    // Cancel is on frame 11 and away is 60, the pause is on 11 and the return on 71.
    g.steps.insert(
        g.steps.end() - 1,
        {cancelAt, advert ? Step::Kind::AdPause : Step::Kind::Background, 0, {}, {}, {}});
    g.steps.push_back(
        {cancelAt + away, advert ? Step::Kind::AdResume : Step::Kind::Foreground, 0, {}, {}, {}});
    g.text += format(advert ? ", an advert over it for %.2f s" : ", in the background for %.2f s",
                     away * kFrame);
}

void Generator::hostSetting(Gesture& g) {
    Step s{0, Step::Kind::Host, 0, {}, {}, {}};
    const int which = rng_.range(0, 3);
    if (which == 3) {
        // The connection comes and goes: adverts stop loading and showing while it is gone.
        s.key = "online";
        s.value = rng_.chance(0.5) ? "0" : "1";
    } else if (which == 0) {
        s.key = "ad-pause";
        s.value = format("%.2f", rng_.chance(0.2) ? 0.0 : rng_.real(0.2, 4.0));
    } else if (which == 1) {
        s.key = "ad-after";
        s.value = format("%.2f", rng_.real(0.0, 8.0));
    } else {
        s.key = "close-ad";
        s.value = "1";
    }
    g.text = "host " + s.key + "=" + s.value;
    g.steps.push_back(s);
}

}  // namespace monkey
