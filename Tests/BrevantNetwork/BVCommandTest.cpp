/*
 * Checks how one app hands a command to another: the command is archived, placed on the general
 * pasteboard as an item of its own, and the other app is started by opening a URL. Reading removes
 * that item, decodes it against a list of accepted classes and drops a command the reader itself
 * sent. The fixture swaps in a pasteboard kept in a temporary file and a main bundle whose
 * identifier says who is acting, so one process can play both sides in turn: act as sender, write,
 * act as app, read. The last test uses a second program instead.
 */
#include "BVCommand.h"
#include "BVCommandHandler.h"
#include "BVCrashReport.h"
#include "BVError.h"
#include "BVLaunchForAutomationConnectionCommand.h"
#include "BVLaunchRemoteAutomationServerCommand.h"
#include "BVSocketsServerRemoteAutomationProviderConnectionInfo.h"
#include "BVWebSocketsClientRemoteAutomationProviderConnectionInfo.h"
#include "ClassBuilder.h"
#include "NSSet.h"
#include "NSBundle.h"
#include "NSKeyedArchiver.h"
#include "NSKeyedUnarchiver.h"
#include "NSLog.h"
#include "NSURL.h"
#include "TemporaryFolder.h"
#include "TestURLSchemes.h"
#include "NSPropertyListSerialization.h"
#include "UIApplication.h"
#include "UIPasteboard.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <set>
#include <thread>

namespace {

// The ids are fixed so that tests can compare against literals. The connection info is typed as a
// plain NSObject on purpose: tests also pass null, or a string where an info belongs.
Ref<BVLaunchForAutomationConnectionCommand> handOff(Ref<NSObject> info, Ref<BVCrashReport> report = nullptr)
{
    return BVLaunchForAutomationConnectionCommand::launchForAutomationConnectionCommandWithConnectionInfo(std::move(info), "key-1", "agent-7", "tester-3", "msg-42", std::move(report));
}

// Gives equal contents on each call, timestamp included, so a decoded report can be compared with
// a freshly made one.
Ref<BVCrashReport> sampleReport()
{
    auto report = make<BVCrashReport>();
    report->setUuid("4E3C2A10-0000-4000-8000-000000000001");
    report->setTimestamp(NSDate::dateWithTimeIntervalSinceReferenceDate(700000000));
    report->setAppVersion("1.0");
    report->setDeviceModel("iPhone 6");
    report->setOsVersion("iPhone OS 9.0");
    report->setStringValue("Report Version:  104\n");
    report->setDataValue(NSData::dataUsingUTF8("raw").get());
    return report;
}

// The class names an archive records and the keys of its root record.
struct ArchiveShape {
    std::set<std::string> classNames;
    std::vector<std::string> rootKeys;
};

// Reads the archive as a plain binary property list, without the unarchiver, so a wrong name or
// key shows even if writer and reader agree on it. A keyed archive keeps its objects in a flat
// "$objects" array: entry 0 is the null marker, entry 1 the root record, and class records carry
// "$classname".
ArchiveShape shapeOf(NSData* archive)
{
    ArchiveShape shape;
    plist_t plist = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(archive->byteData()), static_cast<uint32_t>(archive->length()), &plist);
    // Data that is no binary property list leaves both pointers null; the loop is then skipped and
    // the shape comes back empty.
    plist_t objects = plist ? plist_dict_get_item(plist, "$objects") : nullptr;
    for (uint32_t i = 0; objects && i < plist_array_get_size(objects); ++i) {
        plist_t object = plist_array_get_item(objects, i);
        // Strings, numbers and data stand in the array as plain nodes and have no keys to look up.
        if (plist_get_node_type(object) != PLIST_DICT)
            continue;
        if (plist_t name = plist_dict_get_item(object, "$classname")) {
            char* text = nullptr;
            plist_get_string_val(name, &text);
            shape.classNames.insert(text);
            // libplist hands out allocated copies of names and keys; the containers have made
            // their own strings by now, so the copy is released here.
            free(text);
        } else if (i == 1) {
            plist_dict_iter iterator = nullptr;
            plist_dict_new_iter(object, &iterator);
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(object, iterator, &key, &value);
                // A null key is how the iteration reports its end.
                if (!key)
                    break;
                shape.rootKeys.push_back(key);
                free(key);
            }
            free(iterator);
        }
    }
    // Frees the whole tree, the array and its records included. The result holds copies and stays
    // valid.
    plist_free(plist);
    return shape;
}

