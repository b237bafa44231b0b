/*
 * Keeps the table of screen classes by name, and helps screens with their tagged controls and
 * table cells. Screens register themselves from static initialisers, and a lookup later finds how
 * to make one.
 */
#include "VitrelloScreens.h"

#include "UILabel.h"
#include "UITableView.h"
#include "UITableViewCell.h"

#include <map>

namespace {

std::map<std::string, VitrelloScreen>& screens()
{
    // Made on first use, so it is ready whichever file's initialisers run first, and never
    // destroyed.
    static auto* table = new std::map<std::string, VitrelloScreen>;
    return *table;
}

}

const VitrelloScreen* vitrelloScreenNamed(const std::string& className)
{
    auto found = screens().find(className);
    // A std::map does not move its entries and none is erased here, so the pointer stays good.
    return found == screens().end() ? nullptr : &found->second;
}

bool registerVitrelloScreen(const std::string& className, VitrelloScreen screen)
{
    // A name already present keeps its first entry, and the result is false.
    return screens().emplace(className, std::move(screen)).second;
}

UILabel* vitrelloLabelForTag(std::initializer_list<UILabel*> labels, NSInteger tag)
{
    if (tag < 1 || static_cast<size_t>(tag) > labels.size())
        return nullptr;
    // Tags count from 1, so tag 2 picks index 1.
    return labels.begin()[tag - 1];
}

void vitrelloForEachTaggedControl(UIView* root, const std::function<void(UIView*)>& call)
{
    for (NSInteger tag = 1; root && tag <= 4; ++tag) {
        if (UIView* control = root->viewWithTag(tag))
            call(control);
    }
}

Ref<UITableViewCell> vitrelloTableCell(UITableView* table, const char* identifier, const std::string& text)
{
    Ref<UITableViewCell> cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, identifier);
    cell->textLabel()->setText(text);
    return cell;
}
