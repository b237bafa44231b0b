/*
 * Exercises the loader that takes translators and handler classes from recording extensions, and
 * the subscriber list that turns recording on and off. Registration is tested on fresh services,
 * but loading once is tested on the shared hub's own services, because the process has one shared
 * loader. Subscription commands go from a private dispatcher to their handler, then to the shared
 * hub, which switches its translation service. That hub outlives a test, so subscribers, the
 * identifier table and the extension flag are put back before the next one runs.
 */
#include "BVCommandTestSupport.h"
#include "BVRecordingTestSupport.h"

#include "BVAPIExtensionLoader.h"
#include "BVRecordingExtension.h"
#include "BVRecordingExtensionLoader.h"
#include "BVSubscribeAutomationHandler.h"
#include "BVTapDescriptor.h"
#include "BVUnsubscribeAutomationHandler.h"
#include "Brevant.h"
#include "ClassBuilder.h"
#include "NSLog.h"
#include "UIDevice.h"

#include <gtest/gtest.h>

using namespace bv_recording_test;

namespace {

// Extensions that hand over their lists only while a test asks them to, so
// that the process-wide scan of other tests registers nothing of theirs.
bool s_extensionsActive = false;

// Answers "cmd" with the base class's implementation, so it brings no command name of its own. It
// sits in the middle of the handler list to show that such a class does not disturb the entries
// after it.
class BVTestNamelessHandler : public BVAutomationHandler {
    OBJC_CLASS(BVTestNamelessHandler, BVAutomationHandler)
public:
    BVTestNamelessHandler() = default;
    static void describe(objc::ClassBuilder<BVTestNamelessHandler>& b) { b.classMethod<&BVAutomationHandler::cmd>("cmd"); }
};
OBJC_IMPLEMENT_CLASS(BVTestNamelessHandler)

class BVTestTapHandler : public BVAutomationHandler {
    OBJC_CLASS(BVTestTapHandler, BVAutomationHandler)
public:
    BVTestTapHandler() = default;
    // Claims the same command as BVTapDescriptor, which stands earlier in the extension's list, to
    // force a clash inside one priority group.
    static Ref<NSString> cmd() { return NSString::create("ios.tap"); }
    static void describe(objc::ClassBuilder<BVTestTapHandler>& b) { b.classMethod<&BVTestTapHandler::cmd>("cmd"); }
};
OBJC_IMPLEMENT_CLASS(BVTestTapHandler)

class BVTestRecordingExtension : public NSObject, public BVRecordingExtension {
    OBJC_CLASS(BVTestRecordingExtension, NSObject)
public:
    BVTestRecordingExtension() = default;
    // The loader files the extension's lists under this number, so the test looks for both the
    // translator group and the handler group at key 7.
    long extensionPriority() override { return 7; }
    // The list is filled in whatever the flag says; the returned value tells the loader whether it
    // was given anything.
    bool translators(Ref<NSArray>* out) override
    {
        *out = NSArray::arrayWithObjects({ make<BVTestRecordingTranslator>() });
        return s_extensionsActive;
    }
    // The order matters. BVTapDescriptor comes before BVTestTapHandler, so a lookup of "ios.tap"
    // that finds the second one shows that the later entry replaces the earlier.
    bool automationHandlerTypes(std::vector<Class*>* out) override
    {
        *out = { BVTapDescriptor::staticClass(), BVTestNamelessHandler::staticClass(), BVSubscribeAutomationHandler::staticClass(),
            BVTestTapHandler::staticClass() };
        return s_extensionsActive;
    }
    // This declaration is what makes the class an extension for the loader. Deriving from
    // BVRecordingExtension in C++ is not enough, as the subclass below shows.
    static void describe(objc::ClassBuilder<BVTestRecordingExtension>& b) { b.adopts<BVRecordingExtension>(); }
};
OBJC_IMPLEMENT_CLASS(BVTestRecordingExtension)

// Inherits the adoption without declaring it: not an extension of its own.
class BVTestRecordingExtensionSubclass : public BVTestRecordingExtension {
    OBJC_CLASS(BVTestRecordingExtensionSubclass, BVTestRecordingExtension)
public:
    BVTestRecordingExtensionSubclass() = default;
};
OBJC_IMPLEMENT_CLASS(BVTestRecordingExtensionSubclass)

// Answers YES without an array.
class BVTestNilTranslatorsExtension : public NSObject, public BVRecordingExtension {
    OBJC_CLASS(BVTestNilTranslatorsExtension, NSObject)
public:
    BVTestNilTranslatorsExtension() = default;
    long extensionPriority() override { return 7; }
    // Pairs a true answer with a null array, a combination the loader has to accept without making
    // a translator group.
    bool translators(Ref<NSArray>* out) override
    {
        *out = nullptr;
        return s_extensionsActive;
    }
    bool automationHandlerTypes(std::vector<Class*>*) override { return false; }
    static void describe(objc::ClassBuilder<BVTestNilTranslatorsExtension>& b) { b.adopts<BVRecordingExtension>(); }
};
OBJC_IMPLEMENT_CLASS(BVTestNilTranslatorsExtension)

TEST(RecordingExtensionLoaderTest, RegistersDeclaringClassesOnlyAtTheirPriority)
{
    // The flag is up just for the registration call and down again before the first check, so a
    // failing ASSERT cannot leave the extensions active for later tests.
    s_extensionsActive = true;
    auto automation = make<BVAutomation>();
    auto translation = make<BVTranslation>();
    ScopedLogCapture logs;
    // Four candidates, two of which count: the subclass has merely inherited its adoption and
    // BVTapDescriptor is no extension at all, so neither gets a "Loading Extension" line.
    BVRecordingExtensionLoader::registerExtensions({ BVTestNilTranslatorsExtension::staticClass(), BVTestRecordingExtension::staticClass(),
                                                       BVTestRecordingExtensionSubclass::staticClass(), BVTapDescriptor::staticClass() },
        automation.get(), translation.get());
    s_extensionsActive = false;

    EXPECT_EQ(logs.lines(), (std::vector<std::string> { "Loading Extension: BVTestNilTranslatorsExtension", "Loading Extension: BVTestRecordingExtension" }));
    EXPECT_EQ(translation->sortedTranslatorGroupPriorityKeys(), (std::vector<long> { 7 })) << "a nil array registers nothing";
    ASSERT_NE(translation->translatorsAtPriority(7), nullptr);
    // Both extensions have priority 7, so they would share this group. A count of 1 means that
    // just BVTestRecordingTranslator went in.
    EXPECT_EQ(translation->translatorsAtPriority(7)->count(), 1u);
    EXPECT_EQ(automation->sortedHandlerMappingGroupPriorityKeys(), (std::vector<long> { 7 }));
    EXPECT_EQ(automation->automationHandlerClassForType("ios.tap"), BVTestTapHandler::staticClass()) << "a later class of the same name wins";
    EXPECT_EQ(automation->automationHandlerClassForType("ctrl.subscribe"), BVSubscribeAutomationHandler::staticClass());
    EXPECT_EQ(automation->automationHandlerClassForType(""), nullptr);
}

TEST(RecordingExtensionLoaderTest, LoadsOnceAndASecondCallDoesNothing)
{
    // The process's loader serves the hub, whose set-up may not have run yet:
    // what the first call loads goes where the hub's set-up would put it.
    auto* loader = BVRecordingExtensionLoader::sharedExtensionLoader();
    BVAutomation* automation = Brevant::sharedBrevant()->automationService();
    BVTranslation* translation = Brevant::sharedBrevant()->translationService();
    // Depending on which tests ran before, this is either the first load or already a repeat. The
    // groups are therefore noted after it and compared with themselves later, not with fixed
    // numbers.
    loader->loadExtensions(automation, translation);
    EXPECT_TRUE(loader->isExtensionsLoaded());
    auto translatorGroups = translation->sortedTranslatorGroupPriorityKeys();
    auto handlerGroups = automation->sortedHandlerMappingGroupPriorityKeys();
    ScopedLogCapture logs;
    // With the flag up, a second scan would find the test extensions willing and leave log lines
    // and new entries. Without it, a repeated scan could pass unnoticed.
    s_extensionsActive = true;
    loader->loadExtensions(automation, translation);
    s_extensionsActive = false;
    EXPECT_TRUE(logs.lines().empty());
    EXPECT_EQ(translation->sortedTranslatorGroupPriorityKeys(), translatorGroups);
    EXPECT_EQ(automation->sortedHandlerMappingGroupPriorityKeys(), handlerGroups);
}

class HubTest : public RunLoopTestBase {
protected:
    void TearDown() override
    {
        // Clearing also stops recording, so a test that ends early with runners still subscribed
        // does not leave translation running for the next one.
        hub()->clearSubscribers();
        RunLoopTestBase::TearDown();
    }
    static Brevant* hub() { return Brevant::sharedBrevant(); }

