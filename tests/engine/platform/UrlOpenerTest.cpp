#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/platform/UrlOpener.h"

namespace {

using engine::UrlOpener;
using testing::ElementsAre;

// Counts what the opener would start; no process is started.
struct LaunchRecorder {
    std::vector<std::vector<std::string>> started;

    UrlOpener MakeOpener() {
        return UrlOpener([this](const std::vector<std::string>& argv) {
            started.push_back(argv);
            return true;
        });
    }
};

std::string WithNul(std::string_view before, std::string_view after) {
    return std::string(before) + '\0' + std::string(after);
}

class AllowedUrlTest : public testing::TestWithParam<std::string> {};

// Plain web addresses start exactly one browser, with the address as one literal argument. The
// scheme and host compare without case (RFC 3986), so "HTTPS://Example.COM" is the same address.
// Characters that mean something to a shell but are legal in an address (; & $ ( ) ' and
// percent escapes) pass: no shell ever reads the argument.
TEST_P(AllowedUrlTest, StartsOneBrowserWithTheAddressAsOneArgument) {
    const std::string& url = GetParam();
    EXPECT_TRUE(UrlOpener::IsAllowedUrl(url));
    engine::Log::SetConsoleEnabled(false);
    LaunchRecorder recorder;
    UrlOpener opener = recorder.MakeOpener();
    EXPECT_TRUE(opener.Open(url));
    ASSERT_EQ(recorder.started.size(), 1u);
    EXPECT_THAT(recorder.started[0], ElementsAre("xdg-open", url));
}

INSTANTIATE_TEST_SUITE_P(PlainWebAddresses, AllowedUrlTest,
                         testing::Values("https://example.com", "http://example.com/",
                                         "HTTPS://Example.COM/path?q=1&r=a%20b#top",
                                         "https://sub.example.co.uk:8443/a/b", "http://[2001:db8::1]:8080/",
                                         "http://127.0.0.1/x", "https://example.com/~user/file-name_1.html",
                                         "https://tollvane.example.com/zephra/inquiry",
                                         "https://example.com/form?a=1;b=$(id)&c=it's",
                                         "https://example.com/%00%0d%0a%25", "https://xn--exmple-cua.com/"));

class RefusedUrlTest : public testing::TestWithParam<std::string> {};

TEST_P(RefusedUrlTest, IsRefusedAndStartsNoProcess) {
    const std::string& url = GetParam();
    EXPECT_FALSE(UrlOpener::IsAllowedUrl(url));
    engine::Log::SetConsoleEnabled(false);
    LaunchRecorder recorder;
    UrlOpener opener = recorder.MakeOpener();
    EXPECT_FALSE(opener.Open(url));
    EXPECT_TRUE(recorder.started.empty());
}

INSTANTIATE_TEST_SUITE_P(
    OtherSchemes, RefusedUrlTest,
    testing::Values("javascript:alert(1)", "JavaScript:alert(document.cookie)",
                    "jAvAsCrIpT://example.com/%0aalert(1)", "vbscript:msgbox(1)", "file:///etc/passwd",
                    "FILE:///home/user/.ssh/id_rsa", "file://localhost/etc/shadow",
                    "data:text/html,<script>alert(1)</script>",
                    "data:text/html;base64,PHNjcmlwdD4=", "ftp://example.com", "ftp://example.com/file",
                    "ftps://example.com/", "intent://open/#Intent;scheme=app;package=com.example.app;end",
                    "mailto:someone@example.com", "tel:+15551234567", "sms:+15551234567", "ssh://example.com",
                    "smb://example.com/share", "about:blank", "view-source:https://example.com",
                    "httpx://example.com", "https+x://example.com", "http:example.com", "https:example.com",
                    "https:/example.com", "//example.com", "example.com", "www.example.com/path"));

INSTANTIATE_TEST_SUITE_P(SpacesAroundTheAddress, RefusedUrlTest,
                         testing::Values(" https://example.com", "\thttps://example.com",
                                         "https://example.com ", "https://example.com\t",
                                         "\nhttps://example.com", " JavaScript:alert(1)",
                                         "\v\fhttps://example.com", "https ://example.com",
                                         "https:// example.com", "https://exa mple.com",
                                         "https://example.com/a b"));

INSTANTIATE_TEST_SUITE_P(UserInfo, RefusedUrlTest,
                         testing::Values("https://good.com@evil.com", "https://user:pass@example.com/",
                                         "https://user@example.com", "http://evil.com@example.com",
                                         "https://good.com:443@evil.com/", "https://@example.com",
                                         "https://good.com%40evil.com", "https://example.com%2F@evil.com",
                                         "https://good.com\\@evil.com", "https://good.com\\.evil.com"));

INSTANTIATE_TEST_SUITE_P(ShellMetacharacters, RefusedUrlTest,
                         testing::Values("https://example.com;id", "https://example.com;rm -rf ~",
                                         "https://example.com|id", "https://example.com&id",
                                         "https://$(id).example.com", "https://example.com/`id`",
                                         "https://example.com/$(id)>/tmp/out",
                                         "https://example.com/</etc/passwd", "https://example.com/a|b",
                                         "https://exa;mple.com", "https://example.com:80;id",
                                         "https://example.com/{a,b}", "https://example.com/^"));

INSTANTIATE_TEST_SUITE_P(
    ControlCharacters, RefusedUrlTest,
    testing::Values("https://example.com/\n", "https://example.com/\r", "https://example.com\r\nX: y",
                    "https://example.com/\r\nSet-Cookie: a=b", "https://example.com\x7f",
                    "https://example.com/\x1b[31m", "https://example.com/\b",
                    WithNul("https://example.com", ".evil.com"), WithNul("https://example.com/", ""),
                    WithNul("", "https://example.com"), WithNul("https://example.com/", "x")));

INSTANTIATE_TEST_SUITE_P(BackslashesAndQuotes, RefusedUrlTest,
                         testing::Values("https:\\\\example.com", "https://example.com\\path",
                                         "https://example.com\\@evil.com", "https://example.com/\"onload",
                                         "https://\"example.com\"", "https://'example.com'",
                                         "\"https://example.com\""));

INSTANTIATE_TEST_SUITE_P(PercentEscapes, RefusedUrlTest,
                         testing::Values("https://example.com/%", "https://example.com/%4",
                                         "https://example.com/%zz", "https://example.com/%g0",
                                         "https://example%2ecom", "https://%65xample.com",
                                         "https%3A%2F%2Fexample.com", "https://example.com:%38%30/"));

INSTANTIATE_TEST_SUITE_P(
    EmptyLongAndMalformed, RefusedUrlTest,
    testing::Values("", "https://", "http://", "https:", "https:///", "https:///path", "http://?", "http://#",
                    std::string("https://example.com/") + std::string(3000, 'a'),
                    "https://" + std::string(254, 'a'), "https://" + std::string(64, 'a') + ".com",
                    "https://-bad.com", "https://bad-.com", "https://bad..com", "https://.example.com",
                    "https://exa_mple.com", "https://example.com:0", "https://example.com:65536",
                    "https://example.com:99999", "https://example.com:-1", "https://example.com:8a",
                    "https://example.com:", "https://[::1", "https://[]/", "https://[::1]x",
                    "https://[::g]/"));

INSTANTIATE_TEST_SUITE_P(NonAscii, RefusedUrlTest,
                         testing::Values("https://ex\xc3\xa4mple.com", "https://ex\xd0\xb0mple.com",
                                         "https://example.com/\xe2\x80\xae",
                                         "https://example.com\xef\xbc\x8f"
                                         "evil.com",
                                         "https://example.com/\xff", "https://example.com/caf\xc3\xa9"));

INSTANTIATE_TEST_SUITE_P(OptionInjection, RefusedUrlTest,
                         testing::Values("--help", "-e", "--version https://example.com",
                                         "-https://example.com", "https://-e", "https://--help", "--", "-"));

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
