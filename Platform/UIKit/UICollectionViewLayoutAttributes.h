/*
 * Carries the placement of one item from a layout to whoever asked for it. Only the frame is
 * stored; center and size are derived from it on each read, so they cannot disagree with it.
 */
#pragma once

#include "CGGeometry.h"
#include "NSIndexPath.h"

// Where one item of a collection goes, in content coordinates.
class UICollectionViewLayoutAttributes : public NSObject {
    OBJC_CLASS(UICollectionViewLayoutAttributes, NSObject)
public:
    UICollectionViewLayoutAttributes() = default;
    static Ref<UICollectionViewLayoutAttributes> layoutAttributesForCellWithIndexPath(NSIndexPath* indexPath);

    NSIndexPath* indexPath() const { return m_indexPath.get(); }
    void setIndexPath(NSIndexPath* indexPath) { m_indexPath = indexPath; }
    CGRect frame() const { return m_frame; }
    void setFrame(CGRect frame) { m_frame = frame; }
    // A frame at (10, 20) measuring 50 by 50 has its center at (35, 45).
    CGPoint center() const { return { CGRectGetMidX(m_frame), CGRectGetMidY(m_frame) }; }
    CGSize size() const { return m_frame.size; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }

    static void describe(objc::ClassBuilder<UICollectionViewLayoutAttributes>& builder);

private:
    // A strong reference, so the plain pointer from indexPath() stays valid while this object
    // holds that path.
    Ref<NSIndexPath> m_indexPath;
    CGRect m_frame {};
    bool m_hidden { false };
};
