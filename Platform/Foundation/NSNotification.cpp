/*
 * Builds notifications and registers their name, object and user info as methods that can be
 * called by selector, next to the C++ getters.
 */
#include "NSNotification.h"

#include "ClassBuilder.h"
#include "NSString.h"

OBJC_IMPLEMENT_CLASS(NSNotification)

NSNotification::NSNotification(std::string name, Ref<NSObject> object, Ref<NSDictionary> userInfo)
    : m_name(std::move(name))
    , m_object(std::move(object))
    , m_userInfo(std::move(userInfo))
{
}

Ref<NSNotification> NSNotification::notificationWithName(std::string_view name, NSObject* object, NSDictionary* userInfo)
{
    return make<NSNotification>(std::string(name), Ref<NSObject>(object), Ref<NSDictionary>(userInfo));
}

std::string NSNotification::description() const
{
    return objc::format("NSNotification {name = %@; object = %@; userInfo = %@}", m_name, m_object, m_userInfo);
}

namespace {

// The C++ getter gives a std::string, which a runtime caller cannot take as an object, so it is
// wrapped in an NSString here; the other two getters already return objects.
Ref<NSObject> nameOf(NSObject* self, SEL)
{
    return NSString::create(static_cast<NSNotification*>(self)->name());
}

}

void NSNotification::describe(objc::ClassBuilder<NSNotification>& builder)
{
    builder.method("name", objc::imp(&nameOf));
    builder.getter<&NSNotification::object>("object");
    builder.getter<&NSNotification::userInfo>("userInfo");
}
