/*
 * Keeps one hardware identifier for the process behind a mutex and answers the by-name query from
 * a copy of it, so the size and the bytes of one answer come from the same text.
 */
#include "SystemInfo.h"

#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

std::mutex s_mutex;
std::string s_machine = SystemInfo::kDefaultHardwareMachine;

}

std::string SystemInfo::hardwareMachine()
{
    std::lock_guard lock(s_mutex);
    return s_machine;
}

void SystemInfo::setHardwareMachine(std::string identifier)
{
    std::lock_guard lock(s_mutex);
    s_machine = identifier.empty() ? std::string(kDefaultHardwareMachine) : std::move(identifier);
}

int SystemInfo::sysctlByName(const char* name, void* oldp, size_t* oldlenp, const void* newp, size_t)
{
    if (!name || std::strcmp(name, "hw.machine") != 0) {
        errno = ENOENT;
        return -1;
    }
    if (newp) {
        errno = EPERM;
        return -1;
    }
    if (!oldlenp) {
        errno = EINVAL;
        return -1;
    }
    std::string value = hardwareMachine();
    // For the default identifier this is 10: nine characters and the terminating zero, which the
    // copy below takes along.
    size_t needed = value.size() + 1;
    if (!oldp) {
        *oldlenp = needed;
        return 0;
    }
    if (*oldlenp < needed) {
        errno = ENOMEM;
        return -1;
    }
    std::memcpy(oldp, value.c_str(), needed);
    *oldlenp = needed;
    return 0;
}
