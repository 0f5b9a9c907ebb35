// Every configuration asset and stage layout the game requires, damaged in turn in a copied assets
// folder: the launcher names the file (and the field where there is one) and exits before the game
// starts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/resources/Resources.h"
#include "launcher/Startup.h"
#include "tests/scenarios/LauncherProcess.h"

namespace {

using testing::HasSubstr;
using testing::Not;
namespace fs = std::filesystem;

const fs::path kAssets = fs::path(ZEPHRA_SOURCE_DIR) / "assets";

// The files of the required assets, as the game registers and checks them.
std::vector<fs::path> RequiredFiles() {
    std::vector<fs::path> files;
    {
        engine::Engine engine;
        engine::Resources& resources = engine.Get<engine::Resources>();
        resources.SetRoot(kAssets);
        content::RegisterAll(engine);
        // Checking the catalogue requires the stage layouts it names.
        EXPECT_TRUE(resources.CheckRequiredAssets().empty());
        for (const std::string& path : resources.RequiredPaths())
            files.push_back(fs::relative(resources.FileName(path), kAssets));
    }
    return files;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// One leaf of the document (at a fraction of the leaves, in key order) changed to a value of
// another type; returns the name of the field it belongs to.
std::string ChangeLeafType(std::string& text, double where) {
    nlohmann::json document = nlohmann::json::parse(text);
    std::vector<std::string> leaves;  // flattening shows empty lists as null leaves: not values
    const nlohmann::json flat = document.flatten();
    for (const auto& [pointer, value] : flat.items()) {
        if (!value.is_null()) leaves.push_back(pointer);
    }
    const std::string& chosen = leaves[static_cast<size_t>(where * static_cast<double>(leaves.size() - 1))];
    nlohmann::json& leaf = document[nlohmann::json::json_pointer(chosen)];
    leaf = leaf.is_string() ? nlohmann::json(12345) : nlohmann::json("not the expected type");
    text = document.dump(2);
    std::string pointer = chosen;
    std::string field;
    for (size_t slash = pointer.rfind('/'); slash != std::string::npos; slash = pointer.rfind('/')) {
        field = pointer.substr(slash + 1);
        pointer.resize(slash);
        if (!field.empty() && !std::isdigit(static_cast<unsigned char>(field[0]))) break;
    }
    return field;
}

struct Damage {
    const char* name;
    // Rewrites the file's text; returns the field the error must name, or "" for the whole file.
    std::function<std::string(std::string& text)> apply;
};

const std::vector<Damage> kDamages = {
    {"Empty", [](std::string& text) { return text.clear(), std::string(); }},
    {"Truncated", [](std::string& text) { return text.resize(text.size() / 2), std::string(); }},
    {"Binary",
     [](std::string& text) {
         std::mt19937 random(static_cast<unsigned>(text.size()));
         text.assign(512, '\0');
         for (char& c : text) c = static_cast<char>(random() & 0xff);
         return std::string();
     }},
    {"WrongTopType", [](std::string& text) { return text = "[1, 2, 3]", std::string(); }},
    {"FirstFieldWrongType", [](std::string& text) { return ChangeLeafType(text, 0.0); }},
    {"MiddleFieldWrongType", [](std::string& text) { return ChangeLeafType(text, 0.5); }},
    {"LastFieldWrongType", [](std::string& text) { return ChangeLeafType(text, 1.0); }},
};

TEST(DamagedAssets, EveryRequiredFileDamagedInEveryWayStopsTheLauncherNamingFileAndField) {
    const std::vector<fs::path> files = RequiredFiles();
    // Four configuration assets, the country and glossary tables and at least one stage layout.
    ASSERT_GE(files.size(), 7u) << testing::PrintToString(files);
    int runs = 0;
    for (const fs::path& relative : files) {
        for (const Damage& damage : kDamages) {
            SCOPED_TRACE(relative.string() + " " + damage.name);
            engine::TemporaryFolder copy{"zephra-damaged-assets"};
            fs::copy(kAssets, copy.path(), fs::copy_options::recursive);
            const fs::path file = copy.path() / relative;
            std::string text = ReadAll(file);
            const std::string field = damage.apply(text);
            std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

            const launchertest::LauncherRun run = launchertest::RunLauncher(
                {"--headless", "--frames", "5"}, {"ZEPHRA_ASSETS_DIR=" + copy.path().string()});
            ++runs;
            EXPECT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.output;
            EXPECT_EQ(run.status, launcher::kExitBrokenAssets) << run.output;
            EXPECT_THAT(run.output, HasSubstr(file.string()));
            if (!field.empty()) {
                EXPECT_THAT(run.output, HasSubstr(field)) << run.output;
            }
            EXPECT_THAT(run.output, Not(HasSubstr("headless run finished")));
        }
    }
    std::printf("damaged assets: %d files, %d damaged copies, each refused before the game started\n",
                static_cast<int>(files.size()), runs);
}

// A legal text that would hang the game at the tap that opens it (a FIFO), never end (a link to
// /dev/zero) or take gigabytes (200 MB, sparse): refused at launch, naming the file.
TEST(DamagedAssets, HostileLegalTextStopsTheLauncherNamingTheFile) {
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> damages = {
        {"Fifo", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"LinkToDevZero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
        {"Huge",
         [](const fs::path& file) { std::ofstream(file).flush(), fs::resize_file(file, 200u << 20); }},
        {"Empty", [](const fs::path& file) { std::ofstream(file).flush(); }},
    };
    for (const char* legal : {"Legal/TermsOfUse.txt", "Legal/CaliforniaAddendum.txt", "Legal/Licenses.txt"}) {
        for (const auto& [name, damage] : damages) {
            SCOPED_TRACE(std::string(legal) + " " + name);
            engine::TemporaryFolder copy{"zephra-damaged-legal"};
            fs::copy(kAssets, copy.path(), fs::copy_options::recursive);
            const fs::path file = copy.path() / legal;
            fs::remove(file);
            damage(file);
            const launchertest::LauncherRun run = launchertest::RunLauncher(
                {"--headless", "--frames", "5"}, {"ZEPHRA_ASSETS_DIR=" + copy.path().string()});
            EXPECT_EQ(run.status, launcher::kExitBrokenAssets) << run.output;
            EXPECT_THAT(run.output, HasSubstr(file.string()));
        }
    }
}

}  // namespace
