/*
 * Checks the extension that supplies the built-in commands from two sides. One test asks it
 * directly for its handler classes and compares them, position by position, with a table of class
 * names and command names. The other sets up the shared hub and looks up the same table's commands
 * by name in the automation service, then compares the translators registered for recording. Both
 * sides read the one table, so adding, renaming or moving a handler means changing a single row.
 */
#include "BVAutomation.h"
#include "BVTranslation.h"
#include "BVUIKitRecordingExtension.h"
#include "NSArray.h"
#include "Brevant.h"
#include "ClassBuilder.h"
#include "FreshProcess.h"
#include "MessageSend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pairs the runtime name of a handler class with the command string that a message uses to reach
// it. The class name is compared with Class::name(), the command with what the class itself
// answers.
struct CommandRow {
    const char* handler;
    const char* cmd;
};

// The command table in registration order.
const std::vector<CommandRow> kCommandTable = {
    { "BVScreenshotDescriptor", "coreApi.screenshot" },
    { "BVAutomateWebDescriptor", "ios.automateWeb" },
    { "BVGetValueDescriptor", "ios.getValue" },
    { "BVElementExistsDescriptor", "ios.elementExists" },
    { "BVElementVisibleDescriptor", "ios.elementVisible" },
    { "BVGetElementsAutomationHandler", "ctrl.getElements" },
    { "BVHighlightElementDescriptor", "ctrl.highlightElement" },
    { "BVSubscribeAutomationHandler", "ctrl.subscribe" },
    { "BVUnsubscribeAutomationHandler", "ctrl.unsubscribe" },
    { "BVTapDescriptor", "ios.tap" },
    { "BVPinchDescriptor", "ios.pinch" },
    { "BVSwipeDescriptor", "ios.swipe" },
    { "BVDragDescriptor", "ios.drag" },
    { "BVRotateDescriptor", "ios.rotate" },
    { "BVScrollToRowDescriptor", "ios.scrollToRow" },
    { "BVSelectRowDescriptor", "ios.selectRow" },
    { "BVDragCellToIndexPathDescriptor", "ios.dragCellToIndexPath" },
    { "BVToggleDescriptor", "ios.toggle" },
    { "BVSetRangeValueDescriptor", "ios.range.setValue" },
    { "BVSelectionDescriptor", "ios.selectionItem.select" },
    { "BVSetTextDescriptor", "ios.text.setText" },
    { "BVTypeStringDescriptor", "ios.typeText" },
    { "BVScrollToItemDescriptor", "ios.scrollToItem" },
    { "BVSelectItemDescriptor", "ios.selectItem" },
    { "BVKeyboardDescriptor", "ios.pressKey" },
    { "BVPickDescriptor", "ios.selectRowInComponent" },
    { "BVSetDateDescriptor", "ios.setDate" },
    { "BVTouchesDescriptor", "ios.touches" },
};

TEST(BVUIKitRecordingExtension, HandsOutTheCommandTableInOrderAtPriority1000)
{
    auto extension = make<BVUIKitRecordingExtension>();
    EXPECT_TRUE(class_conformsToProtocol(BVUIKitRecordingExtension::staticClass(), BVRecordingExtension::protocol()));
    EXPECT_EQ(extension->extensionPriority(), 1000);
    std::vector<Class*> types;
    ASSERT_TRUE(extension->automationHandlerTypes(&types));
    // This has to be an assertion that stops the test: the loop indexes the table by the position
    // in types, so a longer list would read past the table's end.
    ASSERT_EQ(types.size(), kCommandTable.size());
    for (size_t i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(kCommandTable[i].handler);
        ASSERT_NE(types[i], nullptr);
        EXPECT_EQ(types[i]->name(), kCommandTable[i].handler);
        // The message goes to the class object, not to an instance, so a handler has to answer cmd
        // as a class method.
        Ref<NSString> name = msgSend<Ref<NSString>>(types[i], "cmd"_sel);
        ASSERT_TRUE(name);
        EXPECT_EQ(name->UTF8String(), std::string(kCommandTable[i].cmd));
    }
}

// What the hub holds after its first set-up in a process.
void checkTheHubsFirstSetUp()
{
    Brevant* hub = Brevant::sharedBrevant();
    hub->setup();
    BVAutomation* automation = hub->automationService();
    // A single key means that set-up made just one group, at the priority the extension reports
    // for itself.
    EXPECT_EQ(automation->sortedHandlerMappingGroupPriorityKeys(), (std::vector<long> { 1000 }));
    for (const CommandRow& row : kCommandTable) {
        Class* found = automation->automationHandlerClassForType(row.cmd);
        ASSERT_NE(found, nullptr) << row.cmd;
        EXPECT_EQ(found->name(), row.handler) << row.cmd;
    }
    // A command without a handler class gives null here, so callers have to test the result before
    // using it.
    EXPECT_EQ(automation->automationHandlerClassForType("ios.close"), nullptr) << "the connection states answer it";
    EXPECT_EQ(hub->translationService()->sortedTranslatorGroupPriorityKeys(), (std::vector<long> { 1000 }));
    NSArray* group = hub->translationService()->translatorsAtPriority(1000);
    // ASSERT_NE returns from the function when it fails, which is why this helper must return
    // void. The loop below dereferences the group.
    ASSERT_NE(group, nullptr);
    std::vector<std::string> names;
    for (NSUInteger i = 0; i < group->count(); ++i)
        names.push_back(group->objectAtIndex(i)->isa()->name());
    // The order in which they are offered every event.
    EXPECT_EQ(names, (std::vector<std::string> { "UILabelTranslator", "UIButtonTranslator", "UIKeyboardTranslator", "UISearchBarTranslator",
                         "UITextViewTranslator", "UITextFieldTranslator", "UISliderTranslator", "UIStepperTranslator", "UISwitchTranslator",
                         "UIDatePickerTranslator", "UIPickerViewTranslator", "UISegmentedControlTranslator", "UIPageControlTranslator",
                         "UINavigationBarTranslator", "UIToolbarTranslator", "UITabBarTranslator", "UIAlertTranslator",
                         "UITableViewCellEditControlTranslator", "UITableViewCellDeleteConfirmationControlTranslator",
                         "UITableViewHeaderFooterViewTranslator", "UICollectionViewTranslator", "UITableViewTranslator", "UIControlTranslator",
                         "UIViewTranslator" }));
}

// Registries are filled once, at the hub's first set-up, and tests add groups
// of their own to the process's hub, so the set-up is looked at in a fresh
// process.
TEST(BVUIKitRecordingExtension, TheHubsSetUpRegistersEveryCommandByItself)
{
    expectPassesInFreshProcess(checkTheHubsFirstSetUp);
}

}
