/*
 * Builds errors and their texts, which live in the userInfo dictionary under fixed keys.
 * errorWithDescription writes them there and the two localized getters read them back, so both
 * sides must use the same keys. The constructor swaps a null userInfo for an empty dictionary, so
 * the getters needn't test for one.
 */
#include "NSError.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(NSError)

NSError::NSError(std::string domain, NSInteger code, Ref<NSDictionary> userInfo)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_userInfo(userInfo ? std::move(userInfo) : NSDictionary::dictionary())
{
}

Ref<NSError> NSError::errorWithDescription(std::string domain, NSInteger code, std::string description, std::string failureReason)
{
    auto info = NSMutableDictionary::dictionary();
    info->setObject(NSString::create(std::move(description)), NSLocalizedDescriptionKey);
    if (!failureReason.empty())
        info->setObject(NSString::create(std::move(failureReason)), NSLocalizedFailureReasonErrorKey);
    return errorWithDomain(std::move(domain), code, info);
}

std::string NSError::localizedDescription() const
{
    if (auto* text = objc_cast<NSString>(m_userInfo->objectForKey(NSLocalizedDescriptionKey)))
        return text->UTF8String();
    // Reached when the key is absent or its value isn't an NSString; domain Disk and code 7 end
    // the text with "(Disk error 7.)".
    return objc::format("The operation couldn\u2019t be completed. (%@ error %ld.)", m_domain, m_code);
}

std::string NSError::localizedFailureReason() const
{
    if (auto* text = objc_cast<NSString>(m_userInfo->objectForKey(NSLocalizedFailureReasonErrorKey)))
        return text->UTF8String();
    return {};
}

std::string NSError::description() const
{
    return objc::format("Error Domain=%@ Code=%ld \"%@\"", m_domain, m_code, localizedDescription());
}
