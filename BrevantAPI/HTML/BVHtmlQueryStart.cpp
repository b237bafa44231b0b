/*
 * Starts element lookups either below a parent element or from the top of a web view's page. One
 * of the two inits must run first; after that a set search parent takes precedence over the web
 * view. The typed starters go through controlWithTagName and the factory and then check the class,
 * while control builds a plain element itself.
 */
#include "BVHtmlQueryStart.h"

#include "BVHtmlAnchor.h"
#include "BVHtmlAudio.h"
#include "BVHtmlButton.h"
#include "BVHtmlControlFactory.h"
#include "BVHtmlDiv.h"
#include "BVHtmlForm.h"
#include "BVHtmlFrame.h"
#include "BVHtmlIFrame.h"
#include "BVHtmlImage.h"
#include "BVHtmlInput.h"
#include "BVHtmlInputSearch.h"
#include "BVHtmlInputText.h"
#include "BVHtmlOption.h"
#include "BVHtmlSelect.h"
#include "BVHtmlTable.h"
#include "BVWebView.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVHtmlQueryStart)

BVHtmlQueryStart::~BVHtmlQueryStart() = default;

Ref<BVWebView> BVHtmlQueryStart::webView() const
{
    // Null once the web view is gone, because it is held weakly.
    return m_webView.lock();
}

BVHtmlQueryStart* BVHtmlQueryStart::initWithWebView(BVWebView* webView)
{
    m_webView = WeakPtr<BVWebView>(webView);
    // Cleared so that a start set up again does not keep searching below an earlier parent.
    m_searchParent = nullptr;
    return this;
}

BVHtmlQueryStart* BVHtmlQueryStart::initWithSearchParent(BVHtmlControl* parent)
{
    // Held strongly, unlike the web view, so the parent lives as long as this start does.
    m_searchParent = Ref<BVHtmlControl>(parent);
    // A null parent leaves both the parent and the web view empty.
    m_webView = WeakPtr<BVWebView>(parent ? parent->ownerBrowser() : nullptr);
    return this;
}

Ref<BVHtmlControl> BVHtmlQueryStart::controlWithTagName(std::string_view tagName)
{
    BVHtmlControlFactory* factory = BVHtmlControlFactory::factory();
    if (m_searchParent)
        return factory->htmlControlWithTagName(tagName, m_searchParent.get());
    // The reference from webView() lasts until the call returns, so the raw pointer stays valid
    // during it.
    return factory->htmlControlWithTagName(tagName, webView().get());
}

Ref<BVHtmlControl> BVHtmlQueryStart::control()
{
    // Skips the factory, so no tag decides the class of the element.
    auto element = make<BVHtmlControl>();
    if (m_searchParent)
        element->initWithSearchParent(m_searchParent.get());
    else
        element->initWithBrowser(webView().get());
    return element;
}

// The cast checks the runtime class, so an element of another class becomes null instead of a
// wrongly typed pointer.
template<typename Element>
Ref<Element> BVHtmlQueryStart::typed(std::string_view tagName)
{
    return objc_cast<Element>(controlWithTagName(tagName));
}

Ref<BVHtmlAnchor> BVHtmlQueryStart::anchor() { return typed<BVHtmlAnchor>("a"); }
Ref<BVHtmlAudio> BVHtmlQueryStart::audio() { return typed<BVHtmlAudio>("audio"); }
Ref<BVHtmlButton> BVHtmlQueryStart::button() { return typed<BVHtmlButton>("button"); }
Ref<BVHtmlDiv> BVHtmlQueryStart::div() { return typed<BVHtmlDiv>("div"); }
Ref<BVHtmlForm> BVHtmlQueryStart::form() { return typed<BVHtmlForm>("form"); }
Ref<BVHtmlFrame> BVHtmlQueryStart::frame() { return typed<BVHtmlFrame>("frame"); }
Ref<BVHtmlIFrame> BVHtmlQueryStart::iframe() { return typed<BVHtmlIFrame>("iframe"); }
Ref<BVHtmlImage> BVHtmlQueryStart::image() { return typed<BVHtmlImage>("img"); }
Ref<BVHtmlInput> BVHtmlQueryStart::input() { return typed<BVHtmlInput>("input"); }
Ref<BVHtmlOption> BVHtmlQueryStart::option() { return typed<BVHtmlOption>("option"); }
Ref<BVHtmlSelect> BVHtmlQueryStart::select() { return typed<BVHtmlSelect>("select"); }
Ref<BVHtmlTable> BVHtmlQueryStart::table() { return typed<BVHtmlTable>("table"); }

Ref<BVHtmlInputSearch> BVHtmlQueryStart::inputSearch()
{
    // The general input serves only to reach ofType, which makes a new search input with the same
    // browser and parent clauses.
    Ref<BVHtmlInput> found = input();
    return found ? objc_cast<BVHtmlInputSearch>(found->ofType("search")) : nullptr;
}

Ref<BVHtmlInputText> BVHtmlQueryStart::inputText()
{
    Ref<BVHtmlInput> found = input();
    // The cast is needed because ofType is declared to answer a BVHtmlInput.
    return found ? objc_cast<BVHtmlInputText>(found->ofType("text")) : nullptr;
}

void BVHtmlQueryStart::describe(objc::ClassBuilder<BVHtmlQueryStart>&)
{
}
