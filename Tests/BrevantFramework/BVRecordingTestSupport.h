#pragma once

#include "BVHierarchyTestSupport.h"

#include "BVEvent.h"
#include "BVTouchesEvent.h"
#include "BVTranslation.h"
#include "BVTranslator.h"
#include "Clock.h"
#include "UIApplication.h"

#include <string>
#include <vector>

// Recording tests: a translator that writes down its offers, and the
// application intake around sendEvent: installed for one test.
namespace bv_recording_test {

struct Offer {
    std::string kind;
    int32_t type;
    int32_t subtype;
    NSUInteger order;
    double time;
    Ref<BVEvent> event;
};

class BVTestRecordingTranslator : public BVTranslator {
    OBJC_CLASS(BVTestRecordingTranslator, BVTranslator)
public:
    BVTestRecordingTranslator() = default;
    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override
    {
        note("translate", event, eventOrder);
        return answer;
    }
    void postTranslation(BVEvent* event, NSUInteger eventOrder) override { note("post", event, eventOrder); }

    std::vector<Offer> translated() const
    {
        std::vector<Offer> list;
        for (const Offer& offer : offers) {
            if (offer.kind == "translate")
                list.push_back(offer);
        }
        return list;
    }

    bool answer { false };
    std::vector<Offer> offers;

private:
    void note(const char* kind, BVEvent* event, NSUInteger order)
    {
        offers.push_back({ kind, event->type(), event->subtype(), order, Clock::current().now(), Ref<BVEvent>(event) });
    }
};

// Installs `bvSendEvent:`'s intake on the application for one scope: every
// event goes to `translation` at order 0, then to UIKit, then at order 1.
class ScopedApplicationIntake {
public:
    explicit ScopedApplicationIntake(BVTranslation* translation);
    ~ScopedApplicationIntake();
    ScopedApplicationIntake(const ScopedApplicationIntake&) = delete;
    ScopedApplicationIntake& operator=(const ScopedApplicationIntake&) = delete;
};

}