// Decodes against the command's own list of accepted classes. The result is null when decoding
// fails and also when the root is some other class; the error, if asked for, tells the reason for
// a failed decoding.
Ref<BVCommand> roundTrip(BVCommand* command, Ref<NSError>* error = nullptr)
{
    auto data = NSKeyedArchiver::archivedDataWithRootObject(command);
    return objc_cast<BVCommand>(NSKeyedUnarchiver::unarchivedObjectOfClasses(BVCommand::archiveClasses(), data.get(), error));
}

// The general pasteboard and the main bundle of a test, put back afterwards.
// Commands are written by "com.example.companion"; the app reading them is
// "com.quorbel.vitrello".
class BVCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_previousPasteboard = UIPasteboard::generalPasteboard();
        m_previousBundle = NSBundle::mainBundle();
        // Backed by a file in the test's folder, which one test below overwrites directly to plant
        // contents of its own.
        m_pasteboard = make<UIPasteboard>(m_folder.file("general.plist"));
        UIPasteboard::setGeneralPasteboard(m_pasteboard);
        actAs("com.example.companion");
    }
    void TearDown() override
    {
        UIPasteboard::setGeneralPasteboard(m_previousPasteboard);
        NSBundle::setMainBundle(m_previousBundle);
        // A test's opener captures local variables by reference, so it must not outlive the test.
        UIApplication::sharedApplication()->setURLOpener(nullptr);
    }

    // Changes who the process appears to be. A command gets its sender from the main bundle, so
    // call this before making one, and again before reading as the other side.
    static void actAs(const char* identifier)
    {
        // The path leads nowhere on purpose; the identifier comes from the dictionary given here.
        NSBundle::setMainBundle(make<NSBundle>("/nonexistent", NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create("CFBundleIdentifier"), NSString::create(identifier) } })));
    }

    // Puts a text item next to the command's item, so that a read that cleared the entire
    // pasteboard would be noticed.
    void putOnPasteboard(const NSData* data)
    {
        m_pasteboard->setItems(NSArray::arrayWithObjects({
            NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create("public.utf8-plain-text"), NSData::dataUsingUTF8("the user's text") } }),
            NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create(BVCommandPasteboardType), NSData::dataWithData(data) } }),
        }).get());
    }

    // The command on the pasteboard as the app reads it; checks that only
    // the command's item went.
    Ref<BVCommand> readAsApp(Ref<NSError>* error)
    {
        // The process stays the app afterwards; a caller that wants to write as the companion
        // again has to switch back.
        actAs("com.quorbel.vitrello");
        auto command = BVCommand::commandFromPasteboard(error);
        // Checked whether or not a command came back: a refused archive has to go as well, or the
        // next read would meet it again.
        EXPECT_FALSE(m_pasteboard->dataForPasteboardType(BVCommandPasteboardType));
        auto text = m_pasteboard->dataForPasteboardType("public.utf8-plain-text");
        EXPECT_TRUE(text && text->stringUsingUTF8()->UTF8String() == "the user's text");
        return command;
    }

    TemporaryFolder m_folder;
    Ref<UIPasteboard> m_pasteboard;
    Ref<UIPasteboard> m_previousPasteboard;
    Ref<NSBundle> m_previousBundle;
};

}

