// The whole game in a forked process, killed with SIGKILL at seeded moments: in the middle of a
// flush of the preference store (at one of its file writes) or at a frame of play, the wizard or
// the settings menu. After every kill the store must open sound and hold exactly the state of the
// last flush that finished or of the one that was cut short, never a mix and never less.
//
// ZEPHRA_CRASH_KILLS sets the number of kills (the reliability script runs 500).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommonSettingsSaveData.h"
#include "app/WorkMainGame.h"
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/game/flow/GameSceneFixture.h"
#include "tests/kit/ChildProcess.h"
#include "tests/kit/FaultyVfs.h"
#include "tests/kit/StoreFile.h"
#include "tools/autoplay/Autoplay.h"

namespace flowtest {
namespace {

using engine::PreferenceStore;
using testprefs::FaultyVfs;
using testprefs::StoreFile;
namespace fs = std::filesystem;
using Rows = std::map<std::string, StoreFile::Value>;

constexpr int kKillsInCi = 24;
constexpr uint64_t kCrashSeed = 0x5eed2026;
constexpr int kStagesPerRun = 2;
constexpr int kFramesPerRun = 2 * 60 * 60;  // two stages' plays and screens, generously

// The keys the wizard's finish writes in one flush.
const std::vector<std::string> kWizardKeys = {"LatestTermsDate", "AgreementTermsNo", "Language",
                                              "Country",         "BirthdayYear",     "BirthdayMonth",
                                              "BirthdayDay",     "USState",          "AdvertisingStatus"};

// Where the child dies: at a write of its killFlush-th flush (counting on into later writes when
// that flush has fewer), or at a frame.
struct KillPlan {
    int killFlush = 0;
    int killWrite = 0;
    int killFrame = 0;
    bool openMenu = false;
    int toggles = 0;
    uint64_t gameSeed = 0;
    // Instead: at a write of the first stage clear's flush (1, 2, ...), or, with 0, right after
    // that flush was committed, reporting the count of people stored first.
    std::optional<int> killAtClearWrite;
};

std::string Hex(const std::string& text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 0xf];
    }
    return hex.empty() ? "-" : hex;
}

std::string Unhex(const std::string& hex) {
    if (hex == "-") return {};
    std::string text;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return text;
}

// The child's journal: every flush is written to the pipe before its transaction starts, and its
// outcome after, so the parent knows what each flush was about to write.
class FlushJournal {
public:
    explicit FlushJournal(int fd) : m_fd(fd) {}

    void Before(const std::vector<PreferenceStore::PendingWrite>& writes) const {
        std::string text = "B\n";
        for (const PreferenceStore::PendingWrite& write : writes) {
            text += "W " + Hex(write.key) + " ";
            if (!write.value) {
                text += "D";
            } else if (const int32_t* number = std::get_if<int32_t>(&*write.value)) {
                text += "I" + std::to_string(*number);
            } else {
                text += "S" + Hex(std::get<std::string>(*write.value));
            }
            text += "\n";
        }
        text += "E\n";
        Send(text);
    }
    void After(bool committed) const { Send(committed ? "R 1\n" : "R 0\n"); }
    void Stored(int count) const { Send("S " + std::to_string(count) + "\n"); }

private:
    void Send(const std::string& text) const {
        size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t written = ::write(m_fd, text.data() + sent, text.size() - sent);
            if (written <= 0) return;
            sent += static_cast<size_t>(written);
        }
    }
    int m_fd;
};

// One flush as the parent read it from the journal.
struct Flush {
    std::vector<std::pair<std::string, std::optional<StoreFile::Value>>> writes;
    bool finished = false;   // its outcome was reported
    bool committed = false;  // and it was committed
};

