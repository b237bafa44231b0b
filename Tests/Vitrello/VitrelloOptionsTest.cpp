// What the app takes from its command line.
#include "VitrelloOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(VitrelloOptions, PortsFrom5000To65535)
{
    struct Case {
        std::vector<std::string> arguments;
        std::optional<uint16_t> port;
    };
    // Both ends of the range stand beside their refused neighbours, 4999 and 65536. 4294975378 is
    // 2^32 + 8082, so a parser that cut it to 32 bits would take it for the valid port 8082. The
    // signed, padded and trailing-letter forms rule out lenient number parsing.
    const Case cases[] = {
        { { "--port", "5000" }, 5000 },
        { { "--port", "8083" }, 8083 },
        { { "--port", "65535" }, 65535 },
        { { "--port", "4999" }, std::nullopt },
        { { "--port", "0" }, std::nullopt },
        { { "--port", "65536" }, std::nullopt },
        { { "--port", "4294975378" }, std::nullopt },
        { { "--port", "-8082" }, std::nullopt },
        { { "--port", "+8082" }, std::nullopt },
        { { "--port", "8082x" }, std::nullopt },
        { { "--port", " 8082" }, std::nullopt },
        { { "--port", "" }, std::nullopt },
        { { "--port" }, std::nullopt },
    };
    for (const Case& c : cases) {
        std::string name = c.arguments.size() > 1 ? "'" + c.arguments[1] + "'" : "no value";
        VitrelloOptions options = VitrelloOptions::parse(c.arguments);
        EXPECT_EQ(options.port, c.port) << name;
        // An accepted port must leave the error empty, and each refusal gives the same message, a
        // missing value included.
        EXPECT_EQ(options.error, c.port ? "" : "--port needs a whole number from 5000 to 65535") << name;
    }
}

TEST(VitrelloOptions, TheFirstRefusalStopsTheReading)
{
    // Port 80 is refused first, so the "pad" after it is never applied and the device stays Phone.
    VitrelloOptions options = VitrelloOptions::parse({ "--port", "80", "--device", "pad" });
    EXPECT_FALSE(options.error.empty());
    EXPECT_EQ(options.device, VitrelloOptions::Device::Phone);

    // The same device argument takes effect once the port before it is valid.
    options = VitrelloOptions::parse({ "--port", "9000", "--device", "pad", "--os", "7.1", "--headless" });
    EXPECT_EQ(options.error, "");
    EXPECT_EQ(options.port, 9000);
    EXPECT_EQ(options.device, VitrelloOptions::Device::Pad);
    EXPECT_EQ(options.systemVersion, "7.1");
    EXPECT_TRUE(options.headless);
}

}
