/*
 * Builds, archives and runs the command that lets another app take up an automation connection.
 * The factory fills in the connection details, encodeWithCoder and initWithCoder carry them across
 * in addition to the base fields, and executeWithHandlerImpl passes the command to a handler.
 * sessionIdentity then turns the stored texts into the form the handshake takes. A new field has
 * to be added to both coder methods under one key, or it is lost on the way.
 */
#include "BVLaunchForAutomationConnectionCommand.h"

#include "BVCrashReport.h"
#include "BVSocketsServerRemoteAutomationProviderConnectionInfo.h"
#include "BVWebSocketsClientRemoteAutomationProviderConnectionInfo.h"
#include "ClassBuilder.h"
#include "MessageSend.h"

OBJC_IMPLEMENT_CLASS(BVLaunchForAutomationConnectionCommand)

namespace {

std::string decodeLaunchText(NSCoder* coder, std::string_view key)
{
    auto text = coder->decodeObjectOfClass<NSString>(key);
    return text ? text->UTF8String() : std::string();
}

}

// The base constructor stamps time, sender and settings, so the command's age counts from this
// call. The screenshot flag is not a parameter and stays false until setTakeScreenshot.
Ref<BVLaunchForAutomationConnectionCommand> BVLaunchForAutomationConnectionCommand::launchForAutomationConnectionCommandWithConnectionInfo(Ref<NSObject> connectionInfo,
    std::string sharedKey, std::string agentId, std::string testerId, std::string testersMessageId, Ref<BVCrashReport> crashReport)
{
    auto command = make<BVLaunchForAutomationConnectionCommand>();
    command->m_connectionInfo = std::move(connectionInfo);
    command->m_sharedKey = std::move(sharedKey);
    command->m_agentId = std::move(agentId);
    command->m_testerId = std::move(testerId);
    command->m_testersMessageId = std::move(testersMessageId);
    command->m_crashReport = std::move(crashReport);
    return command;
}

void BVLaunchForAutomationConnectionCommand::setCrashReport(Ref<BVCrashReport> report)
{
    // The full BVCrashReport class is included here, while the header only declares its name.
    m_crashReport = std::move(report);
}

void BVLaunchForAutomationConnectionCommand::executeWithHandlerImpl(NSObject* handler)
{
    SEL selector = "handleLaunchForAutomationConnectionCommand:"_sel;
    // A null handler, or one that lacks the method, means the command is dropped without a log
    // entry.
    if (handler && handler->respondsToSelector(selector))
        msgSend<void>(handler, selector, static_cast<NSObject*>(this));
}

void BVLaunchForAutomationConnectionCommand::encodeWithCoder(NSCoder* coder) const
{
    BVCommand::encodeWithCoder(coder);
    coder->encodeObject(m_connectionInfo.get(), "connectionInfo");
    coder->encodeObject(NSString::create(m_sharedKey).get(), "sharedKey");
    coder->encodeObject(NSString::create(m_agentId).get(), "agentId");
    coder->encodeObject(NSString::create(m_testerId).get(), "testerId");
    // The key differs from the field's name; initWithCoder reads the same "launchMessageId", so
    // change both together or neither.
    coder->encodeObject(NSString::create(m_testersMessageId).get(), "launchMessageId");
    coder->encodeObject(m_crashReport.get(), "crashReport");
    coder->encodeBool(m_takeScreenshot, "takeScreenshot");
}

bool BVLaunchForAutomationConnectionCommand::initWithCoder(NSCoder* coder)
{
    // The base fields come first, and a failure there ends the decoding with this class's fields
    // untouched.
    if (!BVCommand::initWithCoder(coder))
        return false;
    // The field is a plain NSObject, so this list is what limits it to the two kinds of connection
    // info. A third kind needs adding here and in BVCommand::archiveClasses().
    m_connectionInfo = coder->decodeObjectOfClasses(
        { BVSocketsServerRemoteAutomationProviderConnectionInfo::staticClass(), BVWebSocketsClientRemoteAutomationProviderConnectionInfo::staticClass() }, "connectionInfo");
    m_sharedKey = decodeLaunchText(coder, "sharedKey");
    m_agentId = decodeLaunchText(coder, "agentId");
    m_testerId = decodeLaunchText(coder, "testerId");
    m_testersMessageId = decodeLaunchText(coder, "launchMessageId");
    m_crashReport = coder->decodeObjectOfClass<BVCrashReport>("crashReport");
    m_takeScreenshot = coder->decodeBoolForKey("takeScreenshot");
    return !coder->hasFailed();
}

void BVLaunchForAutomationConnectionCommand::describe(objc::ClassBuilder<BVLaunchForAutomationConnectionCommand>& builder)
{
    builder.method<&BVLaunchForAutomationConnectionCommand::executeWithHandlerImpl>("executeWithHandler:");
    builder.getter<&BVLaunchForAutomationConnectionCommand::takeScreenshot>("takeScreenshot");
}

BVSessionIdentity BVLaunchForAutomationConnectionCommand::sessionIdentity() const
{
    auto present = [](const std::string& text) { return text.empty() ? std::nullopt : std::optional<std::string>(text); };
    // Filled by position, with the message id before the tester id, unlike the order of the
    // fields. Swapping two of the optional texts would still compile. The shared key is passed as
    // it is, even when empty, while an empty agent id becomes an absent value.
    return { m_sharedKey, present(m_agentId), present(m_testersMessageId), present(m_testerId), m_takeScreenshot };
}
