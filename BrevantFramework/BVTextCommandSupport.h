#pragma once

#include "BVQuery.h"
#include "Dispatch.h"
#include "UIView.h"

#include <string_view>

// Shared steps of the commands that type into a text control.
namespace BVTextCommands {

// The wait after each character that "ios.text.setText" types.
inline constexpr double kTypingDelaySeconds = 0.1;

// Whether the found element's view is first responder, asked on the main thread.
inline bool isFirstResponder(BVQuery* queryable)
{
    Ref<UIView> view = queryable ? queryable->view() : nullptr;
    bool first = false;
    if (view)
        dispatch_main_thread([&] { first = view->isFirstResponder(); });
    return first;
}

// Whether the found element's view, or a view inside it (a search bar's
// field), is first responder, asked on the main thread.
inline bool holdsFocus(BVQuery* queryable)
{
    Ref<UIView> view = queryable ? queryable->view() : nullptr;
    bool holds = false;
    if (view) {
        dispatch_main_thread([&] {
            auto* first = objc_cast<UIView>(UIResponder::currentFirstResponder());
            holds = first && first->isDescendantOfView(view.get());
        });
    }
    return holds;
}

// The byte length of the UTF-8 sequence that starts at `text[at]`: 1 for a
// byte that starts none, so a broken text still advances.
inline size_t codePointLength(std::string_view text, size_t at)
{
    unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return at + length <= text.size() ? length : 1;
}

}
