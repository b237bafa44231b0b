#include "VitrelloScreens.h"

#include <map>

namespace {

std::map<std::string, VitrelloScreen>& screens()
{
    static auto* table = new std::map<std::string, VitrelloScreen>;
    return *table;
}

}

const VitrelloScreen* vitrelloScreenNamed(const std::string& className)
{
    auto found = screens().find(className);
    return found == screens().end() ? nullptr : &found->second;
}

bool registerVitrelloScreen(const std::string& className, VitrelloScreen screen)
{
    return screens().emplace(className, std::move(screen)).second;
}
