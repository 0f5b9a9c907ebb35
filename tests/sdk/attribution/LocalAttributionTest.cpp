/*
 * Checks what the attribution service keeps on disk and in memory, reading events.db directly with
 * SQL and not through the service. Start opens the log, TrackEvent writes a row or holds the event
 * in memory when the log cannot take it, and simulated frames drive the device id delay and the
 * retries. Several tests run a Launch inside a scope and then use the fixture's own service on the
 * same file, to show what survives a restart. Others block or damage the file before Start to
 * exercise the fallbacks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/core/Log.h"
#include "tests/sdk/attribution/AttributionTestSupport.h"

using sdk::AttributionEnvironment;
using sdktest::AttributionFixture;
using sdktest::Launch;
using sdktest::TestConfig;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

using Row = std::vector<std::string>;

// Accepts lowercase digits only and needs the exact length, so an empty or shortened id fails.
bool IsHex(const std::string& text, size_t length) {
    return text.size() == length && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

class LocalAttributionTest : public AttributionFixture {};

TEST_F(LocalAttributionTest, NothingIsRecordedBeforeStartOrWhenStartNeverHappens) {
    engine::LogCapture log;
    sdk::LocalAttribution& attribution = Provide();
    // An event tracked before Start is dropped and not held for later: after the Start below, the
    // table contains "tutorial" alone.
    attribution.TrackEvent("launch");
    Simulate(2.0f);

    EXPECT_FALSE(attribution.isStarted());
    // Creating the service must not touch the disk; the file appears only with Start.
    EXPECT_FALSE(std::filesystem::exists(dbPath()));
    EXPECT_TRUE(attribution.adid().empty());
    EXPECT_TRUE(log.Contains("event 'launch' not tracked: attribution is not started"));

    attribution.Start(TestConfig());
    attribution.TrackEvent("tutorial");
    EXPECT_THAT(Rows("SELECT token FROM events"), ElementsAre(Row{"tutorial"}));
}

TEST_F(LocalAttributionTest, EventsAreRecordedDurablyWithIdSequenceTimeTokenAndEnvironment) {
    {
        Launch first(Options());
        // Production here and sandbox in the second launch show that each row keeps the
        // environment it was recorded under.
        first.attribution().Start(TestConfig(AttributionEnvironment::Production));
        first.attribution().TrackEvent("launch");
        first.attribution().TrackEvent("create_user");
        first.Simulate(0.1f);
    }
    const auto rows =
        Rows("SELECT event_id, sequence, time, token, environment FROM events ORDER BY sequence");
    ASSERT_THAT(rows, SizeIs(2));
    EXPECT_TRUE(IsHex(rows[0][0], 32));
    EXPECT_NE(rows[0][0], rows[1][0]);
    EXPECT_EQ((Row{rows[0][0], "1", "2026-03-04T05:06:07.089Z", "launch", "production"}), rows[0]);
    EXPECT_EQ((Row{rows[1][0], "2", "2026-03-04T05:06:07.089Z", "create_user", "production"}), rows[1]);
    // SQLite stores WAL mode in the database file, so a query from outside the service can see it.
    EXPECT_THAT(Rows("PRAGMA journal_mode"), ElementsAre(Row{"wal"}));

    // The next launch goes on counting, even after the old rows are gone.
    sdk::LocalAttribution& attribution = Provide();
    attribution.Start(TestConfig());
    attribution.TrackEvent("launch");
    // The counter carries on from the file: rows 1 and 2 came from the first launch, so this event
    // gets 3.
    EXPECT_THAT(Rows("SELECT sequence, environment FROM events WHERE sequence > 2"),
                ElementsAre(Row{"3", "sandbox"}));
}

TEST_F(LocalAttributionTest, DeviceIdIsAssignedAfterTheDelayAndKeptAcrossLaunches) {
    std::string firstId;
    {
        Launch first(Options());
        first.attribution().Start(TestConfig());
        EXPECT_TRUE(first.attribution().adid().empty());
        // 0.45 s is 27 frames and still too early; the next 0.05 s adds 3 and reaches the
        // half-second mark, by which the id must exist.
        first.Simulate(0.45f);
        EXPECT_TRUE(first.attribution().adid().empty());
        first.Simulate(0.05f);
        firstId = first.attribution().adid();
    }
    EXPECT_TRUE(IsHex(firstId, 32));
    EXPECT_THAT(Rows("SELECT value FROM meta WHERE key = 'adid'"), ElementsAre(Row{firstId}));

    sdk::LocalAttribution& relaunched = Provide();
    EXPECT_TRUE(relaunched.adid().empty());  // known only once started
    relaunched.Start(TestConfig());
    EXPECT_EQ(firstId, relaunched.adid());
    // Runs well past the delay to show that a stored id is not replaced by a new one.
    Simulate(1.0f);
    EXPECT_EQ(firstId, relaunched.adid());
}

TEST_F(LocalAttributionTest, DeviceIdDelayRunsOnUnscaledTime) {
    sdk::LocalAttribution& attribution = Provide();
    // Scaled time stands still at zero, so only a delay counted in unscaled time can run out.
    engine().time().timeScale = 0.0f;
    attribution.Start(TestConfig());
    Simulate(0.5f);
    EXPECT_FALSE(attribution.adid().empty());
}

TEST_F(LocalAttributionTest, CapDropsTheOldestEventsWithOneLineEachTime) {
    engine::LogCapture log;
    sdk::LocalAttributionOptions options = Options();
    options.maxEvents = 5;
    sdk::LocalAttribution& attribution = Provide(options);
    attribution.Start(TestConfig());
    // With room for five, events 6, 7 and 8 each push out one row: 1, 2 and 3 go, three lines are
    // logged, and the dropped_events count in meta ends at 3.
    for (int i = 1; i <= 8; ++i) attribution.TrackEvent("event" + std::to_string(i));

    EXPECT_THAT(Rows("SELECT sequence FROM events ORDER BY sequence"),
                ElementsAre(Row{"4"}, Row{"5"}, Row{"6"}, Row{"7"}, Row{"8"}));
    EXPECT_EQ(3u, log.Count("event log full (5 events): dropped the 1 oldest"));
    EXPECT_THAT(Rows("SELECT value FROM meta WHERE key = 'dropped_events'"), ElementsAre(Row{"3"}));
}

TEST_F(LocalAttributionTest, StartNeedsAnAppTokenAndHappensOnce) {
    engine::LogCapture log;
    sdk::LocalAttribution& attribution = Provide();
    // A refused Start leaves the service unstarted, so the next one with a token still works. Once
    // started, a further Start is ignored, which the sandbox row proves.
    attribution.Start(sdk::AttributionConfig("", AttributionEnvironment::Sandbox, false));
    EXPECT_FALSE(attribution.isStarted());
    EXPECT_TRUE(log.Contains("not started: the configuration has no app token"));

    attribution.Start(TestConfig(AttributionEnvironment::Sandbox));
    attribution.Start(TestConfig(AttributionEnvironment::Production));
    attribution.TrackEvent("launch");
    EXPECT_TRUE(log.Contains("already started"));
    EXPECT_THAT(Rows("SELECT environment FROM events"), ElementsAre(Row{"sandbox"}));
}

TEST_F(LocalAttributionTest, LogLevelFiltersTheServicesOwnLines) {
    struct Case {
        sdk::AttributionLogLevel level;
        bool allowSuppress;
        bool infoShown;
        bool warningShown;
    };
    using Level = sdk::AttributionLogLevel;
    // Each row pairs a level with whether the info line from Start and the warning from the full
    // log should appear.
    const Case cases[] = {
        {Level::Verbose, false, true, true},
        {Level::Warn, false, false, true},
        {Level::Suppress, true, false, false},
        {Level::Suppress, false, false, false},  // falls back to Assert, which these lines are below
    };
    for (const Case& c : cases) {
        sdktest::TempDir dir;
        sdk::LocalAttributionOptions options = Options();
        options.eventLogPath = dir.path() / "events.db";
        options.maxEvents = 1;
        Launch launch(options);
        sdk::AttributionConfig config("k7q2zt9w4x1m", AttributionEnvironment::Sandbox, c.allowSuppress);
        config.SetLogLevel(c.level);
        // Begun just before Start, so the capture holds this case's lines only.
        engine::LogCapture log;
        launch.attribution().Start(config);
        launch.attribution().TrackEvent("a");
        launch.attribution().TrackEvent("b");  // over the cap of 1: a warning
        EXPECT_EQ(c.infoShown, log.Contains("Attribution: started")) << log.Joined();
        EXPECT_EQ(c.warningShown, log.Contains("event log full")) << log.Joined();
        // Expects Suppress whenever suppression is allowed, so a new row with allowSuppress set
        // must also ask for Level::Suppress.
        EXPECT_EQ(c.allowSuppress ? Level::Suppress : (c.level == Level::Suppress ? Level::Assert : c.level),
                  config.effectiveLogLevel());
        // The level filters log lines only. The cap works the same in each case and leaves the
        // newer event.
        EXPECT_THAT(sdktest::QueryRows(options.eventLogPath, "SELECT token FROM events"),
                    ElementsAre(Row{"b"}));
    }
}

TEST_F(LocalAttributionTest, DamagedEventLogIsMovedAsideAndANewOneBegun) {
    std::filesystem::create_directories(dbPath().parent_path());
    // These bytes lack the SQLite file header, so the file cannot be read as a database. The
    // temporary stream closes at the end of the statement, which puts them on disk before Start.
    std::ofstream(dbPath(), std::ios::binary) << std::string(4096, 'x');
    engine::LogCapture log;
    sdk::LocalAttribution& attribution = Provide();
    attribution.Start(TestConfig());
    attribution.TrackEvent("launch");

    EXPECT_TRUE(attribution.hasEventLog());
    EXPECT_TRUE(log.Contains("was damaged; moved aside"));
    EXPECT_THAT(Rows("SELECT token FROM events"), ElementsAre(Row{"launch"}));
    int asides = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dbPath().parent_path())) {
        if (entry.path().filename().string().starts_with("events.db.damaged-")) {
            ++asides;
            // The damaged file must be kept byte for byte, not emptied or rewritten.
            EXPECT_EQ(std::string(4096, 'x'), sdktest::ReadBytes(entry.path()));
        }
    }
    EXPECT_EQ(1, asides);
}

TEST_F(LocalAttributionTest, UnwritableDataFolderLosesNoCallAndSaysSo) {
    sdktest::TempDir dir;
    std::ofstream(dir.path() / "file") << "not a folder";
    sdk::LocalAttributionOptions options = Options();
    // A regular file stands where the folder should be, so the path cannot be created even by a
    // user with full rights.
    options.eventLogPath = dir.path() / "file" / "events.db";
    engine::LogCapture log;
    sdk::LocalAttribution& attribution = Provide(options);
    attribution.Start(TestConfig());
    attribution.TrackEvent("launch");
    // Just past the half-second delay, so the device id has been assigned.
    Simulate(0.6f);

    EXPECT_FALSE(attribution.hasEventLog());
    EXPECT_TRUE(log.Contains("cannot be opened"));
    EXPECT_TRUE(log.Contains("event 'launch' not recorded yet: the event log is unavailable"));
    EXPECT_FALSE(attribution.adid().empty());  // known for this run, though not kept
}

TEST_F(LocalAttributionTest, EventsTheLogCannotTakeWaitInMemoryAndAreWrittenInOrderOnceItOpens) {
    // A folder where the log's file should be: the log cannot open until it is gone.
    std::filesystem::create_directories(dbPath());
    sdk::LocalAttribution& attribution = Provide();
    attribution.Start(TestConfig());
    int recorded = 0;
    // False means not recorded yet. The callback waits for the row to be written, and adding 1 and
    // 10 makes a total of 11 only if both run once.
    EXPECT_FALSE(attribution.TrackEvent("launch", [&] { ++recorded; }));
    EXPECT_FALSE(attribution.TrackEvent("create_user", [&] { recorded += 10; }));
    // Long enough for a retry at 2 s, which fails because the folder is still there; both events
    // stay held.
    Simulate(5.0f);
    EXPECT_EQ(0, recorded);
    EXPECT_EQ(2u, attribution.heldEventCount());

    std::filesystem::remove(dbPath());
    // The waits between tries double, so a full minute leaves ample room for the next one after
    // the folder is gone.
    Simulate(60.0f);
    EXPECT_EQ(11, recorded);
    EXPECT_EQ(0u, attribution.heldEventCount());
    EXPECT_THAT(Rows("SELECT sequence, token, time FROM events ORDER BY sequence"),
                ElementsAre(Row{"1", "launch", "2026-03-04T05:06:07.089Z"},
                            Row{"2", "create_user", "2026-03-04T05:06:07.089Z"}));
    // The device id assigned while the log was away is kept for the next launch.
    EXPECT_THAT(Rows("SELECT value FROM meta WHERE key = 'adid'"), ElementsAre(Row{attribution.adid()}));
    // With nothing held any more, events go straight to the log and the call returns true again.
    EXPECT_TRUE(attribution.TrackEvent("tutorial"));
}

TEST_F(LocalAttributionTest, AnEventTheOpenLogRefusesIsKeptAndWrittenOnceTheLogTakesWritesAgain) {
    sdk::LocalAttribution& attribution = Provide();
    attribution.Start(TestConfig());
    ASSERT_TRUE(attribution.TrackEvent("launch"));
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dbPath().c_str(), &other));
    // A second connection takes the write lock, so the service's log stays open but its insert is
    // refused.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr));
    bool recorded = false;
    EXPECT_FALSE(attribution.TrackEvent("create_user", [&] { recorded = true; }));
    // Behind a held event, a later one waits too, so the order stays.
    EXPECT_FALSE(attribution.TrackEvent("tutorial"));
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_FALSE(recorded);

    // The first retry comes after 2 s; the extra tenth makes sure its frame is included.
    Simulate(2.1f);
    EXPECT_TRUE(recorded);
    EXPECT_THAT(Rows("SELECT token FROM events ORDER BY sequence"),
                ElementsAre(Row{"launch"}, Row{"create_user"}, Row{"tutorial"}));
}

TEST_F(LocalAttributionTest, HeldEventsAreCappedAndRetriedLessOftenTheLongerTheLogStaysAway) {
    engine::LogCapture log;
    std::filesystem::create_directories(dbPath());
    sdk::LocalAttributionOptions options = Options();
    // The same cap limits events held in memory. The third one pushes out the oldest, so "a" is
    // lost while "b" and "c" wait.
    options.maxEvents = 2;
    sdk::LocalAttribution& attribution = Provide(options);
    attribution.Start(TestConfig());
    for (const char* token : {"a", "b", "c"}) attribution.TrackEvent(token);
    EXPECT_EQ(2u, attribution.heldEventCount());
    EXPECT_TRUE(log.Contains("event 'a' dropped: 2 events wait for the log"));

    // Start and TrackEvent may already have logged failed opens, so only the increase is compared.
    const size_t opensBefore = log.Count("cannot be opened");
    Simulate(2.0f + 4.0f + 8.0f + 0.1f);  // tries at 2, 6 and 14 s
    EXPECT_EQ(opensBefore + 3, log.Count("cannot be opened"));
    std::filesystem::remove(dbPath());
    // The next wait is 16 s, making the try due at 30 s. The clock stands at 14.1 s here, so this
    // run reaches 30.1 s.
    Simulate(16.0f);
    EXPECT_THAT(Rows("SELECT token FROM events ORDER BY sequence"), ElementsAre(Row{"b"}, Row{"c"}));
}

TEST_F(LocalAttributionTest, InAnOpenFolderTheLogAndItsJournalsAreTheOwnersOnly) {
    namespace fs = std::filesystem;
    fs::create_directories(dbPath().parent_path());
    // Everyone may enter and list this folder, so only the permissions on the files themselves
    // keep others out.
    fs::permissions(dbPath().parent_path(), fs::perms::owner_all | fs::perms::group_read |
                                                fs::perms::group_exec | fs::perms::others_read |
                                                fs::perms::others_exec);
    // Under this mask a new file would normally be readable by everyone (0644), so owner-only
    // access must come from the service. The mask belongs to the whole process and is put back at
    // the end.
    const mode_t oldMask = ::umask(022);
    sdk::LocalAttribution& attribution = Provide();
    attribution.Start(TestConfig());
    ASSERT_TRUE(attribution.TrackEvent("launch"));
    Simulate(0.6f);  // the device id is stored too
    // SQLite normally removes the -wal and -shm files when the last connection closes, so they are
    // checked while the service still has the log open.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::path file = dbPath();
        file += suffix;
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << file;
    }
    ::umask(oldMask);
}

TEST_F(LocalAttributionTest, TrackingAuthorizationDoesNothingOffIos) {
    sdk::LocalAttribution& attribution = Provide();
    int answers = 0;
    // The callback is not called at all here, not even with a default status, so callers cannot
    // rely on getting an answer.
    attribution.RequestTrackingAuthorization([&](int) { ++answers; });
    Simulate(1.0f);
    EXPECT_EQ(0, answers);
    EXPECT_FALSE(std::filesystem::exists(dbPath()));
}

}  // namespace
