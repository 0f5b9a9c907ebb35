// The launcher's --audio-out: the whole mix of a run in a WAV file, in step with its frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/TemporaryFolder.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/scenarios/LauncherProcess.h"

namespace {

using launchertest::RunLauncher;

struct Wav {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    uint32_t riffSize = 0;
    std::vector<int16_t> samples;  // interleaved, as the data chunk's size says
    size_t fileSize = 0;
};

// Reads size bytes as a little-endian number, starting from the last byte so that each step shifts
// the higher ones up: 80 BB 00 00 gives 0xBB80, which is 48000. The caller must make sure that at
// + size stays within bytes.
uint32_t Le(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// Accepts just the plain layout with a 44-byte header and the data chunk directly after the format
// chunk. Anything else, a missing file included, comes back with zero fields and no samples, so
// the callers' checks on format or sample count fail.
Wav ReadWav(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    Wav wav;
    wav.fileSize = bytes.size();
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0 ||
        bytes.compare(36, 4, "data") != 0)
        return wav;
    wav.riffSize = Le(bytes, 4, 4);
    wav.format = static_cast<uint16_t>(Le(bytes, 20, 2));
    wav.channels = static_cast<uint16_t>(Le(bytes, 22, 2));
    wav.rate = Le(bytes, 24, 4);
    wav.bits = static_cast<uint16_t>(Le(bytes, 34, 2));
    // The size check above keeps this subtraction from wrapping. Taking the smaller size keeps the
    // copy inside the bytes read when the header promises more than the file holds.
    const uint32_t dataSize = std::min<uint32_t>(Le(bytes, 40, 4), static_cast<uint32_t>(bytes.size() - 44));
    wav.samples.resize(dataSize / 2);
    std::memcpy(wav.samples.data(), bytes.data() + 44, wav.samples.size() * 2);
    return wav;
}

// Widening to int first lets -32768 give 32768, which int16_t cannot hold. An empty file also
// peaks at 0, so a test for silence has to check the sample count as well.
int Peak(const Wav& wav) {
    int peak = 0;
    for (int16_t sample : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

TEST(AudioOut, AHeadlessRunWritesEveryFrameOfItsGameTimeAsA48kHzStereoWav) {
    engine::TemporaryFolder folder("zephra-audio-out");
    const auto out = folder.path() / "run.wav";
    const launchertest::LauncherRun run = RunLauncher(
        {"--headless", "--frames", "600", "--data-dir", folder.path().string(), "--audio-out", out.string()});
    ASSERT_TRUE(run.exited && run.status == 0) << run.output;
    const Wav wav = ReadWav(out);
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 48000u);
    EXPECT_EQ(wav.bits, 16);
    // The RIFF size leaves out the first 8 bytes, its own tag and size field.
    EXPECT_EQ(wav.riffSize + 8, wav.fileSize);
    // Ten seconds at 48000 frames a second with two channels make 960000 values.
    EXPECT_EQ(wav.samples.size(), 2u * 48000u * 10u) << "600 frames of 1/60 s";
    // The splash is quiet; the title's music starts within these ten seconds.
    EXPECT_GT(Peak(wav), 1000);
}

TEST(AudioOut, WithTheSwitchStoredOffTheFileIsSilent) {
    engine::TemporaryFolder folder("zephra-audio-out");
    {
        // The store is saved and destroyed before the launcher process opens the same folder.
        engine::PreferenceStore store(folder.path());
        store.SetInt("IsSound", 0);
        store.Save();
    }
    const auto out = folder.path() / "run.wav";
    const launchertest::LauncherRun run = RunLauncher(
        {"--headless", "--frames", "600", "--data-dir", folder.path().string(), "--audio-out", out.string()});
    ASSERT_TRUE(run.exited && run.status == 0) << run.output;
    const Wav wav = ReadWav(out);
    // A silent run still writes its full length; without this check an unreadable file would pass
    // as silent.
    EXPECT_EQ(wav.samples.size(), 2u * 48000u * 10u);
    EXPECT_EQ(Peak(wav), 0);
}

TEST(AudioOut, AFileThatCannotBeWrittenStopsTheLaunchWithItsName) {
    engine::TemporaryFolder folder("zephra-audio-out");
    // The parent folder is never created, so the file cannot be opened.
    const auto out = folder.path() / "no-such-folder" / "run.wav";
    const launchertest::LauncherRun run = RunLauncher(
        {"--headless", "--frames", "10", "--data-dir", folder.path().string(), "--audio-out", out.string()});
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find(out.string()), std::string::npos) << run.output;
}

TEST(AudioOut, AHeadlessRunWithoutItOpensNoSound) {
    engine::TemporaryFolder folder("zephra-audio-out");
    // A backend list that cannot open anything: a run that tried a device would log its one line.
    const launchertest::LauncherRun run =
        RunLauncher({"--headless", "--frames", "30", "--data-dir", folder.path().string()},
                    {"ALSOFT_DRIVERS=no-such-backend"});
    // A clean exit is required first, since a run that died early would also lack the sound line.
    ASSERT_TRUE(run.exited && run.status == 0) << run.output;
    EXPECT_EQ(run.output.find("sound:"), std::string::npos) << run.output;
}

}  // namespace
