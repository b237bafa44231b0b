#pragma once

#include <climits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// Groups keyed by a signed priority, shared by every registry of the agent
// (commands, view, value and HTML factories, translators). A lookup visits the
// groups from the lowest number up and stops at the first match, so a group
// added later at a taken priority, which moves below it, is consulted first.
template<typename Group>
class BVPriorityRegistry {
public:
    using Priority = long;

    // Adds one whole group. A taken priority is never merged or replaced: the
    // group goes to the next lower free number. Answers the priority used, or
    // nothing when no lower number is free.
    std::optional<Priority> addGroup(Group group, Priority priority)
    {
        while (m_groups.contains(priority)) {
            if (priority == LONG_MIN)
                return std::nullopt;
            --priority;
        }
        m_groups.emplace(priority, std::move(group));
        return priority;
    }

    // Calls match(group) in ascending priority order and answers the first
    // result that tests true; a default-constructed result when none does.
    template<typename Match>
    auto firstMatch(Match&& match) const -> std::invoke_result_t<Match&, const Group&>
    {
        for (const auto& [priority, group] : m_groups) {
            if (auto found = match(group))
                return found;
        }
        return {};
    }

    // Calls visit(group) in ascending priority order until it answers false.
    template<typename Visit>
    void forEachGroup(Visit&& visit) const
    {
        for (const auto& [priority, group] : m_groups) {
            if (!visit(group))
                return;
        }
    }

    std::vector<Priority> sortedPriorities() const
    {
        std::vector<Priority> keys;
        keys.reserve(m_groups.size());
        for (const auto& entry : m_groups)
            keys.push_back(entry.first);
        return keys;
    }

    const Group* groupAtPriority(Priority priority) const
    {
        auto found = m_groups.find(priority);
        return found == m_groups.end() ? nullptr : &found->second;
    }

    bool isEmpty() const { return m_groups.empty(); }
    size_t count() const { return m_groups.size(); }

private:
    std::map<Priority, Group> m_groups;
};

// A registry read far more often than it is added to: registration replaces
// the whole registry, so a lookup walks a stable snapshot without holding
// the lock. The view, value and HTML factories keep theirs this way.
template<typename Group>
class BVCopyOnWriteRegistry {
public:
    using Registry = BVPriorityRegistry<Group>;

    std::optional<typename Registry::Priority> addGroup(Group group, typename Registry::Priority priority)
    {
        std::lock_guard lock(m_mutex);
        auto groups = std::make_shared<Registry>(*m_groups);
        auto added = groups->addGroup(std::move(group), priority);
        m_groups = std::move(groups);
        return added;
    }

    std::shared_ptr<const Registry> snapshot() const
    {
        std::lock_guard lock(m_mutex);
        return m_groups;
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const Registry> m_groups { std::make_shared<Registry>() };
};
