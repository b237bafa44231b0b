/*
 * Starts query chains. Constructing the application object loads the extensions first, so their
 * wrapper classes are registered before find() hands out a start.
 */
#include "BVApplication.h"

#include "BVQuery.h"
#include "BVQueryStart.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVApplication)

BVApplication::BVApplication()
{
    BVQuery::loadExtensions();
}

Ref<BVApplication> BVApplication::application()
{
    return make<BVApplication>();
}

Ref<BVQueryStart> BVApplication::find()
{
    return make<BVQueryStart>();
}

void BVApplication::describe(objc::ClassBuilder<BVApplication>& builder)
{
    builder.adopts<BVQueryable>();
}
