// Archives whose objects share their members, read on the roads by which
// outside bytes reach them: the launch command on the pasteboard and the
// text of a recorded touch sequence. Two equal graphs that share members 14
// times over at each level cost 14^depth steps when walked along every path;
// each road must answer at once instead (the watchdog ends the program long
// before an exponential walk of these depths would).
#include "ArchiveRoads.h"
#include "BVCommand.h"
#include "BVLaunchForAutomationConnectionCommand.h"
#include "BVSocketsServerRemoteAutomationProviderConnectionInfo.h"
#include "BVTouchesEventInfo.h"
#include "SharedGraphs.h"

#include <gtest/gtest.h>

namespace {

constexpr int kDepths[] = { 6, 8, 20, 40 };

class SharedGraphRoads : public ArchiveRoads {
};

}

// The agent's start reads the pasteboard first: a launch command whose
// settings are keyed by two equal graphs reads as a command.
TEST_F(SharedGraphRoads, ALaunchCommandHoldingTwinGraphsReadsFromThePasteboard)
{
    for (int depth : kDepths) {
        SCOPED_TRACE(depth);
        actAs("com.example.companion");
        auto command = BVLaunchForAutomationConnectionCommand::launchForAutomationConnectionCommandWithConnectionInfo(
            make<BVSocketsServerRemoteAutomationProviderConnectionInfo>(8082), "key", "agent", "tester", "message", nullptr);
        command->setSettingsDictionary(dictionaryKeyedByTwinGraphs(depth));
        command->writeToPasteboard();
        actAs("com.quorbel.vitrello");
        Ref<NSError> error;
        auto read = BVCommand::commandFromPasteboard(&error);
        ASSERT_TRUE(read) << (error ? error->description() : "");
        ASSERT_TRUE(read->settingsDictionary());
        EXPECT_EQ(read->settingsDictionary()->count(), 1u);
        EXPECT_TRUE("y"_ns->isEqual(read->settingsDictionary()->objectForKey(sharedGraph(depth).get())));
    }
}

// A recorded sequence whose one event holds {X, Y} is refused, as its members
// are no touches, without walking the graphs along every path first.
TEST_F(SharedGraphRoads, ATouchesTextWhoseSetHoldsTwinGraphsIsRefused)
{
    for (int depth : kDepths) {
        SCOPED_TRACE(depth);
        auto info = make<BVTouchesEventInfo>();
        info->setTouchSet(setOfTwinGraphs(depth));
        Ref<NSError> error;
        EXPECT_FALSE(BVTouchesEventInfo::touchesFromArchivedText(BVTouchesEventInfo::archivedTouchesText(NSArray::arrayWithObjects({ info }).get()), &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->localizedFailureReason(), "Invalid touches archive: value for key \"touch\" holds a member of unexpected class NSArray.");
    }
}