    // Sends one command from `runner` through a dispatcher that knows the two
    // subscription commands, as the command state does.
    nlohmann::json command(const char* name, std::optional<nlohmann::json> runner, nlohmann::json params = nlohmann::json::object())
    {
        nlohmann::json data = { { "cmd", name }, { "params", std::move(params) } };
        // The runner is passed as JSON instead of text so that a test can send a number, or leave
        // it out with nullopt.
        auto message = make<BVRemoteAutomationMessage>("m1", std::nullopt, std::move(runner), "agent", std::move(data), -1);
        return bv_command_test::replyFromCommandThread(dispatcher.get(), message);
    }

    // Filled by a lambda so that the mappings are in place before the test body runs. The
    // dispatcher belongs to the test, but the handlers it creates act on the shared hub, which is
    // where their effect is checked.
    Ref<BVAutomation> dispatcher = [] {
        auto automation = make<BVAutomation>();
        automation->addAutomationHandlerMappings({ { "ctrl.subscribe", BVSubscribeAutomationHandler::staticClass() },
                                                     { "ctrl.unsubscribe", BVUnsubscribeAutomationHandler::staticClass() } },
            1000);
        return automation;
    }();
};

// Recording follows the number of subscribers: it starts with r1, goes on when r1 leaves because
// r2 is still there, and stops when r2 leaves.
TEST_F(HubTest, SubscriptionsSwitchRecordingThroughTheDispatcher)
{
    // Replies are compared as whole objects, so an extra field fails the test just as a wrong code
    // does.
    const nlohmann::json success = { { "result", { { "code", 100 }, { "reason", "success" } } } };
    auto failure = [](const char* reason) { return nlohmann::json { { "result", { { "code", 200 }, { "reason", reason } } } }; };
    BVTranslation* translation = hub()->translationService();
    using List = std::vector<std::string>;

    EXPECT_EQ(command("ctrl.subscribe", "r1", { { "screenshot", true } }), success);
    EXPECT_TRUE(translation->isTranslating()) << "on when the command answers";
    EXPECT_EQ(command("ctrl.subscribe", "r2"), success);
    EXPECT_EQ(command("ctrl.subscribe", "r1"), failure("Unable to subscribe."));
    EXPECT_EQ(command("ctrl.subscribe", std::nullopt), failure("Unable to subscribe."));
    EXPECT_EQ(command("ctrl.subscribe", 42), failure("Unable to subscribe.")) << "a runner id that is not text";
    // The duplicate r1, the missing runner and the number 42 left no trace; the list keeps the
    // order of subscribing.
    EXPECT_EQ(hub()->subscribers(), (List { "r1", "r2" }));

    EXPECT_EQ(command("ctrl.unsubscribe", "r3"), failure("Unable to unsubscribe."));
    EXPECT_EQ(command("ctrl.unsubscribe", std::nullopt), failure("Unable to unsubscribe."));
    EXPECT_EQ(command("ctrl.unsubscribe", "r1"), success);
    EXPECT_TRUE(translation->isTranslating());
    EXPECT_EQ(command("ctrl.unsubscribe", "r2"), success);
    EXPECT_FALSE(translation->isTranslating()) << "off when the command answers";
    EXPECT_TRUE(hub()->subscribers().empty());

    // Subscribes directly, past the dispatcher, to show that clearing the list turns recording off
    // just as the last unsubscribe does. TearDown relies on this.
    hub()->subscribe("r4");
    hub()->clearSubscribers();
    EXPECT_FALSE(translation->isTranslating());
    EXPECT_TRUE(hub()->subscribers().empty());
}

TEST_F(HubTest, SetUpLoadsOnceAndInstallsTheIdentifierTable)
{
    auto previous = BVQueryBuilder::sharedBuilder()->queryBuilderIdentifiers();
    // A destructor does the restoring, so it also happens when an ASSERT below leaves the test
    // early. The setter takes a table by reference, so a table that was absent before comes back
    // as an empty one.
    struct Restore {
        std::shared_ptr<const BVQueryBuilder::Identifiers> table;
        ~Restore() { BVQueryBuilder::sharedBuilder()->setQueryBuilderIdentifiers(table ? *table : BVQueryBuilder::Identifiers {}); }
    } restore { previous };
    // Other tests may have set up the hub already, so nothing is claimed about this call. The log
    // capture starts after it and judges the second call alone.
    hub()->setup();
    ScopedLogCapture logs;
    hub()->setup();
    EXPECT_TRUE(logs.lines().empty());
    EXPECT_TRUE(BVAPIExtensionLoader::sharedExtensionLoader()->isExtensionsLoaded());
    EXPECT_TRUE(BVRecordingExtensionLoader::sharedExtensionLoader()->isExtensionsLoaded());
    EXPECT_TRUE(UIDevice::currentDevice()->isGeneratingDeviceOrientationNotifications());

    auto table = BVQueryBuilder::sharedBuilder()->queryBuilderIdentifiers();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->size(), 21u);
    EXPECT_EQ(table->at("UIButton"), (std::vector<std::string> { "tag", "buttonType", "currentTitle" }));
    EXPECT_FALSE(table->contains("UIImageView"));
    // The order inside each property list counts: "tag" has to lead, as it does for UIButton
    // above.
    for (const auto& [name, properties] : *table)
        EXPECT_EQ(properties.front(), "tag") << name;
}

}
