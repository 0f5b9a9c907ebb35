// The launcher and the data folder it is given: one running copy per folder, the saved settings
// loaded whichever scene the run starts in, and once-only events kept for the next launch when the
// folder's event log cannot take them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <map>

#include "engine/platform/TemporaryFolder.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/kit/StoreFile.h"
#include "tests/scenarios/LauncherProcess.h"
#include "tests/sdk/SdkTestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr char kTermsDate[] = "-8584413061445224192";

// What earlier launches left: agreed to the terms at a known date, opted out, at stage 6.
void SaveProgress(const fs::path& folder) {
    engine::PreferenceStore store(folder);
    store.SetInt("AgreementTermsNo", 1);
    store.SetInt("AdvertisingStatus", 1);
    store.SetInt("Country", 221);
    store.SetInt("StageNo", 5);
    store.SetString("LatestTermsDate", kTermsDate);
    ASSERT_TRUE(store.Save());
}

// A copy of the game that keeps running until killed, its output read line by line.
class RunningCopy {
public:
    explicit RunningCopy(const fs::path& data) {
        const std::string program = launchertest::LauncherPath().string();
        const std::string folder = data.string();
        std::vector<const char*> argv = {program.c_str(), "--headless",   "--frames", "100000000",
                                         "--data-dir",    folder.c_str(), nullptr};
        int output[2];
        if (::pipe2(output, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
        posix_spawn(&m_pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv.data()), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        m_output = output[0];
    }
    ~RunningCopy() {
        Kill();
        if (m_output >= 0) ::close(m_output);
    }
    // Reads its output until the text appears; false when the copy ended first.
    bool WaitFor(const std::string& text) {
        char buffer[512];
        while (m_seen.find(text) == std::string::npos) {
            const ssize_t got = ::read(m_output, buffer, sizeof(buffer));
            if (got <= 0) return false;
            m_seen.append(buffer, static_cast<size_t>(got));
        }
        return true;
    }
    void Kill() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    const std::string& seen() const { return m_seen; }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_seen;
};

// Every entry of the folder with its size and modification time.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> Listing(const fs::path& folder) {
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        entries[entry.path().filename().string()] = {entry.is_regular_file() ? entry.file_size() : 0,
                                                     entry.last_write_time()};
    }
    return entries;
}

TEST(LauncherDataFolder, ASecondCopyOnTheSameFolderSaysSoAndTouchesNothingUntilTheFirstIsGone) {
    engine::TemporaryFolder data{"zephra-launcher-data"};
    SaveProgress(data.path());
    RunningCopy first(data.path());
    // The first scene's start-up line: by then the copy has long opened its store.
    ASSERT_TRUE(first.WaitFor("Attribution start-up begins")) << first.seen();
    const auto before = Listing(data.path());

    const launchertest::LauncherRun second = launchertest::RunLauncher(
        {"--headless", "--autoplay", "--stages", "1", "--data-dir", data.path().string()});
    ASSERT_TRUE(second.exited) << second.output;
    EXPECT_EQ(second.status, 4);
    EXPECT_EQ(second.output,
              "zephra: another copy of the game is using the data folder " + data.path().string() + "\n");
    EXPECT_EQ(Listing(data.path()), before);
    // A headless run with a temporary folder of its own is no other copy of this one.
    EXPECT_EQ(launchertest::RunLauncher({"--headless", "--frames", "5"}).status, 0);

    // A killed copy's lock goes with it.
    first.Kill();
    const launchertest::LauncherRun third = launchertest::RunLauncher(
        {"--headless", "--autoplay", "--stages", "1", "--data-dir", data.path().string()});
    EXPECT_EQ(third.status, 0) << third.output;
    EXPECT_THAT(third.output, testing::HasSubstr("stage 6: clear"));
}

TEST(LauncherDataFolder, StartingInTheGameSceneKeepsTheSavedProgressAndAgreement) {
    engine::TemporaryFolder data{"zephra-launcher-data"};
    SaveProgress(data.path());
    const launchertest::LauncherRun run =
        launchertest::RunLauncher({"--headless", "--autoplay", "--stages", "1", "--scene", "MainGame",
                                   "--data-dir", data.path().string()});
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.output, testing::HasSubstr("stage 6: clear")) << "the saved stage is played";
    const testprefs::StoreFile stored = testprefs::StoreFile::Read(data.path() / "preferences.sqlite3");
    ASSERT_TRUE(stored.sound()) << run.output;
    EXPECT_EQ(std::get<int64_t>(stored.rows.at("StageNo")), 6);
    EXPECT_EQ(std::get<std::string>(stored.rows.at("LatestTermsDate")), kTermsDate) << "no wizard ran";
}

TEST(LauncherDataFolder, ACreateUserIdEventTheLogCouldNotTakeIsSentAgainAtTheNextLaunch) {
    engine::TemporaryFolder data{"zephra-launcher-data"};
    {
        engine::PreferenceStore store(data.path());
        store.SetInt("AgreementTermsNo", 1);
        store.SetInt("AdvertisingStatus", 2);
        ASSERT_TRUE(store.Save());
    }
    // A folder where the event log's file belongs: no event can be written in this run.
    fs::create_directory(data.path() / "events.db");
    const std::vector<std::string> launch = {"--headless", "--frames", "400", "--data-dir",
                                             data.path().string()};
    const launchertest::LauncherRun lost = launchertest::RunLauncher(launch);
    ASSERT_EQ(lost.status, 0) << lost.output;
    EXPECT_THAT(lost.output, testing::HasSubstr("create-user-id event not recorded yet"));
    EXPECT_EQ(testprefs::StoreFile::Read(data.path() / "preferences.sqlite3").rows.count("IsCreateUserId"),
              0u)
        << "the event went with the process, so the flag must not claim it was sent";

    fs::remove(data.path() / "events.db");
    const launchertest::LauncherRun next = launchertest::RunLauncher(launch);
    ASSERT_EQ(next.status, 0) << next.output;
    EXPECT_EQ(sdktest::QueryRows(data.path() / "events.db", "SELECT token FROM events ORDER BY sequence"),
              (std::vector<std::vector<std::string>>{{"l7h2sd"}, {"c9u4rk"}}));
    const testprefs::StoreFile stored = testprefs::StoreFile::Read(data.path() / "preferences.sqlite3");
    ASSERT_EQ(stored.rows.count("IsCreateUserId"), 1u) << next.output;
    EXPECT_EQ(std::get<int64_t>(stored.rows.at("IsCreateUserId")), 1);
}

}  // namespace
