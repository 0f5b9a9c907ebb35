// The log's file for bug reports: every line, flushed at once, and never more than its limit,
// keeping the newest whole lines.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/TemporaryFolder.h"

namespace {

// Binary mode keeps the bytes as they are on disk, so the size of the result can be compared with
// the log's byte limit.
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

class LogFileTest : public testing::Test {
protected:
    // The log's settings are static and outlast the fixture, so the destructor has to turn the
    // console on again for later tests.
    LogFileTest() { engine::Log::SetConsoleEnabled(false); }
    ~LogFileTest() override {
        // Runs before m_folder is destroyed, since members go after the destructor's body: the log
        // has let go of its file by then.
        engine::Log::CloseFile();
        engine::Log::SetConsoleEnabled(true);
    }
    std::filesystem::path path() const { return m_folder.path() / "log.txt"; }

private:
    engine::TemporaryFolder m_folder{"zephra-log-test"};
};

TEST_F(LogFileTest, EveryLineIsInTheFileAtOnceWithItsLevel) {
    // 1 << 20 is 1048576 bytes, far more than two lines need, so no trimming plays a part here.
    ASSERT_TRUE(engine::Log::SetFile(path(), 1 << 20));
    engine::Log::Info("first {}", 1);
    engine::Log::Warn("second");
    const std::string content = Read(path());  // not closed: flushed line by line
    EXPECT_NE(content.find(" info: first 1\n"), std::string::npos) << content;
    EXPECT_NE(content.find(" warning: second\n"), std::string::npos) << content;
}

TEST_F(LogFileTest, AGrowingFileKeepsItsNewestWholeLinesWithinTheLimit) {
    constexpr size_t kKeep = 4000;
    ASSERT_TRUE(engine::Log::SetFile(path(), kKeep));
    // The messages alone come to 9890 bytes, more than twice kKeep, so the file must be cut at
    // least once on the way.
    for (int line = 0; line < 500; ++line) engine::Log::Info("line {} of the run", line);
    const std::string content = Read(path());
    EXPECT_LE(content.size(), kKeep);
    // Guards against a cut that throws away nearly everything: over 2000 bytes must remain.
    EXPECT_GT(content.size(), kKeep / 2);
    EXPECT_NE(content.find("line 499 of the run\n"), std::string::npos);
    EXPECT_EQ(content.find("line 0 of the run"), std::string::npos);
    // It starts with a whole line: a time stamp, not the tail of a cut one.
    EXPECT_TRUE(content.rfind("20", 0) == 0) << content.substr(0, 40);
}

TEST_F(LogFileTest, AnOldFileOverTheLimitIsCutToItsNewestLinesWhenOpened) {
    {
        std::ofstream old(path());
        // At least 12890 bytes, so opening with a limit of 1000 has to drop most of them.
        for (int line = 0; line < 1000; ++line) old << "old line " << line << "\n";
    }
    ASSERT_TRUE(engine::Log::SetFile(path(), 1000));
    engine::Log::Info("new");
    const std::string content = Read(path());
    // The 100 bytes above the limit leave room for the line logged after the cut.
    EXPECT_LE(content.size(), 1100u);
    // With a start position of 0, rfind can match only at the very beginning, so the cut must have
    // fallen between two lines.
    EXPECT_EQ(content.rfind("old line ", 0), 0u) << content.substr(0, 40);
    EXPECT_NE(content.find("old line 999\n"), std::string::npos);
    EXPECT_NE(content.find(" info: new\n"), std::string::npos);
}

TEST_F(LogFileTest, AFileThatCannotBeWrittenLeavesTheLogWorking) {
    // Nothing has created path() or the folders below it, so the file has no folder to be opened
    // in.
    EXPECT_FALSE(engine::Log::SetFile(path() / "no" / "such" / "folder.txt", 1000));
    engine::LogCapture capture;
    engine::Log::Info("still logging");
    EXPECT_TRUE(capture.Contains("still logging"));
}

}  // namespace