std::vector<Flush> ParseJournal(const std::string& text) {
    std::vector<Flush> flushes;
    std::istringstream lines(text);
    std::string line;
    bool open = false;
    while (std::getline(lines, line)) {
        if (line == "B") {
            flushes.emplace_back();
            open = true;
        } else if (line == "E") {
            open = false;
        } else if (line.rfind("W ", 0) == 0 && open) {
            std::istringstream fields(line.substr(2));
            std::string key;
            std::string value;
            fields >> key >> value;
            std::optional<StoreFile::Value> parsed;
            if (value[0] == 'I') parsed = static_cast<int64_t>(std::stoll(value.substr(1)));
            if (value[0] == 'S') parsed = Unhex(value.substr(1));
            flushes.back().writes.emplace_back(Unhex(key), parsed);
        } else if (line.rfind("R ", 0) == 0 && !flushes.empty()) {
            flushes.back().finished = true;
            flushes.back().committed = line == "R 1";
        }
    }
    return flushes;
}

void Apply(const Flush& flush, Rows& rows) {
    for (const auto& [key, value] : flush.writes) {
        if (value) {
            rows.insert_or_assign(key, *value);
        } else {
            rows.erase(key);
        }
    }
}

std::string Show(const Rows& rows) {
    std::string text;
    for (const auto& [key, value] : rows) {
        if (key.rfind("Filler", 0) == 0) continue;
        text += key + "=" + testprefs::Describe(value) + " ";
    }
    return text;
}

// The game as the launcher runs it, over the fixture's world, in the child process.
class GameInChild final : public GameSceneFixture {
public:
    void TestBody() override {}

    [[noreturn]] void Run(const fs::path& folder, const KillPlan& plan, int journalFd) {
        FaultyVfs::Install();
        engine::PreferenceStoreOptions options;
        options.vfsName = FaultyVfs::kName;
        PreferenceStore& store = engine().Provide(std::make_unique<PreferenceStore>(folder, options));
        const FlushJournal journal(journalFd);
        int flushes = 0;
        bool clearing = false;
        store.SetSaveObserver({[&journal, &flushes, &clearing, plan](const auto& writes) {
                                   journal.Before(writes);
                                   clearing =
                                       std::any_of(writes.begin(), writes.end(),
                                                   [](const auto& write) { return write.key == "StageNo"; });
                                   const bool atClear =
                                       plan.killAtClearWrite && *plan.killAtClearWrite > 0 && clearing;
                                   if (++flushes != plan.killFlush && !atClear) return;
                                   const int write = atClear ? *plan.killAtClearWrite : plan.killWrite;
                                   FaultyVfs::ResetWriteCount();
                                   FaultyVfs::SetBeforeWrite([write](int number) {
                                       if (number == write) ::raise(SIGKILL);
                                   });
                               },
                               [&journal, &clearing, plan](bool committed) {
                                   journal.After(committed);
                                   if (!clearing || plan.killAtClearWrite != 0) return;
                                   journal.Stored(Zephra::WorkMainGame::s_storeNum);
                                   ::raise(SIGKILL);
                               }});
        engine().random().Seed(plan.gameSeed);
        m_frame = 0;
        m_killFrame = plan.killFrame;
        engine().scenes().LoadSceneNow(content::kLaunchScene);
        RunFrames([this] { return Shown("TitleButton"); }, 10 * 60);
        if (plan.openMenu) ChangeSettings(plan.toggles);
        autoplay::Autoplay::Options botOptions;
        botOptions.stages = kStagesPerRun;
        botOptions.onStage = [](const autoplay::StageResult&) {};
        auto& bot = engine().Provide(std::make_unique<autoplay::Autoplay>(engine(), std::move(botOptions)));
        RunFrames([&bot] { return bot.done(); }, kFramesPerRun);
        ::_exit(bot.done() ? 0 : 3);
    }

private:
    // The settings menu from the title: switch sound and vibration a few times, then close.
    void ChangeSettings(int toggles) {
        if (!Shown("SystemButton")) return;
        CountedTap("SystemButton");
        RunFrames([] { return false; }, 10);
        for (int i = 0; i < toggles; ++i) {
            CountedTap(i % 2 == 0 ? "SoundToggle" : "VibrationToggle");
        }
        if (Shown("CloseButton")) CountedTap("CloseButton");
        RunFrames([] { return false; }, 10);
    }
    void CountedTap(std::string_view name) {
        if (!Shown(name)) return;
        const engine::Vec2 at = ScreenPointOf(*FindActive(name));
        input().PointerDown(at);
        CountedStep();
        input().PointerUp(at);
        CountedStep();
    }
    template <typename Done>
    void RunFrames(Done&& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) CountedStep();
    }
    void CountedStep() {
        if (++m_frame == m_killFrame) ::raise(SIGKILL);
        Step();
    }

    int m_frame = 0;
    int m_killFrame = 0;
};

