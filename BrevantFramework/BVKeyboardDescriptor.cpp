/*
 * Finds a named key inside the keyboard view of a query's result and taps its centre through the
 * wrapper's gestures. The key type travels as an integer under "keyType", and the name table turns
 * it into the text that key views are compared with. The operation searches on the main thread,
 * outlines the found view and then taps; if no key matches, it fails before outlining or tapping
 * anything.
 */
#include "BVKeyboardDescriptor.h"

#include "BVAnnotation.h"
#include "BVGestureTypes.h"
#include "BVJSONCoder.h"
#include "ClassBuilder.h"
#include "NSException.h"
#include "UIView+BVHierarchy.h"

#include <array>
#include <optional>

OBJC_IMPLEMENT_CLASS(BVKeyboardDescriptor)

namespace {

// Indexed by BVKeyboardInteractionType, so the order must follow the enum. The empty entry at 0
// stands for no key.
constexpr std::array<const char*, 4> kKeyNames { "", "Return-Key", "Enter-Key", "Dismiss-Key" };

// The name of a key view's private key object; empty when it has none.
std::string keyNameOf(UIView* keyView)
{
    // valueForKey throws for a key the object does not have. Catching that here lets the search go
    // on with the next view.
    try {
        Ref<NSObject> key = keyView->valueForKey("key");
        Ref<NSString> name = key ? objc_cast<NSString>(key->valueForKey("name")) : nullptr;
        return name ? name->UTF8String() : std::string();
    } catch (const NSException&) {
        return {};
    }
}

}

// The key type stays None until setInteractionType is called, and performing the command before
// that fails.
Ref<BVKeyboardDescriptor> BVKeyboardDescriptor::keyboardKeyDescriptorWithQuery(BVJSONQuery* query)
{
    auto descriptor = make<BVKeyboardDescriptor>();
    descriptor->initWithQuery(query);
    return descriptor;
}

Ref<NSString> BVKeyboardDescriptor::cmd()
{
    return NSString::create("ios.pressKey");
}

Ref<NSArray> BVKeyboardDescriptor::requiredParams()
{
    return NSArray::arrayWithObjects({ NSString::create("query"), NSString::create("keyType") });
}

Ref<NSString> BVKeyboardDescriptor::interactionTypeToString(long type)
{
    // Guards the array index: -1 or 7 falls back to entry 0 and gives "".
    bool named = type > BVKeyboardInteractionTypeNone && type <= BVKeyboardInteractionTypeDismiss;
    return NSString::create(kKeyNames[named ? type : 0]);
}

long BVKeyboardDescriptor::stringToInteractionType(NSString* name)
{
    if (!name)
        return BVKeyboardInteractionTypeNone;
    // Starts past None, so "Enter-Key" gives 2 while an empty text matches nothing and ends as
    // None.
    for (long type = BVKeyboardInteractionTypeReturn; type <= BVKeyboardInteractionTypeDismiss; ++type) {
        if (name->UTF8String() == kKeyNames[type])
            return type;
    }
    return BVKeyboardInteractionTypeNone;
}

std::vector<Protocol*> BVKeyboardDescriptor::queryableShouldConformToProtocols() const
{
    return { BVGestureAutomation::protocol() };
}

bool BVKeyboardDescriptor::performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult)
{
    std::string wanted = interactionTypeToString(m_interactionType)->UTF8String();
    Ref<UIView> view = queryable ? queryable->view() : nullptr;
    // Looked up by name at run time; if no such class is loaded, the search is skipped and the
    // command reports that no key was found.
    Class* keyViewClass = NSClassFromString("UIKBKeyView");
    std::optional<CGPoint> centre;
    CGRect bounds = CGRectZero;
    if (view && keyViewClass && !wanted.empty()) {
        // View geometry and subviews are read on the main thread. The block fills locals by
        // reference that are used right after it, so it must have finished when this call returns.
        dispatch_main_thread([&] {
            bounds = view->bounds();
            Ref<NSArray> keyViews = BVHierarchy::bvSubviewsOfType(view.get(), keyViewClass);
            for (NSUInteger i = 0; i < keyViews->count(); ++i) {
                auto* keyView = objc_cast<UIView>(keyViews->objectAtIndex(i));
                // wanted is not empty here, so views whose name could not be read never match.
                if (!keyView || keyNameOf(keyView) != wanted)
                    continue;
                // The key's centre in the found view, however deep the key
                // lies below it.
                CGRect own = keyView->bounds();
                // There is no break, so a later match replaces an earlier one. A key of 80 by 40
                // whose corner lies at (200, 160) in the found view gives (240, 180).
                centre = keyView->convertPointToView(CGPointMake(CGRectGetMidX(own), CGRectGetMidY(own)), view.get());
            }
        });
    }
    if (!centre) {
        outResult = buildFailureResultWithReason("Keyboard key could not be found.");
        return false;
    }
    // Outlines the whole found view, not the single key. A centre implies that view is not null.
    if (Ref<BVAnnotation> annotation = annotationService())
        annotation->annotateRect(bounds, view.get());
    CGPoint point = *centre;
    BVGestureResult tapped = BVGestureCommands::performWrapperGesture(queryable, [&](BVGestureAutomation* g) { return g->tapAtPoint(point); });
    // A refused gesture fails the command with the wrapper's own reason; on success outResult is
    // left untouched.
    if (tapped.wasRefused()) {
        outResult = buildFailureResultWithReason(tapped.refusal);
        return false;
    }
    return true;
}

void BVKeyboardDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    // A missing "keyType" decodes as 0, which names no key, so the command later fails rather than
    // pressing a default. The text "2" is accepted as 2.
    m_interactionType = coder->decodeIntegerForKey("keyType");
}

void BVKeyboardDescriptor::encodeWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::encodeWithJSONCoder(coder);
    coder->encodeInteger(m_interactionType, "keyType");
}

void BVKeyboardDescriptor::describe(objc::ClassBuilder<BVKeyboardDescriptor>& builder)
{
    // Registers the methods under their runtime selector names; the trailing colon marks the one
    // argument.
    builder.classMethod<&BVKeyboardDescriptor::cmd>("cmd");
    builder.classMethod<&BVKeyboardDescriptor::requiredParams>("requiredParams");
    builder.classMethod<&BVKeyboardDescriptor::interactionTypeToString>("interactionTypeToString:");
    builder.classMethod<&BVKeyboardDescriptor::stringToInteractionType>("stringToInteractionType:");
    builder.property<&BVKeyboardDescriptor::interactionType, &BVKeyboardDescriptor::setInteractionType>("interactionType");
}
