#pragma once

#include "BVDescriptorGeneratedNotification.h"
#include "BVPriorityRegistry.h"
#include "BVTouchesEvent.h"
#include "BVTranslator.h"
#include "BVTranslatorDelegate.h"
#include "NSArray.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class UIEvent;

// The recording service: takes the application's touches events and the
// hooks' events, keeps the current touch sequence, offers everything to its
// translators in priority order and posts the command objects they make.
//
// Everything runs on the main thread; only the switch may be thrown from
// another thread, and it is carried out on the main thread before it returns.
class BVTranslation : public NSObject, public BVTranslatorDelegate {
    OBJC_CLASS(BVTranslation, NSObject)
public:
    // How long the main loop runs between a sequence's last event and its
    // offer after dispatch.
    static constexpr double kAfterDispatchPause = 0.1;

    using DescriptorMappings = std::map<std::string, Class*, std::less<>>;

    BVTranslation() = default;

    bool isTranslating() const { return m_isTranslating.load(std::memory_order_relaxed); }
    // From any thread; has taken effect for every event that arrives after it
    // returns. Logs only on a change.
    void generateDescriptors(bool generate);

    // One group by the priority-group rule; a nil array is ignored.
    void addTranslators(NSArray* translators, long priority);
    std::vector<long> sortedTranslatorGroupPriorityKeys() const { return m_translatorGroups.sortedPriorities(); }
    NSArray* translatorsAtPriority(long priority) const;

    // `bvSendEvent:`'s intake: order 0 before UIKit dispatches, 1 after.
    void reportApplicationEvent(UIEvent* event, NSUInteger eventOrder);
    void handleTouchesEvent(UIEvent* event, NSUInteger eventOrder);
    // The hooks' intake, offered at order 2 while recording.
    void reportCustomEvent(BVEvent* event);
    // First YES wins, across groups; every later translator is told.
    void translateEvent(BVEvent* event, NSUInteger eventOrder);

    // Posts the command object, with the element when there is one; a nil
    // command object is not posted.
    void translatorDidGenerateDescriptor(BVTranslator* translator, NSObject* descriptor, BVElement* element) override;

    // A registry that nothing in the agent fills or reads.
    void addDescriptorMappings(std::shared_ptr<const DescriptorMappings> mappings, long priority);
    Class* descriptorClassForType(const NSString* type) const;

    BVTouchesEvent* activeTouchesEvent() const { return m_activeTouchesEvent.get(); }

    static void describe(objc::ClassBuilder<BVTranslation>& builder);

private:
    void switchOnMainThread(bool generate);
    // Every translator of every group, in offering order.
    template<typename Visit>
    void forEachTranslator(Visit&& visit) const
    {
        m_translatorGroups.forEachGroup([&](const Ref<NSArray>& group) {
            for (const Ref<NSObject>& object : *group) {
                if (auto* translator = objc_cast<BVTranslator>(object.get()))
                    visit(translator);
            }
            return true;
        });
    }

    void postTouchesEventDetected(UIEvent* event);

    std::atomic<bool> m_isTranslating { false };
    BVPriorityRegistry<Ref<NSArray>> m_translatorGroups;
    BVPriorityRegistry<std::shared_ptr<const DescriptorMappings>> m_descriptorMappingGroups;
    Ref<BVTouchesEvent> m_activeTouchesEvent;
};