TEST_F(BVCommandTest, HandOffArchivesRoundTripWithTheirKeysAndClassNames)
{
    auto sockets = make<BVSocketsServerRemoteAutomationProviderConnectionInfo>(8082);
    auto web = BVWebSocketsClientRemoteAutomationProviderConnectionInfo::initWithServerUrl(NSURL::URLWithString("wss://runner.example.com/agent"), 2);
    // Filled in so that the unset field found after decoding proves it was left out of the
    // archive, and not merely empty from the start.
    web->setHackFixSharedKey("not archived");
    // Both kinds of connection info travel in the same field of the same command, so the decoder
    // has to choose the class from the archive.
    for (auto& info : std::vector<Ref<NSObject>> { sockets, web }) {
        SCOPED_TRACE(info->isa()->name());
        auto command = handOff(info, sampleReport());
        auto data = NSKeyedArchiver::archivedDataWithRootObject(command.get());
        ArchiveShape shape = shapeOf(data.get());
        EXPECT_TRUE(shape.classNames.count("BVLaunchForAutomationConnectionCommand"));
        EXPECT_TRUE(shape.classNames.count(info->isa()->name()));
        EXPECT_TRUE(shape.classNames.count("BVCrashReport"));
        // Checks that these keys are present and ignores others, since the root record also
        // carries bookkeeping such as "$class". A renamed key would make archives unreadable to an
        // app that still expects the old name.
        std::vector<std::string> keys { "bvCommandTimestamp", "bvCommandSender", "bvCommandVersion", "bvCommandAppToken", "bvCommandSettings",
            "bvCommandBrevantState", "connectionInfo", "sharedKey", "agentId", "testerId", "launchMessageId", "crashReport", "takeScreenshot" };
        for (const auto& key : keys)
            EXPECT_NE(std::find(shape.rootKeys.begin(), shape.rootKeys.end(), key), shape.rootKeys.end()) << key;

        Ref<NSError> error;
        auto back = objc_cast<BVLaunchForAutomationConnectionCommand>(roundTrip(command.get(), &error));
        ASSERT_TRUE(back) << (error ? error->localizedDescription() : "");
        EXPECT_EQ(back->timestamp(), command->timestamp());
        // Comes from the main bundle set by the fixture; handOff does not pass it. The version and
        // the app token below are filled in without the test's help too.
        EXPECT_EQ(back->senderAppIdentifier(), "com.example.companion");
        EXPECT_EQ(back->senderVersion(), "2.2.0");
        EXPECT_EQ(back->appToken(), "corvanta");
        EXPECT_EQ(back->sharedKey(), "key-1");
        EXPECT_EQ(back->agentId(), "agent-7");
        EXPECT_EQ(back->testerId(), "tester-3");
        EXPECT_EQ(back->testersMessageId(), "msg-42");
        EXPECT_FALSE(back->takeScreenshot());
        // The state has to come back mutable, since code holding a command adds entries to it.
        EXPECT_TRUE(back->brevantState()->isKindOf<NSMutableDictionary>());
        ASSERT_TRUE(back->crashReport());
        EXPECT_EQ(back->crashReport()->stringValue(), "Report Version:  104\n");
        EXPECT_TRUE(back->crashReport()->timestamp()->isEqualToDate(sampleReport()->timestamp()));
        EXPECT_TRUE(back->crashReport()->dataValue()->isEqualToData(sampleReport()->dataValue()));
        // The kind depends on the round of the loop. Anything that is not the web kind must be the
        // sockets kind, so a null info fails in the other branch.
        if (auto* backWeb = objc_cast<BVWebSocketsClientRemoteAutomationProviderConnectionInfo>(back->connectionInfo())) {
            EXPECT_EQ(backWeb->serverUrl()->absoluteString(), "wss://runner.example.com/agent");
            EXPECT_EQ(backWeb->providerMode(), 2);
            EXPECT_EQ(backWeb->hackFixSharedKey(), "");
        } else {
            auto* backSockets = objc_cast<BVSocketsServerRemoteAutomationProviderConnectionInfo>(back->connectionInfo());
            ASSERT_TRUE(backSockets);
            EXPECT_EQ(backSockets->port(), 8082);
        }
    }
}

