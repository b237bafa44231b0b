/*
 * Checks how the hardware identifier becomes a readable model name, what the information for
 * automation holds, and how system versions are compared. The identifier comes from SystemInfo and
 * is looked up in a table; the information dictionary carries the resulting name together with the
 * device's own name and system. The device and the configured identifier are shared by the whole
 * process, so the fixture restores the system version and resets the identifier after each test.
 */
#include "SystemInfo.h"
#include "UIDevice+Utility.h"

#include <gtest/gtest.h>

namespace {

class UIDeviceUtility : public testing::Test {
protected:
    void SetUp() override
    {
        m_version = device()->systemVersion();
    }
    void TearDown() override
    {
        device()->setSystemVersion(m_version);
        // Without this the iPad identifier set by one test would reach the tests that expect the
        // default iPhone6,1.
        SystemInfo::setHardwareMachine("");
    }
    static UIDevice* device() { return UIDevice::currentDevice(); }

private:
    std::string m_version;
};

}

TEST_F(UIDeviceUtility, TableHoldsEveryPair)
{
    auto mappings = deviceMappings();
    ASSERT_TRUE(mappings);
    EXPECT_EQ(mappings->count(), 59u);
    EXPECT_EQ(objc_cast<NSString>(mappings->objectForKey("iPad5,1"))->UTF8String(), "iPad mini 4 (WiFi)");
    EXPECT_EQ(objc_cast<NSString>(mappings->objectForKey("iPhone5,4"))->UTF8String(), "iPhone 5c (UK+Europe+Asia+China)");
    EXPECT_TRUE(objc_cast<NSMutableDictionary>(mappings.get()));
}

TEST_F(UIDeviceUtility, ModelNames)
{
    struct Case {
        const char* identifier;
        const char* name;
    };
    // The name iPhone10,1 has no entry in the table, so the identifier itself comes back.
    for (const Case& c : { Case { "iPhone7,2", "iPhone 6" }, Case { "x86_64", "Simulator" }, Case { "i386", "Simulator" },
             Case { "iPod7,1", "iPod Touch (6 Gen)" }, Case { "iPad6,8", "iPad Pro 12.9-Inch" }, Case { "iPhone10,1", "iPhone10,1" }, Case { "", "" } })
        EXPECT_EQ(platformStringFromPlatform(device(), NSString::create(c.identifier).get())->UTF8String(), c.name) << c.identifier;
}

TEST_F(UIDeviceUtility, PlatformIsTheConfiguredHardwareIdentifier)
{
    EXPECT_EQ(platform(device())->UTF8String(), "iPhone6,1");
    SystemInfo::setHardwareMachine("iPad4,1");
    EXPECT_EQ(platform(device())->UTF8String(), "iPad4,1");
    auto info = platformInfoForAutomation(device());
    // The "platform" entry holds the model name, while platform() gives the bare identifier
    // iPad4,1.
    EXPECT_EQ(objc_cast<NSString>(info->objectForKey("platform"))->UTF8String(), "iPad Air (WiFi)");
}

TEST_F(UIDeviceUtility, PlatformInfoHasExactlySixKeys)
{
    device()->setSystemVersion("9.3.1");
    auto info = platformInfoForAutomation(device());
    ASSERT_EQ(info->count(), 6u);
    EXPECT_EQ(objc_cast<NSString>(info->objectForKey("platformKey"))->UTF8String(), "ios");
    EXPECT_EQ(objc_cast<NSString>(info->objectForKey("name"))->UTF8String(), device()->name());
    EXPECT_EQ(objc_cast<NSString>(info->objectForKey("platform"))->UTF8String(), "iPhone 5s (GSM+CDMA)");
    EXPECT_EQ(objc_cast<NSString>(info->objectForKey("system"))->UTF8String(), device()->systemName());
    EXPECT_EQ(objc_cast<NSString>(info->objectForKey("systemVersion"))->UTF8String(), "9.3.1");
    auto* browser = objc_cast<NSDictionary>(info->objectForKey("browser"));
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->count(), 2u);
    EXPECT_EQ(objc_cast<NSString>(browser->objectForKey("name"))->UTF8String(), "Safari");
    EXPECT_EQ(objc_cast<NSString>(browser->objectForKey("version"))->UTF8String(), "");
    // The first dictionary is still held, so differing pointers prove that the second call built a
    // new one.
    EXPECT_NE(info.get(), platformInfoForAutomation(device()).get());
}

TEST_F(UIDeviceUtility, VersionComparisonsAreNumeric)
{
    device()->setSystemVersion("10.3");
    struct Case {
        const char* version;
        bool atLeast;
        bool lessThan;
    };
    // Components are compared as numbers from the left. Compared as text, 9.10 would come after
    // 10.3 and 10.10 before it. The extra component makes 10.3.1 the higher version.
    for (const Case& c : { Case { "7.0", true, false }, Case { "10.3", true, false }, Case { "10.3.1", false, true },
             Case { "11.0", false, true }, Case { "9.10", true, false }, Case { "10.10", false, true } }) {
        EXPECT_EQ(systemVersionIsGreaterThanOrEqualTo(device(), c.version), c.atLeast) << c.version;
        EXPECT_EQ(systemVersionIsLessThan(device(), c.version), c.lessThan) << c.version;
    }
}