int KillsWanted() {
    const char* wanted = std::getenv("ZEPHRA_CRASH_KILLS");
    return wanted != nullptr && std::atoi(wanted) > 0 ? std::atoi(wanted) : kKillsInCi;
}

KillPlan NextPlan(std::mt19937_64& random) {
    KillPlan plan;
    std::uniform_int_distribution<int> coin(0, 99);
    if (coin(random) < 60) {
        plan.killFlush = std::uniform_int_distribution<int>(1, 4)(random);
        plan.killWrite = std::uniform_int_distribution<int>(1, 3)(random);
    } else {
        plan.killFrame = std::uniform_int_distribution<int>(1, kFramesPerRun / 2)(random);
    }
    plan.openMenu = coin(random) < 50;
    plan.toggles = std::uniform_int_distribution<int>(1, 3)(random);
    plan.gameSeed = random();
    return plan;
}

class CrashSafety : public ::testing::Test {
protected:
    CrashSafety() { engine::Log::SetConsoleEnabled(false); }

    fs::path File() const { return m_folder.path() / "preferences.sqlite3"; }

    // Makes the next run pass the wizard again (as a raised terms number would): the parent, not
    // the game, removes the agreement.
    void ForgetAgreement() {
        PreferenceStore store(m_folder.path());
        store.DeleteKey("AgreementTermsNo");
        ASSERT_TRUE(store.Save());
    }

    std::string RunChild(const KillPlan& plan, int& signal) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) return {};
        const fs::path folder = m_folder.path();
        testprefs::ChildProcess child([&](const testprefs::ChildProcess::Channel&) -> int {
            ::close(pipeEnds[0]);
            GameInChild game;
            game.Run(folder, plan, pipeEnds[1]);
        });
        ::close(pipeEnds[1]);
        std::string journal;
        char buffer[4096];
        for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof(buffer))) > 0;)
            journal.append(buffer, got);
        ::close(pipeEnds[0]);
        signal = child.WaitForSignal();
        return journal;
    }

    engine::TemporaryFolder m_folder{"zephra-crash"};
};

