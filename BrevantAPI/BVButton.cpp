/*
 * Reads the state of a UIButton found by a query. Plain properties are fetched by name through the
 * inherited property readers. Titles and colors per control state need a call with an argument, so
 * those methods run a closure on the button through onMainWith and carry the answer out in a
 * local. The cast from BVView to this wrapper is defined here too.
 */
#include "BVButton.h"

#include "BVQueryFilter.h"
#include "ClassBuilder.h"
#include "UIButton.h"

OBJC_IMPLEMENT_CLASS(BVButton)

BVButton* BVView::asButton()
{
    return objc_cast<BVButton>(this);
}

bool BVButton::canWrapViewType(Class*, Class* viewType)
{
    // Subclasses of UIButton are accepted as well; a null viewType answers false before the
    // subclass test.
    return viewType && viewType->isSubclassOfClass(UIButton::staticClass());
}

Ref<BVQuery> BVButton::titleLabel()
{
    return queryForViewProperty("titleLabel");
}

bool BVButton::reversesTitleShadowWhenHighlighted()
{
    return boolForProperty("reversesTitleShadowWhenHighlighted");
}

bool BVButton::adjustsImageWhenHighlighted()
{
    return boolForProperty("adjustsImageWhenHighlighted");
}

bool BVButton::adjustsImageWhenDisabled()
{
    return boolForProperty("adjustsImageWhenDisabled");
}

bool BVButton::showsTouchWhenHighlighted()
{
    return boolForProperty("showsTouchWhenHighlighted");
}

Ref<NSObject> BVButton::tintColor()
{
    return valueForProperty("tintColor");
}

UIEdgeInsets BVButton::contentEdgeInsets()
{
    // The template argument fixes the struct type the property is read as, so it has to match the
    // property's own type.
    return structForProperty<UIEdgeInsets>("contentEdgeInsets");
}

UIEdgeInsets BVButton::titleEdgeInsets()
{
    return structForProperty<UIEdgeInsets>("titleEdgeInsets");
}

UIEdgeInsets BVButton::imageEdgeInsets()
{
    return structForProperty<UIEdgeInsets>("imageEdgeInsets");
}

NSInteger BVButton::buttonType()
{
    return integerForProperty("buttonType");
}

Ref<NSObject> BVButton::currentTitle()
{
    return valueForProperty("currentTitle");
}

Ref<NSObject> BVButton::currentTitleColor()
{
    return valueForProperty("currentTitleColor");
}

Ref<NSObject> BVButton::currentTitleShadowColor()
{
    return valueForProperty("currentTitleShadowColor");
}

Ref<UIColor> BVButton::titleColorForState(NSUInteger state)
{
    Ref<UIColor> result;
    // `state` is a UIControlState mask: 0 asks for the normal color, 1 for highlighted, 3 for
    // highlighted and disabled together. The result stays null when the closure does not run.
    onMainWith<UIButton>([&](UIButton* button) { result = Ref<UIColor>(button->titleColorForState(static_cast<UIControlState>(state))); });
    return result;
}

Ref<NSString> BVButton::titleForState(NSUInteger state)
{
    Ref<NSString> result;
    // The reference is taken inside the closure, so the title stays alive after the button lets go
    // of it.
    onMainWith<UIButton>([&](UIButton* button) { result = Ref<NSString>(button->titleForState(static_cast<UIControlState>(state))); });
    return result;
}

Ref<UIColor> BVButton::titleShadowColorForState(NSUInteger state)
{
    Ref<UIColor> result;
    // `result` is captured by reference and returned right after, so the closure must have
    // finished when onMainWith returns.
    onMainWith<UIButton>([&](UIButton* button) { result = Ref<UIColor>(button->titleShadowColorForState(static_cast<UIControlState>(state))); });
    return result;
}

Ref<BVQueryFilter> BVButton::qCurrentTitle()
{
    // Filters on the same property name that currentTitle() reads, starting from this query.
    return BVQueryFilter::queryFilterForQuery(this, "currentTitle");
}

void BVButton::describe(objc::ClassBuilder<BVButton>& builder)
{
    builder.classMethod<&BVButton::canWrapViewType>("canWrapViewType:");
}
