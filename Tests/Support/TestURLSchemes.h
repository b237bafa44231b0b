#pragma once

// URL-scheme handlers declared for one test program: in a data folder that
// its main puts first in XDG_DATA_DIRS before anything reads it, so the
// program and those it starts see them, and nothing outside the tests does.

#include "TestTime.h"
#include "UIURLSchemeRegistry.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// The folder; empty when main could not make it.
const std::string& testDataFolder();

// `command` opens `scheme` (its element "%u" is the URL) while the holder
// lives. The desktop's lookup notices changes from a file monitor, so both
// ends wait until it has.
class ScopedURLSchemeHandler {
public:
    ScopedURLSchemeHandler(std::string scheme, const std::vector<std::string>& command)
        : m_scheme(std::move(scheme))
    {
        std::string error;
        EXPECT_TRUE(UIURLSchemeRegistry::registerHandler(testDataFolder(), m_scheme, command, &error)) << error;
        std::string expected = UIURLSchemeRegistry::execLine(command);
        EXPECT_TRUE(waitUntil([&] { return commandLine() == expected; })) << m_scheme << " is not seen as opened by " << expected;
    }
    ~ScopedURLSchemeHandler()
    {
        UIURLSchemeRegistry::unregisterHandler(testDataFolder(), m_scheme);
        EXPECT_TRUE(waitUntil([&] { return commandLine().empty(); })) << m_scheme << " is still seen as handled";
    }
    ScopedURLSchemeHandler(const ScopedURLSchemeHandler&) = delete;
    ScopedURLSchemeHandler& operator=(const ScopedURLSchemeHandler&) = delete;

private:
    std::string commandLine() const
    {
        GAppInfo* handler = g_app_info_get_default_for_uri_scheme(m_scheme.c_str());
        std::string line = handler && g_app_info_get_commandline(handler) ? g_app_info_get_commandline(handler) : "";
        if (handler)
            g_object_unref(handler);
        return line;
    }
    template<typename Done>
    static bool waitUntil(Done done)
    {
        auto deadline = bv_test::Deadline(std::chrono::seconds(10)).end();
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    std::string m_scheme;
};
