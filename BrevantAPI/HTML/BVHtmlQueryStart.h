#pragma once

#include "BVWebView.h"

#include <string_view>

class BVHtmlAnchor;
class BVHtmlAudio;
class BVHtmlButton;
class BVHtmlControl;
class BVHtmlDiv;
class BVHtmlForm;
class BVHtmlFrame;
class BVHtmlIFrame;
class BVHtmlImage;
class BVHtmlInput;
class BVHtmlInputSearch;
class BVHtmlInputText;
class BVHtmlOption;
class BVHtmlSelect;
class BVHtmlTable;

// Where a new element is searched: below a parent element, or from the top
// of the page in a web view. The typed starters ask the HTML control factory
// for their tag; each answers null when the factory's element is not of its
// class.
class BVHtmlQueryStart : public NSObject {
    OBJC_CLASS(BVHtmlQueryStart, NSObject)
public:
    BVHtmlQueryStart() = default;
    ~BVHtmlQueryStart() override;
    BVHtmlQueryStart* initWithWebView(BVWebView* webView);
    // The web view is the parent's owner.
    BVHtmlQueryStart* initWithSearchParent(BVHtmlControl* parent);

    Ref<BVWebView> webView() const;
    BVHtmlControl* searchParent() const { return m_searchParent.get(); }

    Ref<BVHtmlControl> controlWithTagName(std::string_view tagName);

    // A plain element without clauses.
    Ref<BVHtmlControl> control();
    Ref<BVHtmlAnchor> anchor();
    Ref<BVHtmlAudio> audio();
    Ref<BVHtmlButton> button();
    Ref<BVHtmlDiv> div();
    Ref<BVHtmlForm> form();
    Ref<BVHtmlFrame> frame();
    Ref<BVHtmlIFrame> iframe();
    Ref<BVHtmlImage> image();
    Ref<BVHtmlInput> input();
    Ref<BVHtmlOption> option();
    Ref<BVHtmlSelect> select();
    Ref<BVHtmlTable> table();
    Ref<BVHtmlInputSearch> inputSearch();
    Ref<BVHtmlInputText> inputText();

    static void describe(objc::ClassBuilder<BVHtmlQueryStart>& builder);

private:
    template<typename Element>
    Ref<Element> typed(std::string_view tagName);

    WeakPtr<BVWebView> m_webView;
    Ref<BVHtmlControl> m_searchParent;
};
