/*
 * Carries a command between two apps through an archive on the general pasteboard. The sender
 * fills a command, which sendToApplicationWithLaunchURL archives to the pasteboard before it opens
 * the other app's URL. The receiver calls commandFromPasteboard, which unarchives the item,
 * removes it and hands the command out if isValid accepts its sender and age. executeWithHandler
 * then goes through the runtime, so that the method registered by the command's own class runs.
 * encodeWithCoder and initWithCoder must agree on their keys.
 */
#include "BVCommand.h"

#include "BVCrashReport.h"
#include "BVError.h"
#include "BVLaunchForAutomationConnectionCommand.h"
#include "BVLaunchRemoteAutomationServerCommand.h"
#include "BVSettingsManager.h"
#include "BVSocketsServerRemoteAutomationProviderConnectionInfo.h"
#include "BVWebSocketsClientRemoteAutomationProviderConnectionInfo.h"
#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSBundle.h"
#include "NSDate.h"
#include "NSKeyedArchiver.h"
#include "NSKeyedUnarchiver.h"
#include "NSLog.h"
#include "NSURL.h"
#include "NSValue.h"
#include "UIApplication.h"
#include "UIPasteboard.h"

OBJC_IMPLEMENT_CLASS(BVCommand)

namespace {

// A null decode becomes an empty string, so callers cannot tell a missing text from an empty one.
std::string decodeText(NSCoder* coder, std::string_view key)
{
    auto text = coder->decodeObjectOfClass<NSString>(key);
    return text ? text->UTF8String() : std::string();
}

}

BVCommand::BVCommand()
    : m_timestamp(NSDate::currentTimeIntervalSinceReferenceDate())
    , m_senderAppIdentifier(NSBundle::mainBundle()->bundleIdentifier())
    , m_senderVersion(BVCommandSenderVersion)
    , m_appToken(BVCommandAppToken)
    , m_brevantState(NSMutableDictionary::dictionary())
{
    // Without default settings the dictionary stays null.
    if (auto settings = BVSettingsManager::defaultSettings())
        m_settingsDictionary = settings->settingsDictionary();
}

// Passed to the unarchiver as the permitted classes. A new command class, or a new type stored in
// a command's fields or dictionaries, has to be added here or the receiving side cannot unarchive
// it.
std::vector<Class*> BVCommand::archiveClasses()
{
    return {
        BVLaunchForAutomationConnectionCommand::staticClass(),
        BVLaunchRemoteAutomationServerCommand::staticClass(),
        BVCommand::staticClass(),
        BVSocketsServerRemoteAutomationProviderConnectionInfo::staticClass(),
        BVWebSocketsClientRemoteAutomationProviderConnectionInfo::staticClass(),
        BVCrashReport::staticClass(),
        NSString::staticClass(),
        NSNumber::staticClass(),
        NSData::staticClass(),
        NSDate::staticClass(),
        NSURL::staticClass(),
        NSDictionary::staticClass(),
        NSArray::staticClass(),
    };
}

Ref<BVCommand> BVCommand::commandFromPasteboard(Ref<NSError>* error)
{
    auto pasteboard = UIPasteboard::generalPasteboard();
    Ref<NSData> data = pasteboard->dataForPasteboardType(BVCommandPasteboardType);
    Ref<BVCommand> command;
    // Empty data is how the platform's pasteboard clears the item: no command.
    if (data && data->length() == 0)
        pasteboard->removeItemsOfType(BVCommandPasteboardType);
    else if (data) {
        // The reason stays null when the data unarchives to an object that is not a BVCommand; the
        // log then says "not a command".
        Ref<NSError> reason;
        command = objc_cast<BVCommand>(NSKeyedUnarchiver::unarchivedObjectOfClasses(archiveClasses(), data.get(), &reason));
        if (!command) {
            NSLog("An exception occurred while deserializing a command: %@", reason ? reason->localizedDescription() : std::string("not a command"));
            if (error)
                *error = BVError::errorForUnableToDeserializeCommand();
        }
        // Only our own item goes; whatever else the user copied stays.
        pasteboard->removeItemsOfType(BVCommandPasteboardType);
    }
    // Validity is tested after the item is gone, so a stale command or one of our own is used up
    // too. That case gives nil without setting `error`.
    return command && command->isValid() ? command : nullptr;
}