// A command counts for 25 seconds, the last moment included, and only in an app other than its
// sender. A timestamp in the future passes, however far ahead it is.
TEST_F(BVCommandTest, FreshnessAndSenderDecideValidity)
{
    auto command = handOff(make<BVSocketsServerRemoteAutomationProviderConnectionInfo>(8082));
    // The time is handed to isValidAt, so the limits can be tested to a tenth of a second without
    // waiting on a real clock.
    const double now = 800000000.0;
    struct Row {
        const char* app;
        double age;
        bool valid;
    };
    for (const Row& row : {
             Row { "com.quorbel.vitrello", 25.0, true },
             Row { "com.quorbel.vitrello", 25.1, false },
             Row { "com.quorbel.vitrello", 0.0, true },
             Row { "com.quorbel.vitrello", -5.1, true }, // dated ahead: fresh
             Row { "com.quorbel.vitrello", -3600.0, true },
             Row { "com.quorbel.vitrello", now, false }, // no timestamp: the reference date
             Row { "com.example.companion", 0.0, false }, // its own hand-off
         }) {
        // An age of 25.1 gives the timestamp 799999974.9. The row whose age is now itself gives 0,
        // the value of a command that was never dated.
        command->setTimestamp(now - row.age);
        // The command was made while acting as the companion, so the row that reads as the
        // companion meets its own command and refuses it although its age is 0.
        actAs(row.app);
        EXPECT_EQ(command->isValidAt(now), row.valid) << row.app << " age " << row.age;
    }
}

TEST_F(BVCommandTest, ReadingConsumesOnlyTheCommandItem)
{
    auto command = handOff(make<BVSocketsServerRemoteAutomationProviderConnectionInfo>(9000));
    putOnPasteboard(NSKeyedArchiver::archivedDataWithRootObject(command.get()).get());
    Ref<NSError> error;
    auto read = objc_cast<BVLaunchForAutomationConnectionCommand>(readAsApp(&error));
    ASSERT_TRUE(read);
    EXPECT_FALSE(error);
    EXPECT_EQ(read->agentId(), "agent-7");
    // The first read took the item away, so this one finds no command. That is an ordinary state,
    // not a failure, hence no error.
    EXPECT_FALSE(BVCommand::commandFromPasteboard(&error));
    EXPECT_FALSE(error);

    // The app's own hand-off is consumed but not honoured.
    actAs("com.quorbel.vitrello");
    // Made after the switch, so sender and reader are the same app. The connection info plays no
    // part in the refusal.
    putOnPasteboard(NSKeyedArchiver::archivedDataWithRootObject(handOff(make<BVSocketsServerRemoteAutomationProviderConnectionInfo>(1)).get()).get());
    EXPECT_FALSE(readAsApp(&error));
    EXPECT_FALSE(error);
}

TEST_F(BVCommandTest, WhatIsNotACommandArchiveGives4103AndIsCleared)
{
    // A foreign class inside the command's state.
    auto foreign = handOff(make<BVSocketsServerRemoteAutomationProviderConnectionInfo>(1));
    // The command itself is of an accepted class; the set lies deeper, inside its state. The
    // refusal shows that the class list is applied to nested objects and not just to the root.
    foreign->brevantState()->setObject(make<NSSet>(std::vector<Ref<NSObject>> { NSString::create("x") }), "set");
    // A text where a connection info belongs.
    auto wrongKind = handOff(NSString::create("wss://runner.example.com"));

    // The first case gives its length of 12 because it contains a zero byte, at which a C string
    // would end after three. In the wrong kind case, text is fine in other fields such as agentId,
    // so the refusal has to come from what this field expects.
    std::vector<std::pair<const char*, Ref<NSData>>> cases {
        { "random bytes", NSData::dataUsingUTF8(std::string_view("\x13\x99\xfe\x00garbage\x7f", 12)) },
        { "foreign class", NSKeyedArchiver::archivedDataWithRootObject(foreign.get()) },
        { "wrong kind", NSKeyedArchiver::archivedDataWithRootObject(wrongKind.get()) },
        { "root not a command", NSKeyedArchiver::archivedDataWithRootObject(NSString::create("hello").get()) },
    };
    for (auto& [what, data] : cases) {
        SCOPED_TRACE(what);
        ScopedLogCapture log;
        putOnPasteboard(data.get());
        // Fresh in each round, so an error left from the case before cannot satisfy the checks.
        Ref<NSError> error;
        EXPECT_FALSE(readAsApp(&error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), "com.quorbel.brevant.ErrorDomain");
        EXPECT_EQ(error->code(), 4103);
        auto lines = log.lines();
        // Looks for the line among whatever else was logged, and by its beginning, because the
        // rest depends on what went wrong.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("An exception occurred while deserializing a command: "); }));
        actAs("com.example.companion");
    }
}

