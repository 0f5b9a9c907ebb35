/*
 * Checks that the inquiry address comes from the configuration and that a bad one is caught by the
 * launch check. Each case writes a definition file, registers the framework's required assets and
 * joins the resulting errors into one text, which is empty when all is well.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/FrameworkContent.h"
#include "engine/resources/Resources.h"
#include "framework/TollvaneDefine.h"
#include "tests/framework/regulation/RegulationTestSupport.h"

namespace {

using testing::HasSubstr;

class InquiryAddressTest : public frameworktest::FrameworkFixture {
protected:
    std::string LaunchCheckMessages() {
        content::RegisterFramework(engine());
        std::string messages;
        for (const engine::AssetError& error : resources().CheckRequiredAssets())
            messages += error.Message() + "\n";
        return messages;
    }
};

TEST_F(InquiryAddressTest, IsReadFromTheConfiguration) {
    WriteDefine(regulationtest::DefineWithInquiry());
    EXPECT_EQ(define().inquiryUrl(), regulationtest::kInquiryUrl);
    EXPECT_EQ(LaunchCheckMessages(), "");
}

TEST_F(InquiryAddressTest, AnAddressThatIsNotHttpOrNoneFailsTheLaunchCheck) {
    for (const char* bad : {"mailto:help@example.com", "file:///etc/passwd", "https://exa mple.com", ""}) {
        // Clears what was loaded for the previous address; the next check must judge the file
        // about to be written.
        resources().Reset();
        WriteDefine(regulationtest::DefineWithInquiry(bad));
        EXPECT_THAT(LaunchCheckMessages(), HasSubstr("field inquiryUrl")) << bad;
    }
    resources().Reset();
    // A missing key must fail with the same field name as an empty value, not pass as a default.
    nlohmann::json without = frameworktest::TestDefineJson();
    without.erase("inquiryUrl");
    WriteDefine(without);
    EXPECT_THAT(LaunchCheckMessages(), HasSubstr("field inquiryUrl"));
}

}  // namespace
