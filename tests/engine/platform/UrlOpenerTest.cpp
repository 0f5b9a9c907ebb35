#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/platform/UrlOpener.h"

namespace {

using engine::UrlOpener;
using testing::ElementsAre;

TEST(UrlOpenerTest, PlainWebAddressesPass) {
    for (const char* url :
         {"https://example.com", "http://example.com/", "HTTPS://Example.COM/path?q=1&r=a%20b#top",
          "https://sub.example.co.uk:8443/a/b", "http://[2001:db8::1]:8080/", "http://127.0.0.1/x",
          "https://example.com/~user/file-name_1.html"}) {
        EXPECT_TRUE(UrlOpener::IsAllowedUrl(url)) << url;
    }
}

TEST(UrlOpenerTest, EverythingElseIsRefused) {
    const std::string withNul = std::string("https://example.com/") + '\0' + "x";
    for (const std::string& url :
         std::vector<std::string>{"",
                                  "file:///etc/passwd",
                                  "javascript:alert(1)",
                                  "ftp://example.com",
                                  "mailto:a@example.com",
                                  "https:example.com",
                                  "https://",
                                  "https:///path",
                                  "https://example.com/a b",
                                  "https://example.com/\n",
                                  "https://example.com\r\nX: y",
                                  withNul,
                                  "https://user@example.com",
                                  "http://evil.com@example.com",
                                  "https://user:pass@example.com/",
                                  "https://exa mple.com",
                                  "https://-bad.com",
                                  "https://bad..com",
                                  "https://example.com:0",
                                  "https://example.com:99999",
                                  "https://example.com:8a",
                                  "https://[::1",
                                  "https://example.com/%zz",
                                  "https://example.com/%4",
                                  "https://example.com\\@evil.com",
                                  "https://example.com/\"onload",
                                  "https://ex\xc3\xa4mple.com",
                                  "-https://example.com",
                                  std::string("https://example.com/") + std::string(3000, 'a')}) {
        EXPECT_FALSE(UrlOpener::IsAllowedUrl(url)) << url;
    }
}

TEST(UrlOpenerTest, OpenHandsTheAddressToXdgOpenAsOneArgument) {
    std::vector<std::vector<std::string>> started;
    UrlOpener opener([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    });
    EXPECT_TRUE(opener.Open("https://example.com/form?a=1;b=$(id)"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_THAT(started[0], ElementsAre("xdg-open", "https://example.com/form?a=1;b=$(id)"));
}

TEST(UrlOpenerTest, RefusedAddressStartsNothingAndIsNotEchoedIntoTheLog) {
    engine::Log::SetConsoleEnabled(false);
    int starts = 0;
    UrlOpener opener([&](const std::vector<std::string>&) { return ++starts > 0; });
    engine::LogCapture log;
    EXPECT_FALSE(opener.Open("file:///etc/passwd\nforged line"));
    EXPECT_EQ(starts, 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.Count("passwd"), 0u);
}

TEST(UrlOpenerTest, LauncherThatCannotStartIsReported) {
    engine::Log::SetConsoleEnabled(false);
    UrlOpener opener([](const std::vector<std::string>&) { return false; });
    engine::LogCapture log;
    EXPECT_FALSE(opener.Open("https://example.com"));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(UrlOpenerTest, SpawnPassesArgumentsLiterallyWithoutAShell) {
    engine::TemporaryFolder folder;
    const std::filesystem::path literal = folder.path() / "$(echo expanded);x";
    ASSERT_TRUE(UrlOpener::SpawnDetached({"touch", literal.string()}));
    // touch creates the file whose name it was given; a shell would have made "expanded" instead.
    for (int i = 0; i < 1000 && !std::filesystem::exists(literal); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(std::filesystem::exists(literal));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "expanded"));
    EXPECT_FALSE(UrlOpener::SpawnDetached({"zephra-no-such-program"}));
    EXPECT_FALSE(UrlOpener::SpawnDetached({}));
}

}  // namespace
