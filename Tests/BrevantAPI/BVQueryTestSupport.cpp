/*
 * Registers the test views with the runtime and exposes the label's text by name, so property
 * clauses can read it.
 */
#include "BVQueryTestSupport.h"

#include "ClassBuilder.h"

namespace bv_query_test {

void BVQueryTestLabel::describe(objc::ClassBuilder<BVQueryTestLabel>& b)
{
    b.property<&BVQueryTestLabel::text, &BVQueryTestLabel::setText>("text");
}

OBJC_IMPLEMENT_CLASS(BVQueryTestLabel)
OBJC_IMPLEMENT_CLASS(BVQueryTestButton)
OBJC_IMPLEMENT_CLASS(BVQueryTestFancyButton)

}
