/*
 * Owns the three services and keeps the list of subscribed runners in step with the recording
 * switch. Each change to the list goes to the main thread, where it is made under the mutex, and
 * the translation service is told after the mutex is released. Readers take only the mutex and may
 * be on another thread. The hub itself is made by the first sharedBrevant call, while extensions
 * and query identifiers wait for setup.
 */
#include "Brevant.h"

#include "BVAPIExtensionLoader.h"
#include "BVAnnotation.h"
#include "BVAutomation.h"
#include "BVAutomationHandler.h"
#include "BVRecordingExtensionLoader.h"
#include "BVTranslation.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "UIDevice.h"

#include <algorithm>
#include <atomic>

OBJC_IMPLEMENT_CLASS(Brevant)

namespace {

// Does not own the hub; the static Ref in sharedBrevant keeps it alive.
std::atomic<Brevant*> s_existing { nullptr };

}

Brevant* Brevant::sharedBrevant()
{
    static const Ref<Brevant> shared = [] {
        auto made = make<Brevant>();
        // Stored only after the constructor has finished, so a hook that fires during construction
        // gets null from existingBrevant instead of entering this initializer a second time.
        s_existing.store(made.get());
        return made;
    }();
    return shared.get();
}

Brevant* Brevant::existingBrevant()
{
    return s_existing.load();
}

Brevant::Brevant()
    : m_annotationService(make<BVAnnotation>())
    , m_automationService(make<BVAutomation>())
    , m_translationService(make<BVTranslation>())
{
    // The handler base holds this statically, so the hub must exist before handlers can count on
    // annotations.
    BVAutomationHandler::setAnnotationService(m_annotationService);
}

// Each row spells out "tag" itself, even where a superclass has its own row, as with UIButton and
// UIControl.
BVQueryBuilder::Identifiers Brevant::queryBuilderIdentifiers()
{
    return {
        { "UIView", { "tag" } },
        { "UIControl", { "tag" } },
        { "UIButton", { "tag", "buttonType", "currentTitle" } },
        { "UIScrollView", { "tag", "pagingEnabled", "scrollEnabled", "directionalLockEnabled", "bounces", "scrollsToTop", "zooming" } },
        { "UITabBar", { "tag" } },
        { "UILabel", { "tag", "text" } },
        { "UIStepper", { "tag", "stepValue", "maximumValue", "minimumValue", "autorepeat", "continuous" } },
        { "UISwitch", { "tag" } },
        { "UITextField", { "tag", "placeholder", "font" } },
        { "UISlider", { "tag", "minimumValue", "maximumValue" } },
        { "UINavigationBar", { "tag", "barStyle", "translucent" } },
        { "UIToolbar", { "tag", "barStyle", "translucent" } },
        { "UIDatePicker", { "tag", "datePickerMode", "maximumDate", "minimumDate" } },
        { "UIPickerView", { "tag", "numberOfComponents", "showsSelectionIndicator" } },
        { "UIPageControl", { "tag", "numberOfPages", "currentPage" } },
        { "UICollectionView", { "tag", "allowsSelection", "allowsMultipleSelection" } },
        { "UICollectionViewCell", { "tag", "reuseIdentifier" } },
        { "UITableView", { "tag", "style", "allowsSelection" } },
        { "UITableViewCell", { "tag", "reuseIdentifier" } },
        { "UITextView", { "tag", "editable", "font" } },
        { "UISegmentedControl", { "tag" } },
    };
}

void Brevant::setup()
{
    UIDevice* device = UIDevice::currentDevice();
    // UIKit counts begin calls against end calls, so the check keeps a repeated setup from piling
    // up begins.
    if (!device->isGeneratingDeviceOrientationNotifications())
        device->beginGeneratingDeviceOrientationNotifications();
    BVAPIExtensionLoader::sharedExtensionLoader()->loadExtensions();
    BVRecordingExtensionLoader::sharedExtensionLoader()->loadExtensions(m_automationService.get(), m_translationService.get());
    BVQueryBuilder::sharedBuilder()->setQueryBuilderIdentifiers(queryBuilderIdentifiers());
}

bool Brevant::subscribe(std::string_view runnerId)
{
    bool added = false;
    // The block writes to a local by reference and the result is read right after, so this
    // dispatch must wait for the block to finish.
    dispatch_main_thread([&] {
        {
            std::lock_guard lock(m_subscribersMutex);
            // A runner already listed leaves the list and the switch alone, and the caller gets
            // false.
            if (std::ranges::find(m_subscribers, runnerId) != m_subscribers.end())
                return;
            m_subscribers.emplace_back(runnerId);
        }
        added = true;
        // Called outside the lock, so code it sets off can read subscribers() without deadlocking
        // on the mutex.
        m_translationService->generateDescriptors(true);
    });
    return added;
}

bool Brevant::unsubscribe(std::string_view runnerId)
{
    bool removed = false;
    dispatch_main_thread([&] {
        bool empty;
        {
            std::lock_guard lock(m_subscribersMutex);
            auto found = std::ranges::find(m_subscribers, runnerId);
            if (found == m_subscribers.end())
                return;
            m_subscribers.erase(found);
            empty = m_subscribers.empty();
        }
        removed = true;
        // With runners "a" and "b" listed, removing "a" leaves recording on and removing "b" turns
        // it off.
        if (empty)
            m_translationService->generateDescriptors(false);
    });
    return removed;
}

void Brevant::clearSubscribers()
{
    dispatch_main_thread([&] {
        {
            std::lock_guard lock(m_subscribersMutex);
            m_subscribers.clear();
        }
        // Runs even if the list was empty already.
        m_translationService->generateDescriptors(false);
    });
}

std::vector<std::string> Brevant::subscribers() const
{
    std::lock_guard lock(m_subscribersMutex);
    return m_subscribers;
}

void Brevant::describe(objc::ClassBuilder<Brevant>& b)
{
    b.property<&Brevant::annotationService>("annotationService");
    b.property<&Brevant::automationService>("automationService");
    b.property<&Brevant::translationService>("translationService");
}
