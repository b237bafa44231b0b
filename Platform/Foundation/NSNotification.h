/*
 * Carries a name, an optional object and an optional dictionary from a poster to its observers;
 * having no setters, one instance serves all observers of a post.
 */
#pragma once

#include "NSDictionary.h"

#include <string>
#include <string_view>

// An immutable notification; it retains its object and user info.
class NSNotification : public NSObject {
    OBJC_CLASS(NSNotification, NSObject)
public:
    NSNotification(std::string name, Ref<NSObject> object, Ref<NSDictionary> userInfo);
    static Ref<NSNotification> notificationWithName(std::string_view name, NSObject* object, NSDictionary* userInfo = nullptr);

    const std::string& name() const { return m_name; }
    // Borrowed: valid while the notification lives, null when there is no object.
    NSObject* object() const { return m_object.get(); }
    NSDictionary* userInfo() const { return m_userInfo.get(); }

    std::string description() const override;
    static void describe(objc::ClassBuilder<NSNotification>& builder);

private:
    std::string m_name;
    Ref<NSObject> m_object;
    Ref<NSDictionary> m_userInfo;
};
