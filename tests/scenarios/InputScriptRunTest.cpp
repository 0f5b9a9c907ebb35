// The launcher's input scripts and frame rates, run as a player or a bug report would run them:
// --record writes what the bot does, --replay plays it back with the same stage lines every time,
// a malformed script stops with its line number, and the bot clears the catalogue at other rates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/TemporaryFolder.h"
#include "tests/scenarios/LauncherProcess.h"
#include "tools/autoplay/InputRecorder.h"
#include "tools/autoplay/InputReplay.h"
#include "tools/autoplay/InputScript.h"

namespace launchertest {
namespace {

// The "stage <n>: ..." lines of a run, in order.
std::vector<std::string> StageLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 can match only at the start of the line, so "stage "
        // further along, as in "# stage 0", is not taken.
        if (line.rfind("stage ", 0) == 0) lines.push_back(line);
    }
    return lines;
}

// A stage line without its time: what the player did, not when the watcher saw play start.
std::string WithoutTime(const std::string& line) {
    // Cuts at the last " time ". A line without one comes back whole, since rfind then returns
    // npos and substr takes everything.
    return line.substr(0, line.rfind(" time "));
}

// A file that cannot be opened reads as an empty text, so the expectations on its content fail.
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

class InputScriptRun : public testing::Test {
protected:
    // The stream is a temporary that closes at the end of its statement, so the content is on disk
    // before a launcher is started on the path.
    std::filesystem::path Script(const std::string& name, const std::string& content) {
        const std::filesystem::path path = m_folder.path() / name;
        std::ofstream(path) << content;
        return path;
    }
    // Only builds the path. The file is left for the launcher to write, or to find missing.
    std::filesystem::path Path(const std::string& name) const { return m_folder.path() / name; }

private:
    // gtest makes a new fixture for each test, so no test sees another's scripts.
    engine::TemporaryFolder m_folder{"zephra-script-test"};
};

TEST_F(InputScriptRun, TheBotsRecordingReplaysToTheSameStagesEveryTime) {
    const std::filesystem::path recording = Path("bot.txt");
    const LauncherRun bot =
        RunLauncher({"--headless", "--autoplay", "--stages", "2", "--record", recording.string()});
    ASSERT_EQ(bot.status, 0) << bot.output;
    const std::vector<std::string> played = StageLines(bot.output);
    ASSERT_EQ(played.size(), 2u) << bot.output;

    const std::string script = Read(recording);
    // The conditions of the recording are written as "#" lines, which the parser passes over as
    // comments.
    EXPECT_THAT(script, testing::HasSubstr("# seed 20261223\n"));
    EXPECT_THAT(script, testing::HasSubstr("# frame-rate 60\n"));
    EXPECT_THAT(script, testing::HasSubstr("# size 540x960\n"));
    EXPECT_THAT(script, testing::HasSubstr("# stage 0\n"));
    EXPECT_THAT(script, testing::HasSubstr("# agreement 0\n"));
    // Only the shape of the version is checked, so a new version or commit does not break the
    // test.
    EXPECT_THAT(script, testing::ContainsRegex("# version [0-9]+\\.[0-9]+\\.[0-9]+ commit "));

    // Each replay starts from a fresh store, as the recording did.
    const LauncherRun first = RunLauncher({"--headless", "--replay", recording.string()});
    const LauncherRun second = RunLauncher({"--headless", "--replay", recording.string()});
    ASSERT_EQ(first.status, 0) << first.output;
    const std::vector<std::string> replayed = StageLines(first.output);
    // Two replays must agree on the whole line, times included. Against the bot's own run, further
    // down, the time is left out.
    EXPECT_EQ(replayed, StageLines(second.output));
    // The loop below indexes both lists by the same number, so their lengths must match first.
    ASSERT_EQ(replayed.size(), played.size()) << first.output;
    for (size_t i = 0; i < played.size(); ++i) EXPECT_EQ(WithoutTime(replayed[i]), WithoutTime(played[i]));
}

TEST_F(InputScriptRun, ARecordingAtAnotherFrameRateReplaysAtThatRate) {
    const std::filesystem::path recording = Path("bot30.txt");
    const LauncherRun bot = RunLauncher(
        {"--headless", "--autoplay", "--stages", "1", "--frame-rate", "30", "--record", recording.string()});
    ASSERT_EQ(bot.status, 0) << bot.output;
    EXPECT_THAT(Read(recording), testing::HasSubstr("# frame-rate 30\n"));
    // The rate is passed to the replay as well, so that its frames are as long as the recorded
    // ones.
    const LauncherRun replay =
        RunLauncher({"--headless", "--replay", recording.string(), "--frame-rate", "30"});
    // Stops here when no stage was played, as the next line reads the first entry.
    ASSERT_EQ(StageLines(replay.output).size(), 1u) << replay.output;
    EXPECT_EQ(WithoutTime(StageLines(replay.output)[0]), WithoutTime(StageLines(bot.output)[0]));
}

