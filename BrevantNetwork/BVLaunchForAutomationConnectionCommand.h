/*
 * Declares a command that is made by its factory in one app, archived, and decoded in another,
 * where a handler reads it through the getters. It adds connection details to the base command's
 * time stamp, sender and settings, and the base's validity test applies to it unchanged. Its
 * identity texts are plain strings in which empty stands for absent.
 */
#pragma once

#include "BVCommand.h"
#include "BVSessionIdentity.h"

class BVCrashReport;

// The hand-off and resume command: how to reconnect, the connection's
// identities and the runner message still to be answered.
class BVLaunchForAutomationConnectionCommand : public BVCommand {
    OBJC_CLASS(BVLaunchForAutomationConnectionCommand, BVCommand)
public:
    BVLaunchForAutomationConnectionCommand() = default;
    // `connectionInfo`: a sockets-server or a WebSocket-client connection info.
    static Ref<BVLaunchForAutomationConnectionCommand> launchForAutomationConnectionCommandWithConnectionInfo(Ref<NSObject> connectionInfo, std::string sharedKey,
        std::string agentId, std::string testerId, std::string testersMessageId, Ref<BVCrashReport> crashReport);

    // Borrowed from the command, and null when none was given or decoded.
    NSObject* connectionInfo() const { return m_connectionInfo.get(); }
    const std::string& sharedKey() const { return m_sharedKey; }
    void setSharedKey(std::string key) { m_sharedKey = std::move(key); }
    const std::string& agentId() const { return m_agentId; }
    void setAgentId(std::string id) { m_agentId = std::move(id); }
    const std::string& testerId() const { return m_testerId; }
    void setTesterId(std::string id) { m_testerId = std::move(id); }
    const std::string& testersMessageId() const { return m_testersMessageId; }
    void setTestersMessageId(std::string id) { m_testersMessageId = std::move(id); }
    BVCrashReport* crashReport() const { return m_crashReport.get(); }
    void setCrashReport(Ref<BVCrashReport> report);
    bool takeScreenshot() const { return m_takeScreenshot; }
    void setTakeScreenshot(bool take) { m_takeScreenshot = take; }
    // The identity the handshake resumes with; empty texts are absent values.
    BVSessionIdentity sessionIdentity() const;

    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    static void describe(objc::ClassBuilder<BVLaunchForAutomationConnectionCommand>& builder);

private:
    // Not an override in the C++ sense: describe() registers it for "executeWithHandler:", which
    // is how the base class reaches it.
    void executeWithHandlerImpl(NSObject* handler);

    // Typed as NSObject because two connection info classes can stand here; initWithCoder accepts
    // just those two.
    Ref<NSObject> m_connectionInfo;
    std::string m_sharedKey;
    std::string m_agentId;
    std::string m_testerId;
    std::string m_testersMessageId;
    Ref<BVCrashReport> m_crashReport;
    // Set through setTakeScreenshot or from the archive, not by the factory.
    bool m_takeScreenshot { false };
};