// Another item's type that is not valid text, as any app may leave it: the
// command's item goes, the other stays with its type repaired, and the file
// the read rewrote still reads.
TEST_F(BVCommandTest, AnotherItemsTypeThatIsNotTextOutlivesTheRead)
{
    // The same situation in both property list formats, since each has its own way of holding a
    // type that is not text. In the XML, D800 is half of a surrogate pair and stands for no
    // character by itself.
    const std::pair<const char*, std::string> files[] = {
        { "binary, a high byte in a type marked ASCII",
            [] {
                auto data = NSData::initWithBase64EncodedString(std::string_view("YnBsaXN0MDCiAQLRAwTRBQZfEBJjb20ucXVvcmJlbC5idnRlc3RBelG1QXgICw4RJigqAAAAAAAAAQEAAAAAAAAABwAAAAAAAAAAAAAAAAAAACw="));
                // Copied with an explicit length because binary data may contain zero bytes.
                return std::string(reinterpret_cast<const char*>(data->byteData()), data->length());
            }() },
        { "XML, a lone surrogate's reference in a type",
            "<plist><array><dict><key>com.quorbel.bvtest</key><data>eg==</data></dict><dict><key>&#xD800;</key><data>eA==</data></dict></array></plist>" },
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        // Written past the pasteboard object, straight into its file, as another program would
        // leave it. The stream is a temporary, so the file is flushed and closed at the end of
        // this statement, before the read.
        std::ofstream(m_folder.file("general.plist"), std::ios::binary | std::ios::trunc) << bytes;
        actAs("com.quorbel.vitrello");
        Ref<NSError> error;
        // The command's item holds no archive, so the read fails with 4103, but it still removes
        // the item and saves what is left.
        EXPECT_FALSE(BVCommand::commandFromPasteboard(&error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), 4103);
        auto items = m_pasteboard->items();
        ASSERT_EQ(items->count(), 1u);
        auto* item = objc_cast<NSDictionary>(items->objectAtIndex(0));
        ASSERT_EQ(item->count(), 1u);
        // The unreadable type comes back as the Unicode replacement character, and the data filed
        // under it is unchanged.
        auto* value = objc_cast<NSData>(item->objectForKey("\uFFFD"));
        ASSERT_TRUE(value) << item->description();
        EXPECT_EQ(value->stringUsingUTF8()->UTF8String(), "x");
        // Parses the saved file afresh, because a bad type written back as it was could make the
        // file unreadable for the next app.
        EXPECT_TRUE(NSPropertyListSerialization::propertyListWithContentsOfFile(m_folder.file("general.plist")));
    }
}

// The done action depends on the opener's answer: it runs once over the three calls, for the one
// in which the URL opened.
TEST_F(BVCommandTest, HandOffRunsTheDoneActionOnlyAfterTheURLOpened)
{
    auto command = handOff(make<BVSocketsServerRemoteAutomationProviderConnectionInfo>(8082));
    std::vector<std::string> opened;
    // Captured by reference, so changing it between calls changes what the opener answers.
    bool opens = false;
    UIApplication::sharedApplication()->setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return opens;
    });
    int done = 0;
    EXPECT_FALSE(command->sendToApplicationWithLaunchURL("", [&] { ++done; }));
    // The command is already on the pasteboard although no URL was opened, so writing it does not
    // depend on the opening.
    EXPECT_TRUE(m_pasteboard->dataForPasteboardType(BVCommandPasteboardType));
    EXPECT_TRUE(opened.empty());

    EXPECT_FALSE(command->sendToApplicationWithLaunchURL("corvanta", [&] { ++done; }));
    EXPECT_EQ(done, 0);
    opens = true;
    EXPECT_TRUE(command->sendToApplicationWithLaunchURL("corvanta", [&] { ++done; }));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(opened, (std::vector<std::string> { "corvanta://", "corvanta://" }));
}

