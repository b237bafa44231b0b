#pragma once

#include "NSCoder.h"
#include "NSDictionary.h"
#include "NSError.h"

#include <functional>
#include <string>

inline constexpr const char* BVCommandPasteboardType = "com.quorbel.bvtest";
inline constexpr const char* BVCommandSenderVersion = "2.2.0";
inline constexpr const char* BVCommandAppToken = "corvanta";
// How old (seconds) a command from another app may be and still be honoured.
// One dated ahead of the clock is fresh: the companion's clock may run ahead,
// and the item is consumed by the read whether it is honoured or not.
inline constexpr double BVCommandMaximumAge = 25.0;

// A launch command: the small archive that the agent and the companion app
// leave for each other on the general pasteboard.
class BVCommand : public NSObject, public NSCoding {
    OBJC_CLASS(BVCommand, NSObject)
public:
    // Now, this app's identifier, the current settings, an empty state.
    BVCommand();

    // The valid command on the pasteboard, or nil. The item is consumed;
    // `error` (code 4103) only when the data does not unarchive as a command.
    static Ref<BVCommand> commandFromPasteboard(Ref<NSError>* error = nullptr);
    // The classes a command archive may name.
    static std::vector<Class*> archiveClasses();

    void writeToPasteboard() const;
    // Writes the pasteboard, opens "<scheme>://" and then runs `doneAction`.
    // An empty scheme only writes. When the URL does not open, the failure is
    // logged and `doneAction` is not run; answers whether it opened.
    bool sendToApplicationWithLaunchURL(const std::string& scheme, std::function<void()> doneAction = nullptr) const;

    // Not written by this app, and at most 25 s old (and at most 5 s ahead).
    bool isValid() const;
    bool isValidAt(double nowSinceReferenceDate) const;

    // Double dispatch to the handler, through "executeWithHandler:".
    void executeWithHandler(NSObject* handler);

    double timestamp() const { return m_timestamp; }
    void setTimestamp(double timestamp) { m_timestamp = timestamp; }
    const std::string& senderAppIdentifier() const { return m_senderAppIdentifier; }
    const std::string& senderVersion() const { return m_senderVersion; }
    const std::string& appToken() const { return m_appToken; }
    NSDictionary* settingsDictionary() const { return m_settingsDictionary.get(); }
    void setSettingsDictionary(Ref<NSDictionary> settings) { m_settingsDictionary = std::move(settings); }
    NSMutableDictionary* brevantState() const { return m_brevantState.get(); }
    void setBrevantState(Ref<NSMutableDictionary> state) { m_brevantState = std::move(state); }

    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    static void describe(objc::ClassBuilder<BVCommand>& builder);

private:
    void executeWithHandlerImpl(NSObject* handler);

    double m_timestamp { 0 };
    std::string m_senderAppIdentifier;
    std::string m_senderVersion;
    std::string m_appToken;
    Ref<NSDictionary> m_settingsDictionary;
    Ref<NSMutableDictionary> m_brevantState;
};
