// brimwell-monkey: every start scene of the list, for every seed, then the figure.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/monkey/monkey.h"
#include "tests/monkey/restless.h"

namespace {

const char* kUsage =
    "usage: brimwell-monkey [--scenes FILE] [--only NAME[,NAME...]] [--seeds N[,N...]]\n"
    "         [--minutes M] [--long] [--screen WxH] [--gestures N] [--print-gestures]\n"
    "         [--trace FILE] [--repeat-check] [--inject FAULT] [--restless] [--render-every N]\n"
    "         [--starts-only]\n"
    "  --minutes M       simulated minutes of input per start scene and seed (default 1)\n"
    "  --long            an hour per start scene (--minutes 60)\n"
    "  --screen WxH      frame size in pixels (default 1080x2340)\n"
    "  --gestures N      stop each run's input after N gestures (to narrow a failure down)\n"
    "  --trace FILE      each run's trace to FILE-<start scene>-<seed>\n"
    "  --render-every N  draws every Nth frame, as the window would (default: never)\n"
    "  --starts-only     only enters each start scene, which must be reached (a prefix's check)\n"
    "  --repeat-check    runs the first start scene's first seed twice; the traces must agree\n"
    "  --inject FAULT    the harness's self-test: makes a fault its checks must report\n"
    "                    (leak, missing-asset, bad-asset, lock, no-way-out; lost-hold\n"
    "                    with --restless)\n"
    "  --restless        each activity's playthrough with restless fingers 1 and 2 while\n"
    "                    finger 0 is down (--only names activities: bath, care, ...)\n";

// Empty items are dropped, so "a,,b," gives a and b, and an empty text gives an empty list.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

// Replaces the list with the numbers in text. It gives false at the first item with characters
// left over, such as "7x", or with a value too large for 32 bits, and also when no item is left.
// Seeds read before a bad item stay in the list, so a caller must not use it after false.
bool parseSeeds(const std::string& text, std::vector<uint32_t>& seeds) {
    seeds.clear();
    for (const std::string& item : split(text)) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(item.c_str(), &end, 10);
        if (*end != '\0' || v > 0xffffffffu) return false;
        seeds.push_back(static_cast<uint32_t>(v));
    }
    return !seeds.empty();
}

// %g leaves out trailing zeros, so 60 becomes "60" and 0.5 stays "0.5" in the command line that
// main builds.
std::string minutesText(double minutes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", minutes);
    return buf;
}

// The activities whose playthrough scripts the restless hand replays, in level order.
const char* const kActivities[] = {"bath",     "care",    "kitchen",  "dental",   "eating",
                                   "playroom", "scooter", "shopping", "toyrepair"};

