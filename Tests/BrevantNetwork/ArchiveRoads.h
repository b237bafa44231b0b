#pragma once

#include "NSBundle.h"
#include "RunLoopTestSupport.h"
#include "TemporaryFolder.h"
#include "UIPasteboard.h"

#include <gtest/gtest.h>

// The roads by which outside archives reach the agent, as its tests take
// them: a general pasteboard of the test's own, and a main bundle that can
// act as the companion (writing) or the host app (reading); both are put
// back afterwards. A watchdog ends a read that never finishes.
class ArchiveRoads : public testing::Test {
protected:
    void SetUp() override
    {
        m_previousPasteboard = UIPasteboard::generalPasteboard();
        m_previousBundle = NSBundle::mainBundle();
        UIPasteboard::setGeneralPasteboard(make<UIPasteboard>(m_folder.file("general.plist")));
    }
    void TearDown() override
    {
        UIPasteboard::setGeneralPasteboard(m_previousPasteboard);
        NSBundle::setMainBundle(m_previousBundle);
    }

    static void actAs(const char* identifier)
    {
        NSBundle::setMainBundle(make<NSBundle>("/nonexistent", NSDictionary::dictionaryWithObjectsAndKeys({ { "CFBundleIdentifier"_ns, NSString::create(identifier) } })));
    }

    Watchdog m_watchdog;
    TemporaryFolder m_folder;
    Ref<UIPasteboard> m_previousPasteboard;
    Ref<NSBundle> m_previousBundle;
};