void BVCommand::writeToPasteboard() const
{
    Ref<NSError> error;
    Ref<NSData> data = NSKeyedArchiver::archivedDataWithRootObject(const_cast<BVCommand*>(this), &error);
    if (!data) {
        NSLog("BVCommand - writeToPasteboard: %@", error.get());
        return;
    }
    UIPasteboard::generalPasteboard()->setData(data.get(), BVCommandPasteboardType);
}

bool BVCommand::sendToApplicationWithLaunchURL(const std::string& scheme, std::function<void()> doneAction) const
{
    // The pasteboard is written before the URL opens, since the other app may read it as soon as
    // it comes forward. An empty scheme still leaves the command there, though the answer is
    // false.
    writeToPasteboard();
    if (scheme.empty())
        return false;
    std::string url = scheme + "://";
    if (!UIApplication::sharedApplication()->openURL(url)) {
        NSLog("BVCommand - could not open %s; the app keeps running", url);
        return false;
    }
    if (doneAction)
        doneAction();
    return true;
}

bool BVCommand::isValid() const
{
    return isValidAt(NSDate::currentTimeIntervalSinceReferenceDate());
}

bool BVCommand::isValidAt(double now) const
{
    // A command this app wrote itself is refused whatever its age.
    if (m_senderAppIdentifier == NSBundle::mainBundle()->bundleIdentifier())
        return false;
    // The limit itself still passes: a command stamped 100 is accepted at 125 and refused at
    // 125.5.
    return now - m_timestamp <= BVCommandMaximumAge;
}

void BVCommand::executeWithHandler(NSObject* handler)
{
    // Sends the selector rather than calling executeWithHandlerImpl, which is not virtual: each
    // subclass registers its own under the same name, and the runtime picks by the object's class.
    msgSend<void>(this, "executeWithHandler:"_sel, handler);
}

void BVCommand::executeWithHandlerImpl(NSObject*)
{
    // Reached when the object's class registers no "executeWithHandler:" of its own.
    NSLog("Warning: executeWithHandler called on BVCommand base class.");
}

void BVCommand::encodeWithCoder(NSCoder* coder) const
{
    coder->encodeObject(NSNumber::numberWithDouble(m_timestamp).get(), "bvCommandTimestamp");
    coder->encodeObject(NSString::create(m_senderAppIdentifier).get(), "bvCommandSender");
    coder->encodeObject(NSString::create(m_senderVersion).get(), "bvCommandVersion");
    coder->encodeObject(NSString::create(m_appToken).get(), "bvCommandAppToken");
    coder->encodeObject(m_settingsDictionary.get(), "bvCommandSettings");
    coder->encodeObject(m_brevantState.get(), "bvCommandBrevantState");
}

bool BVCommand::initWithCoder(NSCoder* coder)
{
    auto timestamp = coder->decodeObjectOfClass<NSNumber>("bvCommandTimestamp");
    // A missing timestamp reads as 0, the reference date itself, so the age test later rejects the
    // command as far too old.
    m_timestamp = timestamp ? timestamp->doubleValue() : 0;
    m_senderAppIdentifier = decodeText(coder, "bvCommandSender");
    m_senderVersion = decodeText(coder, "bvCommandVersion");
    m_appToken = decodeText(coder, "bvCommandAppToken");
    m_settingsDictionary = coder->decodeObjectOfClass<NSDictionary>("bvCommandSettings");
    auto state = coder->decodeObjectOfClass<NSDictionary>("bvCommandBrevantState");
    // Copied into a mutable dictionary because the archive is asked for a plain one. Without an
    // entry the state is null, unlike the empty dictionary the constructor makes, so readers of a
    // decoded command must allow for null.
    m_brevantState = state ? NSMutableDictionary::dictionaryWithDictionary(state.get()) : nullptr;
    return !coder->hasFailed();
}

void BVCommand::describe(objc::ClassBuilder<BVCommand>& builder)
{
    builder.adopts<NSCoding>();
    builder.method<&BVCommand::executeWithHandlerImpl>("executeWithHandler:");
    builder.method<&BVCommand::isValid>("isValid");
    builder.method<&BVCommand::writeToPasteboard>("writeToPasteboard");
}
