/*
 * Declares an error value: a domain, a code and a dictionary of details, given at construction and
 * with no setters. Descriptions are worked out from these on each call rather than stored. The
 * dictionary is shared, not copied, so later edits to a mutable one passed in show through.
 */
#pragma once

#include "NSDictionary.h"

inline constexpr const char* NSLocalizedDescriptionKey = "NSLocalizedDescription";
inline constexpr const char* NSLocalizedFailureReasonErrorKey = "NSLocalizedFailureReason";

class NSError : public NSObject {
    OBJC_CLASS(NSError, NSObject)
public:
    NSError(std::string domain, NSInteger code, Ref<NSDictionary> userInfo);
    static Ref<NSError> errorWithDomain(std::string domain, NSInteger code, Ref<NSDictionary> userInfo = nullptr)
    {
        return make<NSError>(std::move(domain), code, std::move(userInfo));
    }
    // With the localized description (and failure reason, when given) in userInfo.
    static Ref<NSError> errorWithDescription(std::string domain, NSInteger code, std::string description, std::string failureReason = {});

    const std::string& domain() const { return m_domain; }
    NSInteger code() const { return m_code; }
    // Borrowed, and never null even when the error was made without one.
    NSDictionary* userInfo() const { return m_userInfo.get(); }
    std::string localizedDescription() const;
    std::string localizedFailureReason() const;

    std::string description() const override;

private:
    std::string m_domain;
    NSInteger m_code;
    Ref<NSDictionary> m_userInfo;
};
