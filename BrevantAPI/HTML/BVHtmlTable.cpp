/*
 * Supplies the definitions behind the table wrapper and its partial query.
 */
#include "BVHtmlTable.h"

OBJC_IMPLEMENT_CLASS(BVHtmlTable)
OBJC_IMPLEMENT_CLASS(BVHtmlTablePartialQuery)

BV_HTML_ELEMENT_IMPLEMENTATION(Table, BVHtmlControl, "tagname=table", "table")
