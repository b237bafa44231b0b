/*
 * Runs one table of info values through the plugin's port parser and checks two results for each
 * row: the port returned and whether the fallback warning was logged. Numbers and numeric text
 * share one accepted range, 5000 to 65535 with both ends included.
 */
#include "BrevantPlugin.h"

#include "NSArray.h"
#include "NSLog.h"
#include "NSValue.h"

#include <gtest/gtest.h>

namespace {

// The port for each kind of "CVSocketsPort" value, and whether the fallback
// warning is logged.
TEST(BrevantPluginPort, InfoValueTable)
{
    struct Case {
        const char* name;
        Ref<NSObject> value;
        uint16_t port;
        bool warns;
    };
    // An absent value is the one row that gives 8082 without a warning, so the port alone can't
    // tell a default from a rejected value.
    const Case cases[] = {
        { "absent", nullptr, 8082, false },
        { "4999", NSNumber::numberWithInt(4999), 8082, true },
        { "5000", NSNumber::numberWithInt(5000), 5000, false },
        { "65535", NSNumber::numberWithInt(65535), 65535, false },
        // Counted by its low 16 bits: 4464.
        { "70000", NSNumber::numberWithInt(70000), 8082, true },
        // Low 16 bits 5000.
        { "70536", NSNumber::numberWithInt(70536), 5000, false },
        { "numeric text", NSString::create("6001"), 6001, false },
        { "numeric text with spaces", NSString::create(" 6002 "), 6002, false },
        { "low numeric text", NSString::create("80"), 8082, true },
        { "not a number", NSString::create("port"), 8082, true },
        { "empty text", NSString::create(""), 8082, true },
        { "text with a sign", NSString::create("-6000"), 8082, true },
        { "text beyond 32 bits", NSString::create("99999999999"), 8082, true },
        { "another kind", NSArray::array(), 8082, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so the warning of "4999" can't count for "5000".
        ScopedLogCapture logs;
        EXPECT_EQ(BrevantPlugin::socketsServerPortForInfoValue(c.value.get()), c.port);
        EXPECT_EQ(logs.contains("CVSocketsPort must be > 5000 and < 65535. Setting to default value of 8082."), c.warns);
    }
}

}
