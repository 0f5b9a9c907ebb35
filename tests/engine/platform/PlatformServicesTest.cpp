/*
 * Checks two small services that an Engine hands out by type: the installer's name and the
 * clipboard. Both work without any setup, with an empty name and a text kept in memory, and both
 * can be replaced from outside, by Provide or by SetBackend.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/InstallerName.h"

namespace {

class InstallerNameTest : public ::testing::Test {
protected:
    // The variable belongs to the process and would otherwise reach later tests.
    ~InstallerNameTest() override { unsetenv("ZEPHRA_INSTALLER"); }
};

TEST_F(InstallerNameTest, OptionThenEnvironmentThenEmpty) {
    unsetenv("ZEPHRA_INSTALLER");
    EXPECT_EQ(engine::InstallerName::Resolve(std::nullopt), "");
    setenv("ZEPHRA_INSTALLER", "com.example.devtool", 1);
    EXPECT_EQ(engine::InstallerName::Resolve(std::nullopt), "com.example.devtool");
    EXPECT_EQ(engine::InstallerName::Resolve(std::string("store")), "store");
    // An option that is present but empty still beats the variable, which is set at this point.
    EXPECT_EQ(engine::InstallerName::Resolve(std::string()), "");  // given empty on purpose
}

TEST_F(InstallerNameTest, EngineWithoutOneHasTheEmptyName) {
    engine::Engine engine;
    EXPECT_EQ(engine.Get<engine::InstallerName>().value(), "");
    engine::Engine other;
    other.Provide(std::make_unique<engine::InstallerName>("store"));
    EXPECT_EQ(other.Get<engine::InstallerName>().value(), "store");
}

class RecordingBackend : public engine::ClipboardBackend {
public:
    // Writes into the caller's list, so the test can read it after giving the backend away.
    explicit RecordingBackend(std::vector<std::string>& sets) : m_sets(sets) {}
    void SetText(std::string_view text) override { m_sets.emplace_back(text); }
    std::string GetText() const override { return m_sets.empty() ? std::string() : m_sets.back(); }

private:
    std::vector<std::string>& m_sets;
};

TEST(ClipboardTest, KeepsTextInMemoryUntilABackendReplacesIt) {
    engine::Engine engine;
    engine::Clipboard& clipboard = engine.Get<engine::Clipboard>();
    EXPECT_EQ(clipboard.GetText(), "");
    clipboard.SetText("device-id-1");
    EXPECT_EQ(clipboard.GetText(), "device-id-1");

    std::vector<std::string> sets;
    clipboard.SetBackend(std::make_unique<RecordingBackend>(sets));
    clipboard.SetBackend(nullptr);  // ignored
    clipboard.SetText("device-id-2");
    // The list holds the second text alone: the earlier one was not passed on, and the null
    // backend did not displace the recorder.
    EXPECT_EQ(sets, std::vector<std::string>{"device-id-2"});
    EXPECT_EQ(clipboard.GetText(), "device-id-2");
}

}  // namespace