TEST_F(CrashSafety, EveryKillLeavesASoundStoreWithWholeFlushesOnly) {
    std::mt19937_64 random(kCrashSeed);
    const int wanted = KillsWanted();
    int kills = 0;
    int flushesCut = 0;
    int flushesSeen = 0;
    int wizardFinishes = 0;
    int settingsChanges = 0;
    int stageClears = 0;
    for (int run = 0; kills < wanted && run < 4 * wanted; ++run) {
        const KillPlan plan = NextPlan(random);
        SCOPED_TRACE("run " + std::to_string(run) + " flush " + std::to_string(plan.killFlush) + " write " +
                     std::to_string(plan.killWrite) + " frame " + std::to_string(plan.killFrame));
        if (fs::exists(File()) && std::uniform_int_distribution<int>(0, 3)(random) == 0) ForgetAgreement();
        const StoreFile before = StoreFile::Read(File());
        Rows expected = before.rows;

        int signal = 0;
        const std::vector<Flush> flushes = ParseJournal(RunChild(plan, signal));
        ASSERT_TRUE(signal == 0 || signal == SIGKILL) << "the game died of signal " << signal;
        if (signal == SIGKILL) ++kills;

        // The state after the last finished flush, and after the one that was cut short.
        std::optional<Rows> cutShort;
        for (const Flush& flush : flushes) {
            ++flushesSeen;
            if (flush.finished && flush.committed) Apply(flush, expected);
            if (!flush.finished) {
                cutShort = expected;
                Apply(flush, *cutShort);
                ++flushesCut;
            }
            const auto writes = [&flush](const char* key) {
                return std::any_of(flush.writes.begin(), flush.writes.end(),
                                   [key](const auto& write) { return write.first == key; });
            };
            if (flush.committed && writes("AgreementTermsNo")) ++wizardFinishes;
            if (flush.committed && (writes("IsSound") || writes("IsVibration"))) ++settingsChanges;
            if (flush.committed && writes("StageNo")) ++stageClears;
            // A clear stores the best of the stage it cleared (the shown number, which is the new
            // stage number) in the same flush.
            for (const auto& [key, value] : flush.writes) {
                if (key != "StageNo" || !value) continue;
                const std::string best = "BestRescued" + testprefs::Describe(*value);
                ASSERT_TRUE(writes(best.c_str())) << "the clear's flush lacks " << best;
            }
        }

        const StoreFile after = StoreFile::Read(File());
        ASSERT_TRUE(after.sound()) << "integrity check: " << after.integrity;
        if (cutShort && after.rows == *cutShort) expected = *cutShort;
        ASSERT_EQ(after.rows, expected) << "stored: " << Show(after.rows) << "\nexpected: " << Show(expected)
                                        << (cutShort ? "\nor: " + Show(*cutShort) : "");
        if (after.rows.count("AgreementTermsNo") != 0) {
            for (const std::string& key : kWizardKeys) ASSERT_EQ(after.rows.count(key), 1u) << key;
        }
        // Every stage cleared so far (they are played in order) kept its best.
        if (const auto stage = after.rows.find("StageNo"); stage != after.rows.end()) {
            const int64_t cleared = std::get<int64_t>(stage->second);
            for (int64_t shown = 1; shown <= cleared; ++shown)
                ASSERT_EQ(after.rows.count("BestRescued" + std::to_string(shown)), 1u) << shown;
        }
        // The store opens it as it is: nothing moved aside, nothing logged.
        engine::LogCapture log;
        PreferenceStore reopened(m_folder.path());
        ASSERT_TRUE(log.lines().empty()) << log.Joined();
        ASSERT_TRUE(reopened.persistent());
    }
    EXPECT_EQ(kills, wanted);
    EXPECT_GT(flushesCut, 0);
    EXPECT_GT(wizardFinishes, 0);
    EXPECT_GT(settingsChanges, 0);
    EXPECT_GT(stageClears, 0);
    std::printf(
        "crash safety: %d kills survived, %d flushes seen (%d wizard finishes, %d settings changes, "
        "%d stage clears), %d cut short, nothing lost\n",
        kills, flushesSeen, wizardFinishes, settingsChanges, stageClears, flushesCut);
}

// A kill at each write of the first clear's flush leaves both the stage number and the stage's best
// or neither; a kill right after it keeps the best the player saw counted.
TEST_F(CrashSafety, TheBestIsStoredWithTheStageNumberInOneFlushAndSurvivesAKill) {
    for (const int write : {1, 2, 0}) {  // the flush makes two file writes
        SCOPED_TRACE(write == 0 ? std::string("after the flush") : "at write " + std::to_string(write));
        std::filesystem::remove_all(m_folder.path());
        std::filesystem::create_directories(m_folder.path());
        KillPlan plan;
        plan.gameSeed = kCrashSeed;
        plan.killAtClearWrite = write;
        int signal = 0;
        const std::string journal = RunChild(plan, signal);
        ASSERT_EQ(signal, SIGKILL);
        const StoreFile after = StoreFile::Read(File());
        ASSERT_TRUE(after.sound()) << "integrity check: " << after.integrity;
        const bool stage = after.rows.count("StageNo") != 0;
        const bool best = after.rows.count("BestRescued1") != 0;
        EXPECT_EQ(stage, best) << Show(after.rows);
        if (write != 0) continue;
        const size_t reported = journal.rfind("\nS ");
        ASSERT_NE(reported, std::string::npos) << "the child reported its count";
        const int64_t stored = std::stoll(journal.substr(reported + 3));
        EXPECT_GT(stored, 0) << "the bot stores people in the first stage";
        ASSERT_TRUE(stage && best);
        EXPECT_EQ(std::get<int64_t>(after.rows.at("StageNo")), 1);
        EXPECT_EQ(std::get<int64_t>(after.rows.at("BestRescued1")), stored);
    }
}

}  // namespace
}  // namespace flowtest
