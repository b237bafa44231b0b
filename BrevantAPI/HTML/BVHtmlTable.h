/*
 * Wraps a table element's presentational properties as plain strings. Each accessor forwards a
 * fixed DOM property name to a helper of BVHtmlControl and keeps no copy, so a getter reflects the
 * page at the time of the call.
 */
#pragma once

#include "BVHtmlElementClass.h"

class BVHtmlTable;
class BVHtmlTablePartialQuery;
BV_HTML_PARTIAL_QUERY_CLASS(BVHtmlTable, &bvSameHtmlElement<BVHtmlTable>, BVHtmlPartialQuery)

// A table element.
class BVHtmlTable : public BVHtmlControl {
    BV_HTML_ELEMENT_CLASS(BVHtmlTable, BVHtmlControl)
public:
    std::string align() { return getStringProperty("align"); }
    void setAlign(const std::string& value) { setStringProperty("align", value); }
    std::string bgColor() { return getStringProperty("bgColor"); }
    void setBgColor(const std::string& value) { setStringProperty("bgColor", value); }
    // Text and not a number, as in the DOM, so a caller that needs to calculate must convert it.
    std::string border() { return getStringProperty("border"); }
    void setBorder(const std::string& value) { setStringProperty("border", value); }
    std::string cellPadding() { return getStringProperty("cellPadding"); }
    void setCellPadding(const std::string& value) { setStringProperty("cellPadding", value); }
    std::string cellSpacing() { return getStringProperty("cellSpacing"); }
    void setCellSpacing(const std::string& value) { setStringProperty("cellSpacing", value); }
    // Names which outer sides of the table are drawn; it has nothing to do with frame elements or
    // geometry.
    std::string frame() { return getStringProperty("frame"); }
    void setFrame(const std::string& value) { setStringProperty("frame", value); }
    // Names which lines between the cells are drawn.
    std::string rules() { return getStringProperty("rules"); }
    void setRules(const std::string& value) { setStringProperty("rules", value); }
    std::string summary() { return getStringProperty("summary"); }
    void setSummary(const std::string& value) { setStringProperty("summary", value); }
    // A string because it may be a percentage such as "50%" as well as a pixel count.
    std::string width() { return getStringProperty("width"); }
    void setWidth(const std::string& value) { setStringProperty("width", value); }};
