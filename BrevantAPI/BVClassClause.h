#pragma once

#include "BVClause.h"
#include "NSCoder.h"

// Holds for an instance of `classType` (or of a subclass, unless
// `exactClass`). A clause without a class holds for no view.
class BVClassClause : public NSObject, public BVClause, public NSCoding {
    OBJC_CLASS(BVClassClause, NSObject)
public:
    BVClassClause() = default;
    BVClassClause(Class* classType, bool exactClass);
    static Ref<BVClassClause> clauseWithClass(Class* classType, bool exactClass);

    Class* classType() const { return m_classType; }
    void setClassType(Class* classType) { m_classType = classType; }
    bool exactClass() const { return m_exactClass; }
    void setExactClass(bool exactClass) { m_exactClass = exactClass; }

    bool doesViewFulfillClause(UIView* view) const override;
    // "class" and the class's name.
    std::string key() const override;
    std::string value() const override;
    std::string description() const override;

    Ref<BVClassClause> copy() const;
    // Archived as the class name and the flag; a name that no longer
    // resolves reads back as a clause without a class.
    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    static void describe(objc::ClassBuilder<BVClassClause>& builder);

private:
    Class* m_classType { nullptr };
    bool m_exactClass { false };
};
