#pragma once

#include "Class.h"
#include "NSObject.h"

#include <string>
#include <unordered_map>
#include <vector>

// Cells and views waiting for reuse, by identifier, and the classes
// registered to make new ones.
template<typename Cell>
class UIReuseQueue {
public:
    // A waiting cell, told to prepare for reuse; null when none waits.
    Ref<Cell> dequeue(const std::string& identifier)
    {
        auto it = m_waiting.find(identifier);
        if (it == m_waiting.end() || it->second.empty())
            return nullptr;
        Ref<Cell> cell = std::move(it->second.back());
        it->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }

    // A waiting cell, else a new one of the registered class (or `fallback`).
    Ref<Cell> dequeueOrMake(const std::string& identifier, Class* fallback)
    {
        if (Ref<Cell> cell = dequeue(identifier))
            return cell;
        auto it = m_classes.find(identifier);
        Class* cls = it == m_classes.end() ? fallback : it->second;
        Ref<Cell> cell(objc_cast<Cell>(cls->createInstance().get()));
        if (!cell)
            cell = make<Cell>();
        cell->setReuseIdentifier(identifier);
        return cell;
    }

    // Cells without an identifier are dropped.
    void enqueue(Ref<Cell> cell)
    {
        cell->removeFromSuperview();
        if (!cell->reuseIdentifier().empty())
            m_waiting[cell->reuseIdentifier()].push_back(std::move(cell));
    }

    // A null class removes the registration; others must make cells.
    void registerClass(Class* cls, const std::string& identifier)
    {
        if (!cls)
            m_classes.erase(identifier);
        else if (cls->isSubclassOfClass(Cell::staticClass()))
            m_classes[identifier] = cls;
    }

    size_t waitingCount() const
    {
        size_t count = 0;
        for (auto& [identifier, cells] : m_waiting)
            count += cells.size();
        return count;
    }

private:
    std::unordered_map<std::string, std::vector<Ref<Cell>>> m_waiting;
    std::unordered_map<std::string, Class*> m_classes;
};