// Replays each chosen activity once per seed between startProcess and endProcess, then prints a
// table and the failures. The result is the program's exit code: 0 without failures, 1 with some,
// 2 for a wrong activity name and 3 when the process cannot be set up.
int restlessHand(const std::set<std::string>& only, const std::vector<uint32_t>& seeds,
                 const monkey::Options& options) {
    std::vector<std::string> chosen;
    for (const char* activity : kActivities)
        if (only.empty() || only.count(activity)) chosen.push_back(activity);
    // Each activity matches at most one name of the set, so fewer matches than names means that
    // some name is no activity. With "bath,foo" one match is less than two names, and nothing is
    // run.
    if (chosen.empty() || chosen.size() < only.size()) {
        std::fprintf(stderr, "brimwell-monkey: --restless --only takes activities:");
        for (const char* activity : kActivities)
            std::fprintf(stderr, " %s", activity);
        std::fputs("\n", stderr);
        return 2;
    }
    std::string error;
    if (!monkey::startProcess(error)) {
        std::fprintf(stderr, "brimwell-monkey: %s\n", error.c_str());
        return 3;
    }
    struct Row {
        int runs = 0, touches = 0;
        double seconds = 0;
        size_t failures = 0;
    };
    std::map<std::string, Row> rows;
    Row all;
    std::vector<std::string> failureLines;
    for (const std::string& activity : chosen) {
        for (uint32_t seed : seeds) {
            std::printf("monkey: restless hand %s seed %" PRIu32 " ...\n", activity.c_str(), seed);
            // Flushed so that the line is out before the run writes to standard error or dies.
            std::fflush(stdout);
            // The script is found by the activity's name, so an entry added to kActivities needs a
            // .txt file of the same name in that folder.
            const monkey::RestlessResult r = monkey::restless(
                activity, std::string(BRIMWELL_MONKEY_SCRIPTS) + "/" + activity + ".txt", seed,
                options);
            // The same sums go to the activity's row and to the total, so the last line of the
            // table is the sum of the rows above it.
            for (Row* row : {&rows[activity], &all}) {
                ++row->runs;
                row->touches += r.extraTouches;
                row->seconds += r.seconds;
                row->failures += r.failures.size();
            }
            for (const monkey::Failure& f : r.failures)
                failureLines.push_back(activity + " seed " + std::to_string(seed) + ": " + f.what +
                                       "\n      the extra touch: " + f.event);
        }
    }
    monkey::endProcess();
    std::printf("\nrestless hand figure: %zu activities, %zu seed(s) each, %zu failure(s)\n",
                chosen.size(), seeds.size(), all.failures);
    std::printf("  %-12s %5s %14s %9s %9s\n", "activity", "runs", "extra touches", "sim min",
                "failures");
    // Walks chosen and not the map, which would put the activities in alphabetical order instead
    // of level order.
    for (const std::string& activity : chosen) {
        const Row& row = rows[activity];
        std::printf("  %-12s %5d %14d %9.1f %9zu\n", activity.c_str(), row.runs, row.touches,
                    row.seconds / 60, row.failures);
    }
    std::printf("  %-12s %5d %14d %9.1f %9zu\n", "total", all.runs, all.touches, all.seconds / 60,
                all.failures);
    for (const std::string& line : failureLines)
        std::printf("    %s\n", line.c_str());
    return all.failures == 0 ? 0 : 1;
}

// Sums over runs, kept once for each start scene and once for all of them. Both times are
// simulated seconds and are divided by 60 only when printed.
struct Totals {
    int runs = 0;
    int entries = 0;
    uint64_t gestures = 0, events = 0, framesDrawn = 0;
    double seconds = 0, targetSeconds = 0;
    size_t failures = 0;
};

}  // namespace