namespace {

// Notes the method called together with the class of the command it received, in call order, so a
// command sent to the wrong method shows up in the list.
class BVTestCommandHandler : public NSObject, public BVCommandHandler {
    OBJC_CLASS(BVTestCommandHandler, NSObject)
public:
    void handleLaunchForAutomationConnectionCommand(NSObject* command) override { seen.push_back("connection " + std::string(command->isa()->name())); }
    void handleLaunchRemoteAutomationServerCommand(NSObject* command) override { seen.push_back("server " + std::string(command->isa()->name())); }
    static void describe(objc::ClassBuilder<BVTestCommandHandler>& b)
    {
        b.adopts<BVCommandHandler>();
        // The colon belongs to the selector of a method with one argument; without it the name
        // would be a different selector.
        b.method<&BVTestCommandHandler::handleLaunchForAutomationConnectionCommand>("handleLaunchForAutomationConnectionCommand:");
        b.method<&BVTestCommandHandler::handleLaunchRemoteAutomationServerCommand>("handleLaunchRemoteAutomationServerCommand:");
    }
    std::vector<std::string> seen;
};
OBJC_IMPLEMENT_CLASS(BVTestCommandHandler)

}

TEST_F(BVCommandTest, EachCommandCallsItsOwnHandlerMethod)
{
    auto handler = make<BVTestCommandHandler>();
    // Sent without a connection info: which method is called depends on the command's class, not
    // on its contents.
    handOff(nullptr)->executeWithHandler(handler.get());
    BVLaunchRemoteAutomationServerCommand::initWithPort(8082)->executeWithHandler(handler.get());
    ScopedLogCapture log;
    // The base class has no handler method of its own. It logs a warning and leaves the handler
    // alone, so the list below still has two entries.
    make<BVCommand>()->executeWithHandler(handler.get());
    EXPECT_EQ(handler->seen, (std::vector<std::string> { "connection BVLaunchForAutomationConnectionCommand", "server BVLaunchRemoteAutomationServerCommand" }));
    EXPECT_TRUE(log.contains("Warning: executeWithHandler called on BVCommand base class."));
}

TEST_F(BVCommandTest, CompanionProgramStartedByTheSchemeReadsTheCommand)
{
    // The companion shares the user's pasteboard: the same HOME.
    std::string previousHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", m_folder.path().c_str(), 1);
    // Drops the fixture's pasteboard in favour of the default one, which the companion can reach
    // too. HOME has to be changed before this, so that both programs find it in the test's folder.
    UIPasteboard::setGeneralPasteboard(nullptr);
    // Optional so that the scheme can be unregistered in the middle of the test.
    std::optional<ScopedURLSchemeHandler> companion;
    // The opened URL takes the place of "%u" on the companion's command line, and the companion
    // repeats it at the start of its result.
    companion.emplace("corvanta", std::vector<std::string> { BV_COMPANION_STUB, "%u" });
    // The roles are reversed here: the app sends and the companion reads. Sent under the
    // companion's own identifier, the command would count as its own hand-off.
    actAs("com.quorbel.vitrello");

    auto command = handOff(make<BVSocketsServerRemoteAutomationProviderConnectionInfo>(8082));
    bool done = false;
    // Success means that the program was started, not that it has read the command, which is why
    // the result is waited for below.
    EXPECT_TRUE(command->sendToApplicationWithLaunchURL("corvanta", [&] { done = true; }));
    EXPECT_TRUE(done);

    std::string result;
    // Waits at most 400 times 25 milliseconds, that is 10 seconds, and stops as soon as there is a
    // result. While the file does not exist the read leaves the string empty.
    for (int i = 0; i < 400 && result.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ifstream(m_folder.file("companion-result.txt")) >> result;
    }
    // The URL, the agent id, the message id and the port, so the nested connection info has
    // crossed the process boundary as well.
    EXPECT_EQ(result, "corvanta://|agent-7|msg-42|8082");
    // The item was taken by the other process, and this one has to see that.
    EXPECT_FALSE(UIPasteboard::generalPasteboard()->dataForPasteboardType(BVCommandPasteboardType));

    companion.reset();
    // With the registration gone the same URL no longer opens, so it was this handler that
    // answered before.
    EXPECT_FALSE(UIApplication::sharedApplication()->openURL("corvanta://"));
    ::setenv("HOME", previousHome.c_str(), 1);
    UIPasteboard::setGeneralPasteboard(m_pasteboard);
}