// One faulty script. The name also serves as the test's name, so it holds only letters.
struct BadScript {
    const char* name;
    const char* content;
    const char* where;  // "line <n>:"
};

// Takes the temporary folder and Script() from InputScriptRun and adds the parameter.
class MalformedScript : public InputScriptRun, public testing::WithParamInterface<BadScript> {};

TEST_P(MalformedScript, StopsWithItsLineNumberAndStatusTwo) {
    const std::filesystem::path script = Script("bad.txt", GetParam().content);
    const LauncherRun run = RunLauncher({"--headless", "--replay", script.string()});
    // A crash would leave exited false and status -1, which sets it apart from the orderly stop
    // with status 2.
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_THAT(run.output, testing::HasSubstr(GetParam().where)) << run.output;
    // No stage result may appear, even when good lines come before the bad one.
    EXPECT_THAT(run.output, testing::Not(testing::HasSubstr("stage 1:")));
}

INSTANTIATE_TEST_SUITE_P(Lines, MalformedScript,
                         testing::Values(BadScript{"UnknownWord", "# fine\n0.5 down 10 10\n1.0 jump 3 4\n",
                                                   "line 3: "},
                                         BadScript{"NoTime", "down 10 10\n", "line 1: "},
                                         BadScript{"NegativeTime", "\n-1 down 10 10\n", "line 2: "},
                                         BadScript{"TimeGoesBack", "2 down 1 1\n1 up 1 1\n", "line 2: "},
                                         BadScript{"OneCoordinate", "0 down 5\n", "line 1: "},
                                         BadScript{"NotANumber", "0 move 5 x\n", "line 1: "},
                                         BadScript{"InfiniteCoordinate", "0 move inf 4\n", "line 1: "},
                                         BadScript{"UnknownKey", "0 key hyperspace down\n", "line 1: "},
                                         BadScript{"KeyWithoutState", "0 key space\n", "line 1: "},
                                         BadScript{"KeySideways", "0 key space sideways\n", "line 1: "},
                                         BadScript{"Trailing", "0 up 1 2 3\n", "line 1: "},
                                         BadScript{"FocusWhere", "0 focus elsewhere\n", "line 1: "}),
                         [](const auto& info) { return std::string(info.param.name); });

// Path() creates nothing, so the launcher is given a name with no file behind it, and the message
// has to contain that name.
TEST_F(InputScriptRun, AMissingScriptIsAnErrorWithStatusTwo) {
    const LauncherRun run = RunLauncher({"--headless", "--replay", Path("none.txt").string()});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_THAT(run.output, testing::HasSubstr("none.txt"));
}

TEST(InputScriptText, EveryKindOfEventReadsBackExactlyAsItWasWritten) {
    using Kind = autoplay::InputEvent::Kind;
    // Values such as 1/60 and 1/3 have no short decimal form, so a writer that prints too few
    // digits is caught by the comparison below. The two events at 0.05 show that equal times are
    // allowed and keep their order.
    const std::vector<autoplay::InputEvent> written = {
        {1.0 / 60.0, Kind::Down, {270.0833f, 745.5f}, engine::KeyCode::None},
        {0.05, Kind::Move, {1.0f / 3.0f, -0.0001f}, engine::KeyCode::None},
        {0.05, Kind::Up, {540.0f, 960.0f}, engine::KeyCode::None},
        {2.0, Kind::KeyDown, {}, engine::KeyCode::RightArrow},
        {2.5, Kind::KeyUp, {}, engine::KeyCode::F11},
        {3.0, Kind::Stick, {0.8f, -1.0f}, engine::KeyCode::None},
        {4.0, Kind::FocusOut, {}, engine::KeyCode::None},
        {4.5, Kind::FocusIn, {}, engine::KeyCode::None},
    };
    // The comment and the blank line must yield no events: exactly the eight written ones are
    // expected back.
    std::string text = "# a comment\n\n";
    for (const autoplay::InputEvent& event : written) text += autoplay::FormatInputEvent(event) + "\n";
    std::istringstream in(text);
    std::string error;
    const auto read = autoplay::ParseInputScript(in, &error);
    ASSERT_TRUE(read.has_value()) << error << "\n" << text;
    ASSERT_EQ(read->size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        // Times may differ by up to a millionth of a second, far less than one frame, while
        // positions must match to the last bit.
        EXPECT_NEAR((*read)[i].time, written[i].time, 1e-6) << i;
        EXPECT_EQ((*read)[i].kind, written[i].kind) << i;
        EXPECT_EQ((*read)[i].position, written[i].position) << i;  // exactly: a replay must not drift
        EXPECT_EQ((*read)[i].key, written[i].key) << i;
    }
}

// Which frame each fed change came before (the frames run by then), and what it was.
using FeedLog = std::vector<std::pair<int64_t, engine::FedInput::Kind>>;

