/*
 * Gives frame and iframe elements one set of accessors, each a script read or write of a DOM
 * property on the element's reference, with no value kept here.
 */
#pragma once

#include "BVHtmlElementClass.h"

// What frame and iframe elements share. It claims every tag, like the plain
// element, and is never registered.
class BVHtmlFrameBase : public BVHtmlControl {
    // Uses the bare class macro, so there is no init override and no tag clause from this level. A
    // BVHtmlFrame therefore starts with "tagname=frame" alone; a clause added here would narrow
    // both subclasses.
    OBJC_CLASS(BVHtmlFrameBase, BVHtmlControl)
public:
    BVHtmlFrameBase() = default;

    // Text rather than a number, as the DOM property may hold a percentage such as "50%".
    std::string height() { return getStringProperty("height"); }
    void setHeight(const std::string& value) { setStringProperty("height", value); }
    std::string scrolling() { return getStringProperty("scrolling"); }
    void setScrolling(const std::string& value) { setStringProperty("scrolling", value); }
    std::string src() { return getStringProperty("src"); }
    void setSrc(const std::string& value) { setStringProperty("src", value); }
    std::string width() { return getStringProperty("width"); }
    void setWidth(const std::string& value) { setStringProperty("width", value); }
    bool noResize() { return getBoolProperty("noResize"); }
    void setNoResize(bool value) { setBoolProperty("noResize", value); }
    long frameBorder() { return getIntegerProperty("frameBorder"); }
    void setFrameBorder(long value) { setIntegerProperty("frameBorder", value); }
    long marginHeight() { return getIntegerProperty("marginHeight"); }
    void setMarginHeight(long value) { setIntegerProperty("marginHeight", value); }
    long marginWidth() { return getIntegerProperty("marginWidth"); }
    void setMarginWidth(long value) { setIntegerProperty("marginWidth", value); }

    static void describe(objc::ClassBuilder<BVHtmlFrameBase>& builder);
};
