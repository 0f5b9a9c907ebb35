/*
 * Checks how Resources turns paths into typed assets and text, and how it reports what it cannot
 * load. The fixture points one Resources object at the checked-in assets folder; tests that need
 * odd files write them to a temporary folder and call SetRoot again before loading. Failures come
 * back by three routes: the error of a TryLoad result, a thrown AssetException, and the list that
 * CheckRequiredAssets returns for paths registered earlier. Two parameterised suites run one body
 * over a table, one for broken JSON assets and one for text files that must be refused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/resources/Resources.h"
#include "tests/engine/resources/TestAssets.h"

namespace {

using engine::AssetError;
using engine::Resources;
using testassets::TestCatalogue;
using testassets::TestCraftDefine;
using testing::HasSubstr;
using testing::StartsWith;

// The macro must expand to a string literal, because it is joined to the next literal at compile
// time.
const std::filesystem::path kFixtures = ZEPHRA_SOURCE_DIR "/tests/fixtures/assets";

class ResourcesTest : public ::testing::Test {
protected:
    // The root is set before the test body runs, so a test that wants another folder just calls
    // SetRoot again.
    ResourcesTest() {
        engine::Log::SetConsoleEnabled(false);
        resources.SetRoot(kFixtures);
    }

    // Builds the file name expected in errors. The extension is added before the join, so
    // "Test/Craft" becomes Test/Craft.json under the fixture folder.
    static std::string FileOf(const std::string& path) { return (kFixtures / (path + ".json")).string(); }

    // GoogleTest builds a new fixture object for each test, so cached copies and required paths do
    // not carry over from one test to the next.
    Resources resources;
};

TEST_F(ResourcesTest, LoadsEveryFieldOfAnAsset) {
    const engine::Asset<TestCraftDefine> craft = resources.Load<TestCraftDefine>("Test/Craft");
    ASSERT_TRUE(craft);
    EXPECT_EQ(craft->name, "Scout");
    EXPECT_FLOAT_EQ(craft->speed, 2.5f);
    EXPECT_EQ(craft->seats, 6);
    EXPECT_FALSE(craft->armoured);
    // A fatal check, because the next line indexes the second colour.
    ASSERT_EQ(craft->colors.size(), 2u);
    EXPECT_FLOAT_EQ(craft->colors[1].b, 0.6f);
    EXPECT_EQ(craft->gears, (std::array<int32_t, 3>{1, 2, 3}));
    // FromJson falls back to "none" when the document has no callSign, so this value also fits an
    // absent field.
    EXPECT_EQ(craft->callSign, "none");
}

TEST_F(ResourcesTest, SecondLoadReturnsTheSameObject) {
    const auto first = resources.Load<TestCraftDefine>("Test/Craft");
    const auto second = resources.Load<TestCraftDefine>("Test/Craft");
    ASSERT_TRUE(first);
    // Comparing addresses rather than contents shows that the second load came from the cache.
    EXPECT_EQ(first.get(), second.get());
}

TEST_F(ResourcesTest, UnloadedCopyReadsAsDestroyedAndTheNextLoadReadsAgain) {
    const auto first = resources.Load<TestCraftDefine>("Test/Craft");
    resources.Unload("Test/Craft");
    // The handle was taken before Unload, so it has to notice the loss by itself: it tests false,
    // and destroyed() reports that its object is gone.
    EXPECT_FALSE(first);
    EXPECT_TRUE(first.destroyed());
    const auto again = resources.Load<TestCraftDefine>("Test/Craft");
    ASSERT_TRUE(again);
    EXPECT_FALSE(again.destroyed());
    EXPECT_EQ(again->name, "Scout");
}

// A holder that outlives the engine (a game's static) must see its copy gone, and the next
// engine reads its own folder, not the one the last engine was given.
TEST(ResourcesService, EachEngineHasItsOwnFolderAndCacheAndItsEndEmptiesItsHandles) {
    engine::Log::SetConsoleEnabled(false);
    // Declared outside the block so that it outlives both engines.
    engine::Asset<TestCraftDefine> held;
    {
        engine::Engine first;
        first.Get<Resources>().SetRoot(kFixtures);
        held = first.Get<Resources>().Load<TestCraftDefine>("Test/Craft");
        ASSERT_TRUE(held);
        // The second engine starts while the first is alive and has its root and cache filled. A
        // shared root would break the Root() check, and a shared cache would let the TryLoad below
        // succeed.
        engine::Engine second;
        EXPECT_EQ(second.Get<Resources>().Root(), Resources::DefaultRoot("assets"));
        EXPECT_FALSE(second.Get<Resources>().TryLoad<TestCraftDefine>("Test/Craft").asset);
        EXPECT_TRUE(held);
    }
    // Both engines were destroyed at the end of the block, and with the first one went the cache
    // that owned this copy.
    EXPECT_FALSE(held);
    EXPECT_TRUE(held.destroyed());
}

// One row of the table below. An empty field means that the fault lies with the file as a whole,
// not with a value in it.
struct BrokenAsset {
    const char* path;
    const char* field;
    const char* reason;  // the start of the reason
};

class BrokenAssetTest : public ResourcesTest, public ::testing::WithParamInterface<BrokenAsset> {};

TEST_P(BrokenAssetTest, ErrorNamesTheFileTheFieldAndTheReason) {
    const Resources::LoadResult<TestCraftDefine> result = resources.TryLoad<TestCraftDefine>(GetParam().path);
    EXPECT_FALSE(result.asset);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->file, FileOf(GetParam().path));
    EXPECT_EQ(result.error->field, GetParam().field);
    // Just the start is compared, so whatever detail follows, such as the parser's own wording,
    // may vary.
    EXPECT_THAT(result.error->reason, StartsWith(GetParam().reason));
}

// The name generator drops the first five characters, "Test/", because GoogleTest accepts only
// letters, digits and underscores in these names: "Test/CraftMissing" becomes CraftMissing.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, BrokenAssetTest,
    ::testing::Values(BrokenAsset{"Test/CraftMissing", "", "missing: there is no such file"},
                      BrokenAsset{"Test/CraftTruncated", "", "not valid JSON: at line 6"},
                      BrokenAsset{"Test/CraftWrongType", "colors[1].g", "expected a number, found a string"},
                      BrokenAsset{"Test/CraftMissingField", "speed", "missing"}),
    [](const ::testing::TestParamInfo<BrokenAsset>& info) { return std::string(info.param.path).substr(5); });

// Fixes the exact text of Message() for an error with a field. Without a field, the field part is
// left out, as the empty text file further down shows.
TEST_F(ResourcesTest, MessageReadsFileFieldReason) {
    const auto result = resources.TryLoad<TestCraftDefine>("Test/CraftWrongType");
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->Message(),
              FileOf("Test/CraftWrongType") + ": field colors[1].g: expected a number, found a string");
}

TEST_F(ResourcesTest, FailedLoadIsEmptyAndLoggedOnce) {
    // The capture must exist before the first load, since the one expected line is written there
    // and the second failure adds none.
    engine::LogCapture log;
    EXPECT_FALSE(resources.Load<TestCraftDefine>("Test/CraftWrongType"));
    EXPECT_FALSE(resources.Load<TestCraftDefine>("Test/CraftWrongType"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], HasSubstr("CraftWrongType.json: field colors[1].g"));
}

TEST_F(ResourcesTest, ResourcePathsCannotLeaveTheAssetsFolder) {
    engine::TemporaryFolder folder;
    std::filesystem::create_directory(folder.path() / "assets");
    // Secret.json lies one level above the root, so "../Secret" would find a real file if it were
    // followed. The temporary stream closes at the end of the statement, so the content is on disk
    // before the loads.
    std::ofstream(folder.path() / "Secret.json") << R"({"name": "leaked"})";
    resources.SetRoot(folder.path() / "assets");
    // An absolute path needs refusing as well as "..", because joining one to a
    // std::filesystem::path replaces the root altogether.
    for (const char* path : {"../Secret", "/etc/passwd", "Test//Craft", "Test/./Craft", "", "Test/Craft/",
                             "Test\\Craft", "Test/Cr aft", "Test/..", "Test/Craft\n"}) {
        const auto result = resources.TryLoad<TestCraftDefine>(path);
        ASSERT_TRUE(result.error) << path;
        // Checking the reason matters: a mere "missing" error would mean that the path had been
        // accepted and looked up on disk.
        EXPECT_THAT(result.error->reason, StartsWith("not a valid resource path")) << path;
    }
}

TEST_F(ResourcesTest, AbsurdlyDeepDocumentIsRefusedBeforeParsing) {
    engine::TemporaryFolder folder;
    // The brackets balance, so the syntax is valid and depth is the one thing left to refuse.
    std::ofstream(folder.path() / "Deep.json") << std::string(100'000, '[') << std::string(100'000, ']');
    resources.SetRoot(folder.path());
    const auto result = resources.TryLoad<TestCraftDefine>("Deep");
    ASSERT_TRUE(result.error);
    EXPECT_THAT(result.error->reason, HasSubstr("nested deeper"));
}

TEST_F(ResourcesTest, NumberBeyondADoubleIsInvalidJsonNamingTheFile) {
    // The parser reports this one as out_of_range rather than as a parse error.
    try {
        // 1e999 is far above the largest double, about 1.8e308. The second argument is the name
        // that the error must carry. An exception of the parser's own type would pass the catch
        // below and fail the test.
        Resources::ParseDocument(R"({"speed": 1e999})", "Craft.json");
        ADD_FAILURE() << "the document was accepted";
    } catch (const engine::AssetException& failure) {
        EXPECT_EQ(failure.error().file, "Craft.json");
        EXPECT_THAT(failure.error().reason, StartsWith("not valid JSON: number overflow"));
    }
}

TEST_F(ResourcesTest, CheckRequiredAssetsReturnsEveryError) {
    resources.Require<TestCraftDefine>("Test/Craft");
    resources.Require<TestCraftDefine>("Test/CraftWrongType");
    resources.Require<TestCraftDefine>("Test/CraftTruncated");
    resources.Require<TestCraftDefine>("Test/CraftWrongType");  // once is enough
    const std::vector<AssetError> errors = resources.CheckRequiredAssets();
    // Four calls name three different paths. One loads and two fail, and the errors follow the
    // order in which the paths were first required.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].file, FileOf("Test/CraftWrongType"));
    EXPECT_EQ(errors[1].file, FileOf("Test/CraftTruncated"));
    // Checked assets are cached: the game's first use loads nothing again.
    EXPECT_TRUE(resources.Load<TestCraftDefine>("Test/Craft"));
}

TEST_F(ResourcesTest, AllGoodRequiredAssetsGiveNoErrors) {
    resources.Require<TestCraftDefine>("Test/Craft");
    EXPECT_TRUE(resources.CheckRequiredAssets().empty());
}

TEST_F(ResourcesTest, ValidatorErrorsNameTheAssetsFileAndMayRequireMoreAssets) {
    // The validator receives the parsed catalogue. It leaves the file of its error empty, and the
    // expected message shows that Resources fills in the catalogue's own file.
    resources.Require<TestCatalogue>("Test/Catalogue", [this](const TestCatalogue& catalogue) {
        std::vector<AssetError> errors;
        // Paths required from inside the validator must still be checked by the same
        // CheckRequiredAssets call, whose result holds the errors of two of them.
        for (size_t i = 0; i < catalogue.crafts.size(); ++i)
            resources.Require<TestCraftDefine>(catalogue.crafts[i]);
        if (catalogue.crafts.size() > 2) errors.push_back({{}, "crafts", "at most 2 crafts"});
        return errors;
    });
    const std::vector<AssetError> errors = resources.CheckRequiredAssets();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].Message(), FileOf("Test/Catalogue") + ": field crafts: at most 2 crafts");
    EXPECT_EQ(errors[1].file, FileOf("Test/CraftWrongType"));
    EXPECT_EQ(errors[2].file, FileOf("Test/CraftMissing"));
    // The catalogue and the three crafts it adds make four paths. Three crafts exceed the limit of
    // two, which gives the first error; two crafts fail to load, which gives the others.
    EXPECT_EQ(resources.RequiredPaths().size(), 4u);
}

// A file that is not a plain file of sensible size: each would block, never end or eat memory if it
// were read as it stands.
struct HostileFile {
    const char* name;
    // Puts the case's file at the given path, whose parent folder already exists, or leaves the
    // path empty for the missing case.
    std::function<void(const std::filesystem::path& file)> make;
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HostileFile. Without it, a failure would print the struct's raw bytes.
void PrintTo(const HostileFile& file, std::ostream* out) {
    *out << file.name;
}

class HostileTextFileTest : public ResourcesTest, public testing::WithParamInterface<HostileFile> {};

TEST_P(HostileTextFileTest, IsRefusedNamingTheFileWithoutReadingIt) {
    engine::TemporaryFolder root{"zephra-hostile-text"};
    resources.SetRoot(root.path());
    // The folder comes first because neither mkfifo nor an output stream creates missing parents.
    std::filesystem::create_directories(root.path() / "Legal");
    GetParam().make(root.path() / "Legal/Text.txt");
    try {
        // Opening a FIFO for reading blocks until a writer appears, so a regression here can show
        // up as a hang instead of a failed check.
        resources.ReadTextFile("Legal/Text.txt", 1000);
        ADD_FAILURE() << "read";
    } catch (const engine::AssetException& failure) {
        EXPECT_EQ(failure.error().file, (root.path() / "Legal/Text.txt").string());
        EXPECT_THAT(failure.error().reason, HasSubstr(GetParam().reason));
    }
    // The same file must also surface through the required list, as one returned error and not as
    // an exception.
    resources.RequireText("Legal/Text.txt", 1000);
    ASSERT_EQ(resources.CheckRequiredAssets().size(), 1u);
    EXPECT_TRUE(resources.RequiredPaths().empty()) << "text files are not configuration assets";
}

// The body passes a cap of 1000 bytes, so 1001 letters are the smallest file that is too large.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileTextFileTest,
    testing::Values(HostileFile{"Fifo", [](const auto& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
                                "not a regular file"},
                    HostileFile{"LinkToDevZero",
                                [](const auto& file) { std::filesystem::create_symlink("/dev/zero", file); },
                                "not a regular file"},
                    HostileFile{"Folder", [](const auto& file) { std::filesystem::create_directory(file); },
                                "not a regular file"},
                    HostileFile{"OneByteOverTheCap",
                                [](const auto& file) { std::ofstream(file) << std::string(1001, 'a'); },
                                "too large"},
                    HostileFile{"Missing", [](const auto&) {}, "missing"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResourcesTest, TextFileAtTheCapIsReadWholeAndAnEmptyRequiredOneIsAnError) {
    engine::TemporaryFolder root{"zephra-text"};
    resources.SetRoot(root.path());
    std::ofstream(root.path() / "Full.txt") << std::string(1000, 'a');
    std::ofstream(root.path() / "Empty.txt").flush();
    // The cap is inclusive: 1000 bytes are read under a cap of 1000, while the suite above refuses
    // 1001.
    EXPECT_EQ(resources.ReadTextFile("Full.txt", 1000), std::string(1000, 'a'));
    resources.RequireText("Full.txt", 1000);
    // An empty file exists and is under the cap, yet counts as an error once it is required.
    resources.RequireText("Empty.txt", 1000);
    const std::vector<AssetError> errors = resources.CheckRequiredAssets();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Message(), (root.path() / "Empty.txt").string() + ": empty");
}

TEST_F(ResourcesTest, AssetsRootFollowsTheEnvironmentOverTheBuiltInFolder) {
    // Clears a value inherited from the shell, which would otherwise win over the argument.
    unsetenv("ZEPHRA_ASSETS_DIR");
    EXPECT_EQ(Resources::DefaultRoot("/src/assets"), "/src/assets");
    setenv("ZEPHRA_ASSETS_DIR", "/elsewhere/assets", 1);
    EXPECT_EQ(Resources::DefaultRoot("/src/assets"), "/elsewhere/assets");
    // The environment belongs to the whole process, so a value left here would change DefaultRoot
    // for tests that run later.
    unsetenv("ZEPHRA_ASSETS_DIR");
}

}  // namespace
