#pragma once

#include "BVHierarchyTestSupport.h"

#include "BVAPIExtensionLoader.h"
#include "BVQuery.h"
#include "BVValueFactory.h"
#include "UIControl.h"

// Query fixtures: views with a text property and a control family, and the
// built-in value classes in the shared factory (property clauses compare
// through it).
namespace bv_query_test {

class BVQueryTestLabel : public UIView {
    OBJC_CLASS(BVQueryTestLabel, UIView)
public:
    using UIView::UIView;
    NSString* text() const { return m_text.get(); }
    void setText(NSString* text) { m_text = Ref<NSString>(text); }
    static void describe(objc::ClassBuilder<BVQueryTestLabel>& b);

private:
    Ref<NSString> m_text;
};

class BVQueryTestButton : public UIControl {
    OBJC_CLASS(BVQueryTestButton, UIControl)
public:
    using UIControl::UIControl;
    static void describe(objc::ClassBuilder<BVQueryTestButton>&) { }
};

class BVQueryTestFancyButton : public BVQueryTestButton {
    OBJC_CLASS(BVQueryTestFancyButton, BVQueryTestButton)
public:
    using BVQueryTestButton::BVQueryTestButton;
    static void describe(objc::ClassBuilder<BVQueryTestFancyButton>&) { }
};

// Found views of any UIView class become fresh `Wrapper` steps (BVView for
// gestures, BVQuery for plain steps, or a test family), the rest of the
// current source kept. Fixtures put the previous source back themselves.
template<typename Wrapper>
Class* wrapperTypeFor(Class*)
{
    return Wrapper::staticClass();
}

template<typename Wrapper>
Ref<BVQuery> wrapperStepFor(Class* viewClass, BVQuery* parent)
{
    if (!viewClass || !viewClass->isSubclassOfClass(UIView::staticClass()))
        return nullptr;
    auto step = make<Wrapper>();
    step->initWithParentQuery(parent);
    return step;
}

template<typename Wrapper>
void wrapFoundViewsIn()
{
    BVQueryWrapperSource source = BVQuery::wrapperSource();
    source.viewWrapperTypeForType = &wrapperTypeFor<Wrapper>;
    source.viewWithUIViewType = &wrapperStepFor<Wrapper>;
    BVQuery::setWrapperSource(source);
}

// The built-in value classes, as the agent registers them: through the
// built-in API extension.
inline void installBuiltInValueTypes()
{
    BVAPIExtensionLoader::sharedExtensionLoader()->loadExtensions();
}

template<typename T>
Ref<T> addTo(UIView* parent, CGRect frame, NSInteger tag = 0)
{
    auto view = make<T>(frame);
    view->setTag(tag);
    parent->addSubview(view.get());
    return view;
}

inline Ref<BVQueryTestLabel> addLabel(UIView* parent, CGRect frame, const char* text, NSInteger tag = 0)
{
    auto label = addTo<BVQueryTestLabel>(parent, frame, tag);
    if (text)
        label->setText(NSString::create(text).get());
    return label;
}

inline UIView* viewOf(const Ref<BVQuery>& query)
{
    return query ? query->view().get() : nullptr;
}

// Steps of the query model's own: found views of any class are plain steps,
// so that the query model is tested apart from the wrapper families.
class BVQueryTestBase : public uikit_test::UIKitTest {
protected:
    void SetUp() override
    {
        uikit_test::UIKitTest::SetUp();
        installBuiltInValueTypes();
        m_previousSource = BVQuery::wrapperSource();
        wrapFoundViewsIn<BVQuery>();
    }
    void TearDown() override
    {
        BVQuery::setWrapperSource(m_previousSource);
        uikit_test::UIKitTest::TearDown();
    }

private:
    BVQueryWrapperSource m_previousSource;
};

}
