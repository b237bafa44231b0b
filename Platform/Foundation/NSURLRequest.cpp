/*
 * Describes a request by its URL's text, or "(null)" without one, and registers the URL property.
 */
#include "NSURLRequest.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(NSURLRequest)

std::string NSURLRequest::description() const
{
    return "<NSURLRequest: " + (m_url ? m_url->absoluteString() : std::string("(null)")) + ">";
}

void NSURLRequest::describe(objc::ClassBuilder<NSURLRequest>& builder)
{
    builder.property<&NSURLRequest::URL>("URL");
}
