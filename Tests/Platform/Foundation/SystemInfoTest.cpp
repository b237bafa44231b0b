/*
 * Checks a sysctl-style query for the machine identifier: the read in two calls, the override that
 * later reads must return, and the errno set for each kind of misuse. The identifier is
 * process-wide state, so the first test ends by putting the default back.
 */
#include "SystemInfo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace {

// The platform's two-call read: size first, then the bytes.
std::string readMachine()
{
    // `size` goes in as the buffer's capacity and comes out as the length needed. That length has
    // to include the terminator, because the string is later built from a bare `char*`.
    size_t size = 0;
    EXPECT_EQ(SystemInfo::sysctlByName("hw.machine", nullptr, &size, nullptr, 0), 0);
    std::vector<char> buffer(size);
    EXPECT_EQ(SystemInfo::sysctlByName("hw.machine", buffer.data(), &size, nullptr, 0), 0);
    return std::string(buffer.data());
}

}

TEST(SystemInfo, HardwareIdentifierIsConfigurable)
{
    EXPECT_EQ(readMachine(), "iPhone6,1");
    SystemInfo::setHardwareMachine("iPad4,4");
    EXPECT_EQ(readMachine(), "iPad4,4");
    EXPECT_EQ(SystemInfo::hardwareMachine(), "iPad4,4");
    SystemInfo::setHardwareMachine("");
    EXPECT_EQ(readMachine(), SystemInfo::kDefaultHardwareMachine);
}

TEST(SystemInfo, MisuseAnswersAnErrorNumber)
{
    // Four bytes cannot hold "iPhone6,1" and its terminator, ten in all, hence ENOMEM.
    char small[4];
    size_t size = sizeof small;
    struct Case {
        const char* name;
        void* buffer;
        size_t* length;
        const void* newValue;
        int error;
    };
    const char value[] = "x";
    for (const Case& c : std::vector<Case> {
             { "hw.model", nullptr, &size, nullptr, ENOENT },
             { nullptr, nullptr, &size, nullptr, ENOENT },
             { "hw.machine", small, &size, nullptr, ENOMEM },
             { "hw.machine", nullptr, nullptr, nullptr, EINVAL },
             { "hw.machine", nullptr, &size, value, EPERM },
         }) {
        // Cleared so that a code left by the previous row cannot pass for this one.
        errno = 0;
        EXPECT_EQ(SystemInfo::sysctlByName(c.name, c.buffer, c.length, c.newValue, c.newValue ? 2 : 0), -1);
        EXPECT_EQ(errno, c.error);
    }
}
