#pragma once

#include "UIViewController.h"

#include <functional>
#include <initializer_list>
#include <string>

// The screen classes the root menu opens, by class name: how to make one
// from its layout resource (or without one when `loadsNib` is false).
struct VitrelloScreen {
    std::function<Ref<UIViewController>(const std::string& nibName)> make;
    bool loadsNib { true };
};

class UILabel;
class UITableView;
class UITableViewCell;

const VitrelloScreen* vitrelloScreenNamed(const std::string& className);
bool registerVitrelloScreen(const std::string& className, VitrelloScreen screen);

// Registers a screen class whose constructor takes its layout name.
#define VITRELLO_SCREEN(Class)                                                                                          \
    static const bool vitrello_screen_registered_##Class = registerVitrelloScreen(                                     \
        #Class, VitrelloScreen { [](const std::string& nib) -> Ref<UIViewController> { return make<Class>(nib); }, true })
#define VITRELLO_SCREEN_WITHOUT_NIB(Class)                                                                              \
    static const bool vitrello_screen_registered_##Class = registerVitrelloScreen(                                     \
        #Class, VitrelloScreen { [](const std::string&) -> Ref<UIViewController> { return make<Class>(); }, false })

// The screens' four controls tagged 1 to 4, each with its label: the label
// for a control's tag (null for other tags), and a call for each control,
// as the screens fill their labels at load.
UILabel* vitrelloLabelForTag(std::initializer_list<UILabel*> labels, NSInteger tag);
void vitrelloForEachTaggedControl(UIView* root, const std::function<void(UIView*)>& call);

// A table's cell for `identifier`, reused when one waits, else a new
// default-style cell; its label shows `text`.
Ref<UITableViewCell> vitrelloTableCell(UITableView* table, const char* identifier, const std::string& text);
