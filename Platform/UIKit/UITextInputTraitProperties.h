/*
 * Gives a text control its input traits as separate properties over one UITextInputTraitValues. A
 * getter reads its field from textInputTraits(); a setter goes through changeTrait, which copies
 * the current values, changes one field and hands the whole set to setTextInputTraits(). Because
 * those two are virtual, a control can redirect storage or react to a change in one place.
 * describeTextInputTraits registers the properties a control names.
 */
#pragma once

#include "ClassBuilder.h"
#include "UITextInputTraits.h"

#include <initializer_list>

// Names the traits describeTextInputTraits can register; a new trait needs an entry here, a case
// there, and a getter and setter.
enum class UITextInputTrait {
    autocapitalizationType,
    autocorrectionType,
    spellCheckingType,
    keyboardType,
    keyboardAppearance,
    returnKeyType,
    enablesReturnKeyAutomatically,
    secureTextEntry,
};

// The text input traits as properties of a text control, written once for
// the controls that have them. Base is the control's runtime superclass.
// The getters and setters go through textInputTraits/setTextInputTraits, so
// a control that keeps its traits elsewhere (the search bar, in its field)
// or redraws on a change overrides those two; a control registers the
// traits it declares, in its own order.
template<typename Base>
class UITextInputTraitProperties : public Base {
public:
    using Base::Base;

    UITextAutocapitalizationType autocapitalizationType() const { return textInputTraits().autocapitalizationType; }
    void setAutocapitalizationType(UITextAutocapitalizationType type) { changeTrait(&UITextInputTraitValues::autocapitalizationType, type); }
    UITextAutocorrectionType autocorrectionType() const { return textInputTraits().autocorrectionType; }
    void setAutocorrectionType(UITextAutocorrectionType type) { changeTrait(&UITextInputTraitValues::autocorrectionType, type); }
    UITextSpellCheckingType spellCheckingType() const { return textInputTraits().spellCheckingType; }
    void setSpellCheckingType(UITextSpellCheckingType type) { changeTrait(&UITextInputTraitValues::spellCheckingType, type); }
    UIKeyboardType keyboardType() const { return textInputTraits().keyboardType; }
    void setKeyboardType(UIKeyboardType type) { changeTrait(&UITextInputTraitValues::keyboardType, type); }
    UIKeyboardAppearance keyboardAppearance() const { return textInputTraits().keyboardAppearance; }
    void setKeyboardAppearance(UIKeyboardAppearance appearance) { changeTrait(&UITextInputTraitValues::keyboardAppearance, appearance); }
    // Not virtual here: a class that also adopts UIKeyInput must still implement that interface's
    // pure virtual returnKeyType, as UITextField does by forwarding to this one.
    UIReturnKeyType returnKeyType() const { return textInputTraits().returnKeyType; }
    void setReturnKeyType(UIReturnKeyType type) { changeTrait(&UITextInputTraitValues::returnKeyType, type); }
    bool enablesReturnKeyAutomatically() const { return textInputTraits().enablesReturnKeyAutomatically; }
    void setEnablesReturnKeyAutomatically(bool value) { changeTrait(&UITextInputTraitValues::enablesReturnKeyAutomatically, value); }
    bool isSecureTextEntry() const { return textInputTraits().secureTextEntry; }
    void setSecureTextEntry(bool secure) { changeTrait(&UITextInputTraitValues::secureTextEntry, secure); }

    // Returned by value, so editing the result changes nothing until it goes back through
    // setTextInputTraits.
    virtual UITextInputTraitValues textInputTraits() const { return m_textInputTraits; }
    // Receives the complete set even when one trait changed; an override that needs to know which
    // must compare with the old values before storing.
    virtual void setTextInputTraits(const UITextInputTraitValues& traits) { m_textInputTraits = traits; }

protected:
    template<typename Control>
    static void describeTextInputTraits(objc::ClassBuilder<Control>& b, std::initializer_list<UITextInputTrait> traits)
    {
        using Self = UITextInputTraitProperties;
        // Registration follows the list's order; a trait left out keeps its C++ accessors but is
        // not registered here.
        for (UITextInputTrait trait : traits) {
            switch (trait) {
            case UITextInputTrait::autocapitalizationType:
                b.template property<&Self::autocapitalizationType, &Self::setAutocapitalizationType>("autocapitalizationType");
                break;
            case UITextInputTrait::autocorrectionType:
                b.template property<&Self::autocorrectionType, &Self::setAutocorrectionType>("autocorrectionType");
                break;
            case UITextInputTrait::spellCheckingType:
                b.template property<&Self::spellCheckingType, &Self::setSpellCheckingType>("spellCheckingType");
                break;
            case UITextInputTrait::keyboardType:
                b.template property<&Self::keyboardType, &Self::setKeyboardType>("keyboardType");
                break;
            case UITextInputTrait::keyboardAppearance:
                b.template property<&Self::keyboardAppearance, &Self::setKeyboardAppearance>("keyboardAppearance");
                break;
            case UITextInputTrait::returnKeyType:
                b.template property<&Self::returnKeyType, &Self::setReturnKeyType>("returnKeyType");
                break;
            case UITextInputTrait::enablesReturnKeyAutomatically:
                b.template property<&Self::enablesReturnKeyAutomatically, &Self::setEnablesReturnKeyAutomatically>("enablesReturnKeyAutomatically");
                break;
            case UITextInputTrait::secureTextEntry:
                // The getter's selector differs from the property's name, so it is given
                // explicitly.
                b.template property<&Self::isSecureTextEntry, &Self::setSecureTextEntry>("secureTextEntry", { .getter = "isSecureTextEntry" });
                break;
            }
        }
    }

private:
    // Value is deduced from both the field and the argument, so a setter that pairs a field with
    // another type does not compile.
    template<typename Value>
    void changeTrait(Value UITextInputTraitValues::*field, Value value)
    {
        // Starting from the current values keeps the other traits: setting keyboardType to 4 while
        // secureTextEntry is true passes on both.
        UITextInputTraitValues traits = textInputTraits();
        traits.*field = value;
        setTextInputTraits(traits);
    }

    // Used by the default pair above; a control that overrides both without calling them leaves
    // this at its initial values.
    UITextInputTraitValues m_textInputTraits;
};
