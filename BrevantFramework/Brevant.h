#pragma once

#include "BVQueryBuilder.h"
#include "NSObject.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class BVAnnotation;
class BVAutomation;
class BVTranslation;

// The agent's hub: its three services and the runners subscribed to
// recordings. Recording is on exactly while at least one runner is
// subscribed.
class Brevant : public NSObject {
    OBJC_CLASS(Brevant, NSObject)
public:
    // Made on first use, once, from any thread.
    static Brevant* sharedBrevant();
    // The hub when it has been made, else null; for hooks, which have
    // nothing to report before anyone made it.
    static Brevant* existingBrevant();

    Brevant();

    // Loads the API and recording extensions (once each) and installs the
    // query builder's identifier table. Harmless to repeat. Main thread.
    void setup();

    // From any thread. The list and the recording switch change together on
    // the main thread, so the switch has taken effect when these return.
    bool subscribe(std::string_view runnerId);
    bool unsubscribe(std::string_view runnerId);
    void clearSubscribers();
    // A copy of the list, in subscription order.
    std::vector<std::string> subscribers() const;

    BVAnnotation* annotationService() const { return m_annotationService.get(); }
    BVAutomation* automationService() const { return m_automationService.get(); }
    BVTranslation* translationService() const { return m_translationService.get(); }

    // Class name to the properties that single out a view of that class.
    static BVQueryBuilder::Identifiers queryBuilderIdentifiers();

    static void describe(objc::ClassBuilder<Brevant>& builder);

private:
    Ref<BVAnnotation> m_annotationService;
    Ref<BVAutomation> m_automationService;
    Ref<BVTranslation> m_translationService;
    // Changed on the main thread; read from any.
    mutable std::mutex m_subscribersMutex;
    std::vector<std::string> m_subscribers;
};
