/*
 * Builds exceptions whose what() text is joined up front as "name: reason", and throws them by
 * value from raise.
 */
#include "NSException.h"

#include "NSDictionary.h"

NSException::NSException(std::string name, std::string reason, Ref<NSDictionary> userInfo)
    : m_name(std::move(name))
    , m_reason(std::move(reason))
    , m_userInfo(std::move(userInfo))
    , m_what(m_name + ": " + m_reason)
{
}

void NSException::raise(std::string name, std::string reason)
{
    throw NSException(std::move(name), std::move(reason));
}
