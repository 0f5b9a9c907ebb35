/*
 * Checks where the program's data folder is looked for and that what is created there is private
 * to the user. Choosing the folder is a plain function of four texts, so it is tested as a table
 * without touching the disk. The other tests work in a TemporaryFolder and read the permissions
 * back. The creating functions return an empty text on success and a message on failure.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/platform/DataFolder.h"
#include "engine/platform/TemporaryFolder.h"

namespace {

using engine::DataFolderSources;
namespace fs = std::filesystem;

struct FolderCase {
    const char* name;
    // The four texts are, in order, the option, the environment variable, the XDG data folder and
    // the home folder.
    DataFolderSources sources;
    std::optional<fs::path> expected;
};

class DataFolderResolveTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DataFolderResolveTest, FirstSourceThatNamesAFolderWins) {
    EXPECT_EQ(engine::ResolveDataFolder(GetParam().sources), GetParam().expected);
}

// An option or environment folder is used as given, while the XDG folder gets "zephra" appended
// and the home folder ".local/share/zephra". A relative XDG path is passed over, so "xdg" falls
// through to the home folder. With all four empty there is no folder at all.
INSTANTIATE_TEST_SUITE_P(
    Sources, DataFolderResolveTest,
    ::testing::Values(
        FolderCase{"OptionFirst", {"/opt/d", "/env/d", "/xdg", "/home/p"}, fs::path("/opt/d")},
        FolderCase{"EnvironmentNext", {"", "/env/d", "/xdg", "/home/p"}, fs::path("/env/d")},
        FolderCase{"XdgDataHome", {"", "", "/xdg", "/home/p"}, fs::path("/xdg/zephra")},
        FolderCase{
            "RelativeXdgIsIgnored", {"", "", "xdg", "/home/p"}, fs::path("/home/p/.local/share/zephra")},
        FolderCase{"HomeLast", {"", "", "", "/home/p"}, fs::path("/home/p/.local/share/zephra")},
        FolderCase{"Nothing", {"", "", "", ""}, std::nullopt}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

TEST(DataFolderTest, EnsurePrivateFolderCreatesEveryMissingLevelOwnerOnly) {
    engine::TemporaryFolder root;
    const fs::path folder = root.path() / "a" / "b";
    EXPECT_EQ(engine::EnsurePrivateFolder(folder), "");
    // The level in between is checked too, since it is created by the same call.
    for (const fs::path& level : {root.path() / "a", folder}) {
        EXPECT_EQ(fs::status(level).permissions() & fs::perms::all, fs::perms::owner_all) << level;
    }
    EXPECT_EQ(engine::EnsurePrivateFolder(folder), "");  // already there
}

TEST(DataFolderTest, EnsurePrivateFolderReportsAFileInTheWay) {
    engine::TemporaryFolder root;
    std::ofstream(root.path() / "file") << "x";
    // A regular file cannot have a folder below it, so the call has to return a message.
    EXPECT_NE(engine::EnsurePrivateFolder(root.path() / "file" / "zephra"), "");
}

TEST(DataFolderTest, CreatePrivateFileMakesANewFileOwnerOnlyAndLeavesWhatIsThere) {
    engine::TemporaryFolder root;
    // With a mask of 0 the system removes no permission bits, so the result shows the mode that
    // the function itself asks for. The mask applies to the whole process, hence the old one is
    // put back below.
    const mode_t oldMask = ::umask(0);  // even a process that would create files for everyone
    EXPECT_EQ(engine::CreatePrivateFile(root.path() / "new"), "");
    EXPECT_EQ(fs::status(root.path() / "new").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    std::ofstream(root.path() / "old") << "kept";
    // These rights differ from those of a new file, so any change to them would show.
    fs::permissions(root.path() / "old", fs::perms::owner_all | fs::perms::group_read);
    EXPECT_EQ(engine::CreatePrivateFile(root.path() / "old"), "");
    EXPECT_EQ(fs::status(root.path() / "old").permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read);
    // Four bytes are the length of "kept": the existing file was not truncated.
    EXPECT_EQ(fs::file_size(root.path() / "old"), 4u);
    ::umask(oldMask);
    // The missing parent folder is not created along the way.
    EXPECT_NE(engine::CreatePrivateFile(root.path() / "none" / "file"), "");
}

TEST(TemporaryFolderTest, IsPrivateAndRemovedWithItsContents) {
    // Declared outside the block so that the path can still be tested after the folder object is
    // gone.
    fs::path kept;
    {
        engine::TemporaryFolder folder("zephra-test");
        kept = folder.path();
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_all);
        fs::create_directory(kept / "inner");
        // A nested file makes sure that removal goes through the levels below, as a folder with
        // contents cannot simply be deleted.
        std::ofstream(kept / "inner" / "file") << "x";
    }
    EXPECT_FALSE(fs::exists(kept));
}

}  // namespace
