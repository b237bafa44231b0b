#include "NSThread.h"

#include "ClassBuilder.h"
#include "Clock.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

OBJC_IMPLEMENT_CLASS(NSThread)

bool NSThread::isMainThread()
{
    // Linux gives the initial thread the process id as its thread id; unlike
    // an id recorded at static initialisation this cannot depend on the order
    // of initialisers.
    static thread_local const bool isMain = syscall(SYS_gettid) == getpid();
    return isMain;
}

void NSThread::sleepForTimeInterval(double seconds)
{
    Clock::current().sleep(seconds);
}

std::string NSThread::currentThreadName()
{
    char name[64] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof(name)) != 0)
        return {};
    return name;
}

void NSThread::setCurrentThreadName(const std::string& name)
{
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

void NSThread::describe(objc::ClassBuilder<NSThread>& builder)
{
    builder.classMethod<&NSThread::isMainThread>("isMainThread");
    builder.classMethod<&NSThread::sleepForTimeInterval>("sleepForTimeInterval:");
}
