#pragma once

#include "UIViewController.h"

#include <functional>
#include <string>

// The screen classes the root menu opens, by class name: how to make one
// from its layout resource (or without one when `loadsNib` is false).
struct VitrelloScreen {
    std::function<Ref<UIViewController>(const std::string& nibName)> make;
    bool loadsNib { true };
};

const VitrelloScreen* vitrelloScreenNamed(const std::string& className);
bool registerVitrelloScreen(const std::string& className, VitrelloScreen screen);

// Registers a screen class whose constructor takes its layout name.
#define VITRELLO_SCREEN(Class)                                                                                          \
    static const bool vitrello_screen_registered_##Class = registerVitrelloScreen(                                     \
        #Class, VitrelloScreen { [](const std::string& nib) -> Ref<UIViewController> { return make<Class>(nib); }, true })
#define VITRELLO_SCREEN_WITHOUT_NIB(Class)                                                                              \
    static const bool vitrello_screen_registered_##Class = registerVitrelloScreen(                                     \
        #Class, VitrelloScreen { [](const std::string&) -> Ref<UIViewController> { return make<Class>(); }, false })
