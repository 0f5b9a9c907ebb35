// A store file with one byte flipped or cut short at a seeded place, many times over: the store never
// crashes; it either reads a file that passes the integrity check or moves the file aside and starts
// on defaults, and either way the next Save is kept.
//
// ZEPHRA_STORE_FLIPS sets the number of damaged files (the reliability script runs 10,000).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/core/Log.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/kit/StoreFile.h"

namespace {

using engine::PreferenceStore;
namespace fs = std::filesystem;

constexpr int kFlipsInCi = 400;
constexpr uint64_t kSeed = 0xf11b5;

int FlipsWanted() {
    const char* wanted = std::getenv("ZEPHRA_STORE_FLIPS");
    return wanted != nullptr && std::atoi(wanted) > 0 ? std::atoi(wanted) : kFlipsInCi;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// A store as the game leaves it: every key of the saved settings and some longer texts, so the
// file has several pages (leaf, interior and overflow).
std::string GoodStoreBytes(const fs::path& folder) {
    {
        PreferenceStore store(folder);
        store.SetString("LatestTermsDate", "-8584843636854775808");
        for (const char* key : {"AgreementTermsNo", "Language", "Country", "BirthdayYear", "BirthdayMonth",
                                "BirthdayDay", "USState", "AdvertisingStatus", "IsSound", "IsVibration",
                                "IsCreateUserId", "IsTutorialComp", "StageNo"})
            store.SetInt(key, 7);
        store.SetString("AdId", "3f2a9c1e5b7d4068a1c2e3f405162738");
        for (int i = 0; i < 40; ++i) store.SetString("Note" + std::to_string(i), std::string(150, 'n'));
        store.SetString("Long", std::string(6000, 'L'));
        EXPECT_TRUE(store.Save());
    }
    // One file, no write-ahead log: the store checkpoints it when it closes.
    EXPECT_FALSE(fs::exists(folder / "preferences.sqlite3-wal") &&
                 fs::file_size(folder / "preferences.sqlite3-wal") > 0);
    return ReadAll(folder / "preferences.sqlite3");
}

size_t DamagedCopies(const fs::path& folder) {
    size_t copies = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        copies += entry.path().filename().string().find(".damaged-") != std::string::npos;
    return copies;
}

TEST(PreferenceStoreByteFlips, ADamagedFileIsReadSoundOrMovedAsideNeverACrash) {
    engine::Log::SetConsoleEnabled(false);
    engine::TemporaryFolder source{"zephra-flip-source"};
    const std::string good = GoodStoreBytes(source.path());
    ASSERT_GT(good.size(), 8000u);

    std::mt19937_64 random(kSeed);
    const int wanted = FlipsWanted();
    int movedAside = 0;
    int readAsIs = 0;
    for (int attempt = 0; attempt < wanted; ++attempt) {
        std::string bytes = good;
        const bool truncate = random() % 5 == 0;
        const size_t at = static_cast<size_t>(random() % bytes.size());
        if (truncate) {
            bytes.resize(at);
        } else {
            bytes[at] = static_cast<char>(bytes[at] ^ static_cast<char>(1 + random() % 255));
        }
        SCOPED_TRACE((truncate ? "cut at " : "flip at ") + std::to_string(at) + ", attempt " +
                     std::to_string(attempt));
        engine::TemporaryFolder folder{"zephra-flip"};
        const fs::path file = folder.path() / "preferences.sqlite3";
        std::ofstream(file, std::ios::binary) << bytes;

        bool moved = false;
        {
            PreferenceStore store(folder.path());
            moved = DamagedCopies(folder.path()) == 1;
            ASSERT_TRUE(store.persistent());
            if (moved) {
                EXPECT_FALSE(store.HasKey("StageNo"));
            } else {
                const testprefs::StoreFile read = testprefs::StoreFile::Read(file);
                ASSERT_TRUE(read.sound())
                    << "a file the store kept fails the integrity check: " << read.integrity;
            }
            store.SetInt("StageNo", 99);
            ASSERT_TRUE(store.Save());
        }
        EXPECT_EQ(PreferenceStore(folder.path()).GetInt("StageNo", -1), 99);
        ++(moved ? movedAside : readAsIs);
    }
    std::printf("store byte flips: %d damaged files, %d moved aside, %d read as sound files, no crash\n",
                wanted, movedAside, readAsIs);
}

}  // namespace
