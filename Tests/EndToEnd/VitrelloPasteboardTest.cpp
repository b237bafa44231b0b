// The app started with a damaged pasteboard file: it starts, serves a runner
// and says once which file it could not read; a launch command the companion
// leaves afterwards replaces the file and is honoured at the next start. A
// file whose item types are not valid text reads with them repaired, and
// stays readable when the agent takes its own item away.
#include "BeastTestServers.h"
#include "VitrelloProcess.h"
#include "WebSocketRunnerSide.h"

#include "NSData.h"
#include "NSDictionary.h"
#include "NSPropertyListSerialization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

using nlohmann::json;

namespace {

// A binary property list whose dictionary has a key holding U+0000: libplist
// aborts the process when that key is read.
constexpr const char* kKeyWithZero = "YnBsaXN0MDDSAQIDBlpCVlNlX3Rpc3RuZxAQQlZTdXMBAAANT25DcmFzaNEEBVRwb3J0VDUwMDAJCA0YKy4zOACAAAAAAAABAQAAAAAAAAAHAAAAAAAAAAAAAAAAAAAAOQ==";

// Two items: the first of the launch command's type holds no command, the
// second's type is the byte 0xB5 in a text marked ASCII.
constexpr const char* kTypeNotText = "YnBsaXN0MDCiAQLRAwTRBQZfEBJjb20ucXVvcmJlbC5idnRlc3RBelG1QXgICw4RJigqAAAAAAAAAQEAAAAAAAAABwAAAAAAAAAAAAAAAAAAACw=";

std::string pasteboardFile(const std::string& home)
{
    return home + "/Library/Pasteboards/general.plist";
}

std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string base64Decoded(const char* text)
{
    auto data = NSData::initWithBase64EncodedString(std::string_view(text), 0);
    return data ? std::string(reinterpret_cast<const char*>(data->byteData()), data->length()) : std::string();
}

// Starts the test host with `pasteboard`, the bytes of a file, as its
// general pasteboard.
std::unique_ptr<VitrelloProcess> startWithPasteboard(const std::string& pasteboard)
{
    return std::make_unique<VitrelloProcess>(VITRELLO_QA_TEST_HOST, std::vector<std::string> { "--headless" }, [&](const std::string& home) {
        std::filesystem::create_directories(home + "/Library/Pasteboards");
        std::ofstream(pasteboardFile(home), std::ios::binary) << pasteboard;
    });
}

// Connects a runner to `app`, shakes hands and lists the elements.
void expectServesARunner(VitrelloProcess& app, BVTestRunnerClient& runner)
{
    ASSERT_TRUE(app.connect(runner)) << app.log();
    ASSERT_TRUE(runner.handshake()) << app.log();
    auto reply = runner.command("ctrl.getElements", json::object(), 30);
    EXPECT_EQ(BVTestRunnerClient::resultCode(reply), 100) << (reply ? reply->dump() : "no reply") << "\n" << app.log();
}

size_t linesNaming(const std::string& log, const std::string& path)
{
    std::istringstream lines(log);
    size_t count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.find(path) != std::string::npos;
    return count;
}

}

TEST(VitrelloPasteboard, ADamagedPasteboardNeitherStopsTheAppNorLaterLaunchCommands)
{
    auto started = startWithPasteboard(base64Decoded(kKeyWithZero));
    VitrelloProcess& first = *started;
    BVTestRunnerClient runner;
    expectServesARunner(first, runner);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(linesNaming(first.log(), pasteboardFile(first.home())), 1u) << first.log();

    // The companion's launch command replaces the damaged file; the next
    // start (in a HOME of its own holding that file) dials the runner it names.
    beasttest::TestWebSocketServer server;
    leaveLaunchCommand(first.home(), { "--runner", server.url(), "--shared-key", "key-9" });
    runner.close();
    ASSERT_TRUE(first.terminate()) << first.log();
    EXPECT_EQ(linesNaming(first.log(), pasteboardFile(first.home())), 1u) << first.log();

    auto restarted = startWithPasteboard(fileBytes(pasteboardFile(first.home())));
    VitrelloProcess& second = *restarted;
    WebSocketRunnerSide dialled(server);
    ASSERT_TRUE(dialled.waitForConnection(1)) << second.log();
    json info = dialled.request("server", { { "handshake", "hs_get_client_info" } });
    EXPECT_EQ(info["identity"]["sharedKey"], "key-9") << info.dump() << "\n" << second.log();
    EXPECT_EQ(second.log().find("does not read"), std::string::npos) << second.log();
}

TEST(VitrelloPasteboard, AnItemTypeThatIsNotTextSurvivesTheLookForALaunchCommand)
{
    auto started = startWithPasteboard(base64Decoded(kTypeNotText));
    VitrelloProcess& first = *started;
    // An item of the launch command's type that is no command ends the
    // start-up: no runner is served in this lifetime.
    const std::string undecodable = "BrevantPlugin Unexpected error: Unable to deserialize clipboard command.";
    ASSERT_TRUE(VitrelloProcess::waitUntil(30, [&] { return first.log().find(undecodable) != std::string::npos; })) << first.log();
    BVTestRunnerClient refused;
    EXPECT_FALSE(first.connect(refused, 1)) << first.log();

    // The agent took its own item away; the other is still there, its type
    // repaired, and the file reads.
    Ref<NSError> error;
    auto items = objc_cast<NSArray>(NSPropertyListSerialization::propertyListWithContentsOfFile(pasteboardFile(first.home()), 0, &error));
    ASSERT_TRUE(items) << (error ? error->description() : "not a list");
    ASSERT_EQ(items->count(), 1u) << items->description();
    auto* item = objc_cast<NSDictionary>(items->objectAtIndex(0));
    ASSERT_TRUE(item && item->count() == 1) << items->description();
    EXPECT_EQ(item->allKeys()->objectAtIndex(0)->description(), "\uFFFD");
    auto* value = objc_cast<NSData>(item->objectForKey("\uFFFD"));
    ASSERT_TRUE(value);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(value->byteData()), value->length()), "x");
    ASSERT_TRUE(first.terminate()) << first.log();

    auto restarted = startWithPasteboard(fileBytes(pasteboardFile(first.home())));
    VitrelloProcess& second = *restarted;
    BVTestRunnerClient runner;
    expectServesARunner(second, runner);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(second.log().find("does not read"), std::string::npos) << second.log();
    EXPECT_TRUE(NSPropertyListSerialization::propertyListWithContentsOfFile(pasteboardFile(second.home())));
}
