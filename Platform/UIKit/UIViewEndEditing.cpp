/*
 * Resigns the first responder inside a view while a file-wide flag tells whether that resign is
 * forced.
 */
#include "UIViewEndEditing.h"

#include "UIView.h"

namespace {

bool s_forcing = false;

}

bool UIViewEndEditing(UIView* view, bool force)
{
    auto* responder = objc_cast<UIView>(UIResponder::currentFirstResponder());
    if (!view || !responder || !responder->isDescendantOfView(view))
        return true;
    Ref<UIView> held(responder);
    // Saved and put back afterwards, so a nested call leaves the outer call's flag intact.
    bool wasForcing = s_forcing;
    s_forcing = force;
    bool resigned = held->resignFirstResponder();
    s_forcing = wasForcing;
    return resigned;
}

bool UIViewIsForcingEndEditing()
{
    return s_forcing;
}