TEST(InputScriptTiming, AReplayFeedsEveryEventBeforeTheSameFrameAsWhenItWasRecorded) {
    // 1/144 is not exact in binary, so the sum of many frames carries rounding errors. An event
    // time rounded the wrong way would then fall one frame early or late.
    constexpr float kFrame = 1.0f / 144.0f;
    engine::TemporaryFolder folder("zephra-timing-test");
    const std::string path = (folder.path() / "timing.txt").string();
    // The first frame, neighbours such as 7 and 8, a long gap, and both sides of the first full
    // second at frame 144. Each must stay below the 150 frames that are run.
    const std::vector<int> feedBefore = {0, 1, 7, 8, 30, 143, 144};
    FeedLog recorded;
    {
        // The scope ends the recorder, and after it the engine it was opened on, before the file
        // is read.
        engine::Engine engine;
        engine::Input& input = engine.Get<engine::Input>();
        std::string error;
        auto recorder = autoplay::InputRecorder::Open(engine, path, {"timing"}, &error);
        ASSERT_NE(recorder, nullptr) << error;
        for (int frame = 0; frame < 150; ++frame) {
            if (std::find(feedBefore.begin(), feedBefore.end(), frame) != feedBefore.end()) {
                // Press and release take turns, going by the button's present state: down before
                // frames 0, 7, 30 and 144, up before 1, 8 and 143.
                const bool down = !input.GetMouseButton(engine::PointerButton::Left);
                if (down)
                    input.PointerDown({10.0f + frame, 20.0f});
                else
                    input.PointerUp({10.0f + frame, 20.0f});
                // Noted before the frame is run, so the number equals the frames already finished.
                // The replay's listener counts the same way with frameCount.
                recorded.emplace_back(
                    frame, down ? engine::FedInput::Kind::PointerDown : engine::FedInput::Kind::PointerUp);
            }
            engine.Frame(kFrame);
        }
    }
    std::ifstream in(path);
    std::string error;
    auto events = autoplay::ParseInputScript(in, &error);
    ASSERT_TRUE(events.has_value()) << error;

    // A fresh engine, so the frame count starts at 0 again and no button is held from the
    // recording.
    engine::Engine engine;
    FeedLog replayed;
    // Set before the replay is added, so that the event due before the very first frame is heard
    // too.
    engine.Get<engine::Input>().SetFeedListener(
        [&](const engine::FedInput& fed) { replayed.emplace_back(engine.time().frameCount, fed.kind); });
    autoplay::InputReplay::Options options;
    options.events = std::move(*events);
    // Has to equal the length passed to RunFrames below and the one used for the recording;
    // otherwise the same times would fall on other frames.
    options.frameLength = kFrame;
    options.onStage = [](const autoplay::StageResult&) {};
    engine.Provide(std::make_unique<autoplay::InputReplay>(engine, std::move(options)));
    engine.RunFrames(150, kFrame);
    // Compares frame and kind of each event, in order; one event shifted by a single frame fails.
    EXPECT_EQ(replayed, recorded);
}

TEST(LauncherVersion, PrintsTheVersionAndTheCommit) {
    const LauncherRun run = RunLauncher({"--version"});
    EXPECT_EQ(run.status, 0);
    // The commit may be any run of digits, lower-case letters and hyphens, so a word is accepted
    // as well as a hash. The search is tied to the start of the output only, so more text may
    // follow.
    EXPECT_TRUE(
        std::regex_search(run.output, std::regex("^zephra [0-9]+\\.[0-9]+\\.[0-9]+ \\(commit [0-9a-z-]+\\)")))
        << run.output;
}

TEST(LauncherFrameRate, RatesOutsideTenTo240AreRefused) {
    // One below and one above the range, zero, and a word that is no number.
    for (const char* rate : {"9", "241", "0", "sixty"}) {
        const LauncherRun run = RunLauncher({"--headless", "--frames", "1", "--frame-rate", rate});
        EXPECT_NE(run.status, 0) << rate;
        EXPECT_THAT(run.output, testing::HasSubstr("--frame-rate")) << rate;
    }
    // The upper limit itself is still accepted.
    EXPECT_EQ(RunLauncher({"--headless", "--frames", "1", "--frame-rate", "240"}).status, 0);
}

// The rate stays a text because it goes straight onto the command line.
class BotAtRate : public testing::TestWithParam<const char*> {};

TEST_P(BotAtRate, ClearsTheCatalogue) {
    const LauncherRun run = RunLauncher({"--headless", "--autoplay", "--frame-rate", GetParam()});
    EXPECT_EQ(run.status, 0) << run.output;
    // The colon and the spaces make "clear" match as the whole result of a stage, not as part of
    // another word.
    for (const std::string& line : StageLines(run.output)) EXPECT_THAT(line, testing::HasSubstr(": clear "));
}

// One rate below and one above the 60 that the recording test finds as the default.
INSTANTIATE_TEST_SUITE_P(Rates, BotAtRate, testing::Values("30", "144"));

}  // namespace
}  // namespace launchertest
