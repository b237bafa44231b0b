/*
 * Holds the data of one keyboard key, which has no setters. The constructor builds the property
 * dictionary from the string members already stored, so getters and dictionary share the same
 * objects; those members must stay declared before the dictionary, since members are initialised
 * in declaration order. A default-constructed key has empty strings, hint 0 and an empty
 * dictionary.
 */
#include "UIKBTree.h"

#include "ClassBuilder.h"
#include "NSValue.h"

OBJC_IMPLEMENT_CLASS(UIKBTree)

UIKBTree::UIKBTree(std::string name, std::string representedString, std::string displayString, UIKBDisplayType hint)
    : m_name(NSString::create(std::move(name)))
    , m_representedString(NSString::create(std::move(representedString)))
    , m_displayString(NSString::create(std::move(displayString)))
    , m_displayTypeHint(hint)
    , m_properties(NSDictionary::dictionaryWithObjectsAndKeys({
          { NSString::create("KBdisplayTypeHint"), NSNumber::numberWith(static_cast<NSInteger>(hint)) },
          { NSString::create("KBrepresentedString"), m_representedString },
          { NSString::create("KBdisplayString"), m_displayString },
      }))
{
}

void UIKBTree::describe(objc::ClassBuilder<UIKBTree>& b)
{
    b.property<&UIKBTree::name>("name");
    b.property<&UIKBTree::representedString>("representedString");
    b.property<&UIKBTree::displayString>("displayString");
    b.property<&UIKBTree::displayTypeHint>("displayTypeHint");
    b.property<&UIKBTree::properties>("properties");
}
