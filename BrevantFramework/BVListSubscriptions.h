#pragma once

#include "UIScrollView.h"

#include <utility>
#include <vector>

// The lists a table or collection translator has subscribed, each with its
// state. Lists are held weakly: a list that goes away takes its state with
// it, so a new list at the same address starts afresh.
template<typename State, typename DummyDelegate>
class BVListSubscriptions {
public:
    State* stateFor(const UIScrollView* list)
    {
        dropGoneLists();
        for (auto& [held, state] : m_states) {
            if (held.lock().get() == list)
                return state.get();
        }
        return nullptr;
    }

    // A list without a delegate gets the dummy, whose class carries the
    // selection and scroll hooks.
    void subscribe(UIScrollView* list, DummyDelegate* dummyDelegate)
    {
        if (!list)
            return;
        if (State* state = stateFor(list)) {
            // A new touch on a list still scrolling from the last one.
            if (state->waitsForScrollEnd()) {
                state->setDidHandleRecordedEvent(false);
                state->setWaitsForScrollEnd(false);
            }
            return;
        }
        auto state = make<State>();
        if (!list->delegate()) {
            list->setDelegate(dummyDelegate);
            state->setUsesDummyDelegate(true);
        }
        m_states.emplace_back(WeakPtr<UIScrollView>(list), std::move(state));
    }

    void unsubscribe(UIScrollView* list)
    {
        dropGoneLists();
        for (auto it = m_states.begin(); it != m_states.end(); ++it) {
            if (it->first.lock().get() != list)
                continue;
            Ref<State> state = it->second;
            m_states.erase(it);
            if (state->usesDummyDelegate() && objc_cast<DummyDelegate>(list->delegate()))
                list->setDelegate(nullptr);
            return;
        }
    }

    // The touch sequence is over. A list that scrolls on with our dummy
    // delegate keeps it until it reports the end of scrolling.
    void finishTouch(UIScrollView* list)
    {
        State* state = stateFor(list);
        if (state && state->usesDummyDelegate() && list->isDecelerating()) {
            state->setWaitsForScrollEnd(true);
            return;
        }
        unsubscribe(list);
    }

    // A list reported the end of its scrolling.
    void scrollingEnded(UIScrollView* list)
    {
        State* state = stateFor(list);
        if (state && state->waitsForScrollEnd())
            unsubscribe(list);
    }

private:
    void dropGoneLists()
    {
        std::erase_if(m_states, [](const auto& entry) { return !entry.first.lock(); });
    }

    std::vector<std::pair<WeakPtr<UIScrollView>, Ref<State>>> m_states;
};