// Reads the options, then either hands over to restlessHand or runs each chosen start scene with
// each seed and prints the sums. It returns 0 when nothing failed, 1 when a run did, 2 for bad
// options or a bad scene list, and 3 when the process cannot be set up.
int main(int argc, char** argv) {
    std::string scenesFile = BRIMWELL_MONKEY_SCENES;
    std::set<std::string> only;
    std::vector<uint32_t> seeds{1};
    monkey::Options options;
    double minutes = 1;
    bool repeatCheck = false, restless = false;
    std::string traceBase, screen;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // An option that needs a value but stands last matches none of the branches that ask for
        // hasValue, so it ends in the bad option message.
        const bool hasValue = i + 1 < argc;
        if (flag == "--scenes" && hasValue) {
            scenesFile = argv[++i];
        } else if (flag == "--only" && hasValue) {
            for (const std::string& name : split(argv[++i]))
                only.insert(name);
        } else if (flag == "--seeds" && hasValue) {
            // parseSeeds clears the list first, so the seeds given here replace the default seed
            // 1.
            if (!parseSeeds(argv[++i], seeds)) {
                std::fputs(kUsage, stderr);
                return 2;
            }
        } else if (flag == "--minutes" && hasValue) {
            minutes = std::atof(argv[++i]);
        } else if (flag == "--screen" && hasValue) {
            // Both numbers must be read and be at least 1: "1080x2340" passes, while "1080" alone
            // gives one number and is refused.
            if (std::sscanf(argv[++i], "%fx%f", &options.screenWidth, &options.screenHeight) != 2 ||
                options.screenWidth < 1 || options.screenHeight < 1) {
                std::fputs(kUsage, stderr);
                return 2;
            }
            // The index has already moved on to the value, which is kept as typed for the
            // reproduce text.
            screen = argv[i];
        } else if (flag == "--long") {
            // Sets the same variable as --minutes, so the later of the two on the command line
            // wins.
            minutes = 60;
        } else if (flag == "--gestures" && hasValue) {
            // A negative limit means no limit in the run's loop, while 0 stops it before the first
            // gesture.
            options.maxGestures = std::atol(argv[++i]);
        } else if (flag == "--render-every" && hasValue) {
            options.renderEvery = std::atoi(argv[++i]);
            // atoi gives 0 for text that is no number, and 0 elsewhere stands for never drawing,
            // so it is refused here.
            if (options.renderEvery < 1) {
                std::fputs(kUsage, stderr);
                return 2;
            }
        } else if (flag == "--starts-only") {
            options.startsOnly = true;
        } else if (flag == "--print-gestures") {
            options.printGestures = true;
        } else if (flag == "--trace" && hasValue) {
            traceBase = argv[++i];
        } else if (flag == "--inject" && hasValue) {
            const std::string fault = argv[++i];
            const std::map<std::string, monkey::Fault> faults = {
                {"leak", monkey::Fault::Leak},
                {"missing-asset", monkey::Fault::MissingAsset},
                {"bad-asset", monkey::Fault::BadAsset},
                {"lock", monkey::Fault::Lock},
                {"no-way-out", monkey::Fault::NoWayOut},
                {"lost-hold", monkey::Fault::LostHold}};
            // The name is looked up before at() is called, which would throw for an unknown one.
            if (!faults.count(fault)) {
                std::fprintf(stderr, "brimwell-monkey: unknown fault %s\n%s", fault.c_str(),
                             kUsage);
                return 2;
            }
            options.inject = faults.at(fault);
        } else if (flag == "--restless") {
            restless = true;
        } else if (flag == "--repeat-check") {
            repeatCheck = true;
        } else {
            std::fprintf(stderr, "brimwell-monkey: bad option %s\n%s", flag.c_str(), kUsage);
            return 2;
        }
    }
    // This also catches a value that is no number, since atof turns it into 0.
    if (minutes <= 0) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    options.seconds = minutes * 60;
    // Holds the part of the command that is the same for all runs, with defaults left out. The run
    // adds --only and --seeds itself, since only it knows its start scene and seed.
    options.reproduce =
        std::string(argv[0]) + " --scenes " + scenesFile +
        (minutes == 1 ? std::string() : " --minutes " + minutesText(minutes)) +
        (screen.empty() ? std::string() : " --screen " + screen) +
        (options.renderEvery == 0 ? std::string()
                                  : " --render-every " + std::to_string(options.renderEvery));

    // Has to come before the scene list is read, because --only then names activities and not
    // start scenes.
    if (restless) return restlessHand(only, seeds, options);

    std::string error;
    std::vector<monkey::StartScene> starts = monkey::loadStartScenes(scenesFile, error);
    // An empty error text is the sign of success: a list that cannot be read or has a bad line
    // sets it.
    if (!error.empty()) {
        std::fprintf(stderr, "brimwell-monkey: %s\n", error.c_str());
        return 2;
    }
    std::vector<monkey::StartScene> chosen;
    for (const monkey::StartScene& s : starts)
        if (only.empty() || only.count(s.name)) chosen.push_back(s);
    if (chosen.empty()) {
        std::fprintf(stderr, "brimwell-monkey: no start scene chosen\n");
        return 2;
    }
    // Called once for all runs and only after the options and the list are accepted, so the
    // earlier returns leave no temporary folder behind.
    if (!monkey::startProcess(error)) {
        std::fprintf(stderr, "brimwell-monkey: %s\n", error.c_str());
        return 3;
    }

    std::map<std::string, Totals> byStart;
    std::map<std::string, double> byScene, byLayer;
    Totals all;
    std::vector<std::string> failureLines;
    for (const monkey::StartScene& start : chosen) {
        for (uint32_t seed : seeds) {
            std::printf("monkey: %s seed %" PRIu32 " ...\n", start.name.c_str(), seed);
            std::fflush(stdout);
            const std::string traceName =
                traceBase.empty() ? "" : traceBase + "-" + start.name + "-" + std::to_string(seed);
            // The options object is shared by all runs, so the file is set anew each time. With
            // base "t", start "bath" and seed 3 the name is "t-bath-3", and an empty name writes
            // no trace.
            options.traceFile = traceName;
            const monkey::RunResult r = monkey::run(start, seed, options);
            // A std::map keeps its elements in place, so this reference stays valid until the
            // repeat check below uses it.
            Totals& t = byStart[start.name];
            for (Totals* sum : {&t, &all}) {
                ++sum->runs;
                sum->entries += r.entries;
                sum->gestures += r.gestures;
                sum->events += r.events;
                sum->framesDrawn += r.framesDrawn;
                sum->seconds += r.seconds;
                sum->targetSeconds += r.targetSeconds;
                sum->failures += r.failures.size();
            }
            // These two maps add up over all start scenes and seeds, so they show where the whole
            // program spent its time.
            for (const auto& [scene, seconds] : r.secondsByScene)
                byScene[scene] += seconds;
            for (const auto& [layer, seconds] : r.secondsByLayer)
                byLayer[layer] += seconds;
            for (const monkey::Failure& f : r.failures)
                failureLines.push_back(start.name + " seed " + std::to_string(seed) + ": " +
                                       f.what + "\n      triggered by: " + f.event);

            // Compares addresses, so only the first element of chosen counts as the first start
            // scene. The second run is not added to the sums; it serves the comparison alone.
            if (repeatCheck && &start == &chosen.front() && seed == seeds.front()) {
                // The second trace gets its own name so that it does not overwrite the first, and
                // the two files can be compared.
                if (!traceName.empty()) options.traceFile = traceName + "-again";
                const monkey::RunResult again = monkey::run(start, seed, options);
                // The hash covers the trace and the count covers the input sent; a difference in
                // either one is a failure.
                if (again.traceHash != r.traceHash || again.events != r.events) {
                    failureLines.push_back(start.name + " seed " + std::to_string(seed) +
                                           ": the same seed gave a different run");
                    // Raised by hand, because this failure is not in the result's own list.
                    // Without it the difference would be printed but the exit code would still be
                    // 0.
                    ++all.failures;
                    ++t.failures;
                }
                std::printf("monkey: repeat of %s seed %" PRIu32 ": %s (trace %016" PRIx64 ")\n",
                            start.name.c_str(), seed,
                            again.traceHash == r.traceHash ? "the same run" : "DIFFERENT",
                            r.traceHash);
            }
        }
    }
    // Removes the temporary folder that startProcess made, so no run may follow this call.
    monkey::endProcess();

    std::printf(
        "\nmonkey figure: %zu seed(s) per start scene, %.1f simulated minutes of input each\n",
        seeds.size(), minutes);
    std::printf("  %-34s %5s %8s %9s %10s %9s %10s %9s\n", "start scene", "runs", "entries",
                "gestures", "events", "sim min", "in target", "failures");
    for (const monkey::StartScene& start : chosen) {
        const Totals& t = byStart[start.name];
        std::printf("  %-34s %5d %8d %9" PRIu64 " %10" PRIu64 " %9.1f %10.1f %9zu\n",
                    start.name.c_str(), t.runs, t.entries, t.gestures, t.events, t.seconds / 60,
                    t.targetSeconds / 60, t.failures);
    }
    std::printf("  %-34s %5d %8d %9" PRIu64 " %10" PRIu64 " %9.1f %10.1f %9zu\n", "total", all.runs,
                all.entries, all.gestures, all.events, all.seconds / 60, all.targetSeconds / 60,
                all.failures);
    std::printf("  simulated minutes by running scene:");
    for (const auto& [scene, seconds] : byScene)
        std::printf(" %s %.1f;", scene.c_str(), seconds / 60);
    // Several layers can be present at once and each gets the full time, so these minutes can add
    // up to more than the total.
    std::printf("\n  simulated minutes by framed layer present (popups too):");
    for (const auto& [layer, seconds] : byLayer)
        std::printf(" %s %.1f;", layer.c_str(), seconds / 60);
    if (options.renderEvery > 0)
        std::printf("\n  frames drawn (every %dth): %" PRIu64, options.renderEvery,
                    all.framesDrawn);
    std::printf("\n  failures: %zu\n", all.failures);
    // Printed last and together, so the failures of a long session do not have to be searched for
    // between the progress lines.
    for (const std::string& line : failureLines)
        std::printf("    %s\n", line.c_str());
    return all.failures == 0 ? 0 : 1;
}
