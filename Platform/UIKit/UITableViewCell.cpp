/*
 * Draws and lays out a table row and keeps its child views in step with its state. Setters store a
 * value, then ask for layout, redraw or both; the editing ones go through updateControls, which
 * creates or drops the editing controls. A highlight change goes through setSelected, so label
 * colours are worked out in one place. layoutSubviews takes space from both edges and gives the
 * rest to the content view, while drawRect paints the selection fill, separator and built-in
 * accessory. The two share width constants and must agree on where the accessory sits.
 */
#include "UITableViewCell.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "UIBezierPath.h"
#include "UIFont.h"
#include "UIGraphics.h"
#include "UITableView.h"
#include "UITableViewCellContentView.h"
#include "UITableViewCellDeleteConfirmationControl.h"
#include "UITableViewCellEditControl.h"
#include "UITableViewCellReorderControl.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(UITableViewCell)

UITableViewCell::UITableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 44))
    , m_style(UITableViewCellStyleDefault)
    , m_reuseIdentifier(reuseIdentifier)
    , m_contentView(make<UITableViewCellContentView>(CGRectMake(0, 0, 320, 44)))
    , m_textLabel(make<UILabel>())
    , m_imageView(make<UIImageView>())
{
    setBackgroundColor(UIColor::whiteColor().get());
    addSubview(m_contentView.get());
    m_contentView->addSubview(m_imageView.get());
    m_textLabel->setFont(UIFont::systemFontOfSize(17).get());
    // White is used while setSelected marks the label as highlighted, which it does for the blue
    // selection style alone.
    m_textLabel->setHighlightedTextColor(UIColor::whiteColor().get());
    m_contentView->addSubview(m_textLabel.get());
    // Replaces the default style from the initialiser list and, for the other styles, adds the
    // detail label after the image and text label.
    setStyle(style);
}

// Defaulted here, where the control classes that the header only forward-declares are complete
// types for releasing the Ref members.
UITableViewCell::~UITableViewCell() = default;

Ref<UITableViewCell> UITableViewCell::cellWithStyle(UITableViewCellStyle style, const std::string& reuseIdentifier)
{
    return make<UITableViewCell>(style, reuseIdentifier);
}

// Can be called again on a live cell. Going from one non-default style to another keeps the same
// detail label, and so its text; going to the default style drops the label.
void UITableViewCell::setStyle(UITableViewCellStyle style)
{
    m_style = style;
    if (style == UITableViewCellStyleDefault) {
        // The label leaves the view tree first, because clearing the Ref alone would not take it
        // out of the content view.
        if (m_detailTextLabel)
            m_detailTextLabel->removeFromSuperview();
        m_detailTextLabel = nullptr;
    } else {
        if (!m_detailTextLabel) {
            m_detailTextLabel = make<UILabel>();
            m_detailTextLabel->setHighlightedTextColor(UIColor::whiteColor().get());
            m_contentView->addSubview(m_detailTextLabel.get());
        }
        bool subtitle = style == UITableViewCellStyleSubtitle;
        // These also run for a label that is kept, so a font, text colour or alignment the app
        // gave it is overwritten by a style change.
        m_detailTextLabel->setFont(UIFont::systemFontOfSize(subtitle ? 12 : 17).get());
        m_detailTextLabel->setTextColor((subtitle ? UIColor::blackColor() : UIColor::colorWithWhite(0.56, 1)).get());
        m_detailTextLabel->setTextAlignment(style == UITableViewCellStyleValue1 ? NSTextAlignmentRight : NSTextAlignmentLeft);
    }
    setNeedsLayout();
}

UIView* UITableViewCell::contentView() const
{
    return m_contentView.get();
}

void UITableViewCell::setAccessoryType(UITableViewCellAccessoryType type)
{
    // The type affects two things: the strip layoutSubviews reserves, and the mark drawRect
    // paints. Hence both a layout and a redraw.
    m_accessoryType = type;
    setNeedsLayout();
    setNeedsDisplay();
}

void UITableViewCell::setEditingAccessoryType(UITableViewCellAccessoryType type)
{
    m_editingAccessoryType = type;
    setNeedsLayout();
    setNeedsDisplay();
}

// Swaps the accessory view; null just removes the old one. The view becomes a child of the cell,
// not of the content view, because layoutSubviews places it in the strip beside the content.
void UITableViewCell::setAccessoryView(UIView* view)
{
    if (m_accessoryView)
        m_accessoryView->removeFromSuperview();
    m_accessoryView = view;
    if (view)
        addSubview(view);
    setNeedsLayout();
}

void UITableViewCell::setSelectionStyle(UITableViewCellSelectionStyle style)
{
    m_selectionStyle = style;
    setNeedsDisplay();
}

void UITableViewCell::setSelected(bool selected)
{
    setSelected(selected, false);
}

// Works out the look from both flags: the row is lit when it is selected or highlighted, unless
// the style is None. Labels switch colour for Blue only, since the other styles fill with light
// grey, where normal text stays readable. The unnamed second argument has no effect; the change
// applies at once.
void UITableViewCell::setSelected(bool selected, bool)
{
    m_selected = selected;
    bool shown = (m_selected || m_highlighted) && m_selectionStyle != UITableViewCellSelectionStyleNone;
    m_textLabel->setHighlighted(shown && m_selectionStyle == UITableViewCellSelectionStyleBlue);
    if (m_detailTextLabel)
        m_detailTextLabel->setHighlighted(shown && m_selectionStyle == UITableViewCellSelectionStyleBlue);
    setNeedsDisplay();
}

void UITableViewCell::setHighlighted(bool highlighted)
{
    setHighlighted(highlighted, false);
}

// Passes the unchanged selection back to setSelected so that labels and fill are recomputed from
// both flags. That call is virtual, so a subclass override of setSelected also runs on a highlight
// change.
void UITableViewCell::setHighlighted(bool highlighted, bool)
{
    m_highlighted = highlighted;
    setSelected(m_selected, false);
}

void UITableViewCell::setEditing(bool editing)
{
    setEditing(editing, false);
}

void UITableViewCell::setEditing(bool editing, bool)
{
    m_editing = editing;
    // Leaving editing closes the delete confirmation as well; entering it leaves the confirmation
    // as it was. This must precede updateControls, which reads the flag.
    if (!editing)
        m_showingDeleteConfirmation = false;
    updateControls();
}

void UITableViewCell::setEditingStyle(UITableViewCellEditingStyle style)
{
    m_editingStyle = style;
    updateControls();
}

void UITableViewCell::setShowsReorderControl(bool shows)
{
    m_showsReorderControl = shows;
    updateControls();
}

// Does not depend on m_editing, so a row outside editing mode can show the confirmation too.
void UITableViewCell::setShowingDeleteConfirmation(bool showing)
{
    m_showingDeleteConfirmation = showing;
    updateControls();
}

// Adds or removes the editing controls to match the state.
void UITableViewCell::updateControls()
{
    // Brings one control in line with the wanted state. The class to create is deduced from the
    // Ref passed in. If the control already matches, nothing happens, so repeated calls neither
    // add a second one nor replace the first.
    auto place = [this](auto& control, bool wanted) {
        using Control = std::remove_pointer_t<decltype(control.get())>;
        if (wanted && !control) {
            control = make<Control>();
            addSubview(control.get());
        } else if (!wanted && control) {
            control->removeFromSuperview();
            control = nullptr;
        }
    };
    place(m_editControl, m_editing && m_editingStyle != UITableViewCellEditingStyleNone);
    // A new control starts as the delete kind and a kept one may show the previous kind, so the
    // kind is set after place has run.
    if (m_editControl)
        m_editControl->setInsert(m_editingStyle == UITableViewCellEditingStyleInsert);
    place(m_reorderControl, m_editing && m_showsReorderControl);
    place(m_deleteConfirmation, m_showingDeleteConfirmation);
    // The confirmation overlaps what lies at the right edge, and a control created later would
    // otherwise sit above it.
    if (m_deleteConfirmation)
        bringSubviewToFront(m_deleteConfirmation.get());
    // New controls start with an empty frame, so layout is run now instead of waiting. Marking the
    // layout as needed comes first, as layoutIfNeeded acts on that mark.
    setNeedsLayout();
    layoutIfNeeded();
    setNeedsDisplay();
}

// The two types are independent: a cell with a chevron and no editing accessory loses the chevron
// while it is edited.
UITableViewCellAccessoryType UITableViewCell::shownAccessory() const
{
    return m_editing ? m_editingAccessoryType : m_accessoryType;
}

// Looks at the direct parent alone, so a cell wrapped in another view inside the table gets null.
UITableView* UITableViewCell::tableView() const
{
    return objc_cast<UITableView>(superview());
}

// Sends the message instead of calling prepareForReuseImpl directly, so an override registered
// with the runtime is reached too.
void UITableViewCell::prepareForReuse()
{
    msgSend(this, "prepareForReuse"_sel);
}

void UITableViewCell::prepareForReuseImpl()
{
    // Both flags are cleared before setSelected, which would otherwise still count the highlight
    // and leave the labels lit. Text, image, accessory and editing state are kept, so code that
    // refills the cell must set them again.
    m_selected = m_highlighted = false;
    m_showingDeleteConfirmation = false;
    setSelected(false, false);
    updateControls();
}

// Narrows the range from left to right as controls claim space. In a 320-point cell with a
// chevron, right becomes 287 and the content view gets 287 points; with edit and reorder controls
// and no editing accessory, it runs from 38 to 282 and is 244 wide.
void UITableViewCell::layoutSubviews()
{
    CGSize size = bounds().size;
    CGFloat left = 0, right = size.width;
    if (m_editControl) {
        m_editControl->setFrame(CGRectMake(0, 0, editControlWidth, size.height));
        left = editControlWidth;
    }
    if (m_reorderControl) {
        right -= reorderControlWidth;
        m_reorderControl->setFrame(CGRectMake(right, 0, reorderControlWidth, size.height));
    }
    // A custom view replaces the built-in accessory outside editing and keeps a 15-point margin at
    // the right. A 50 by 20 view in a 320 by 44 cell lands at x 255, y 12.
    if (m_accessoryView && !m_editing) {
        CGSize accessory = m_accessoryView->bounds().size;
        right -= accessory.width + 15;
        m_accessoryView->setFrame(CGRectMake(right, (size.height - accessory.height) / 2, accessory.width, accessory.height));
    } else if (shownAccessory() != UITableViewCellAccessoryNone) {
        right -= accessoryWidth;
    }
    // Laid over the right edge without changing right, so the content keeps its width when the
    // confirmation appears.
    if (m_deleteConfirmation)
        m_deleteConfirmation->setFrame(CGRectMake(size.width - deleteConfirmationWidth, 0, deleteConfirmationWidth, size.height));
    // Clamped, because a cell narrower than its controls would otherwise give a negative width.
    CGFloat width = std::max<CGFloat>(right - left, 0);
    m_contentView->setFrame(CGRectMake(left, 0, width, size.height));

    // Inside the content view: image, then the labels.
    CGFloat x = 15;
    if (UIImage* image = m_imageView->image()) {
        CGSize imageSize = image->size();
        m_imageView->setFrame(CGRectMake(x, (size.height - imageSize.height) / 2, imageSize.width, imageSize.height));
        x += imageSize.width + 15;
    } else {
        m_imageView->setFrame(CGRectZero);
    }
    // Takes off the right margin of 15. With a content width of 287 and no image, x is 15 and the
    // text gets 257 points.
    CGFloat textWidth = std::max<CGFloat>(width - x - 15, 0);
    switch (m_style) {
    case UITableViewCellStyleSubtitle:
        // Splits the height 55 to 45 with 4 points spare at top and bottom: at 44 points the title
        // takes 4 to 24.2 and the subtitle 24.2 to 40.
        m_textLabel->setFrame(CGRectMake(x, 4, textWidth, size.height * 0.55 - 4));
        m_detailTextLabel->setFrame(CGRectMake(x, size.height * 0.55, textWidth, size.height * 0.45 - 4));
        break;
    case UITableViewCellStyleValue1:
    case UITableViewCellStyleValue2:
        m_textLabel->setFrame(CGRectMake(x, 0, textWidth / 2, size.height));
        // The detail label is used without a null check here and for the subtitle, relying on
        // setStyle to have created it for these styles.
        m_detailTextLabel->setFrame(CGRectMake(x + textWidth / 2, 0, textWidth / 2, size.height));
        break;
    default:
        m_textLabel->setFrame(CGRectMake(x, 0, textWidth, size.height));
        break;
    }
}

void UITableViewCell::drawRect(CGRect)
{
    CGRect box = bounds();
    // The fill comes first so that the separator and accessory are painted over it. Labels and
    // image are subviews and appear above it.
    if ((m_selected || m_highlighted) && m_selectionStyle != UITableViewCellSelectionStyleNone) {
        (m_selectionStyle == UITableViewCellSelectionStyleBlue ? UIColor::colorWithRed(0.0, 0.48, 1, 1) : UIColor::colorWithWhite(0.85, 1))->setFill();
        UIRectFill(box);
    }
    // The separator under the text.
    UIColor::colorWithWhite(0.78, 1)->setFill();
    UIRectFill(CGRectMake(15, box.size.height - 0.5, std::max<CGFloat>(box.size.width - 15, 0), 0.5));
    if (m_accessoryView && !m_editing)
        return;
    // Left edge of the accessory strip, matching the space layoutSubviews reserved: 287 in a
    // 320-point cell, or 249 with the reorder control shown.
    CGFloat x = box.size.width - (m_reorderControl ? reorderControlWidth : 0) - accessoryWidth;
    CGFloat midY = CGRectGetMidY(box);
    auto path = UIBezierPath::bezierPath();
    path->setLineWidth(2);
    switch (shownAccessory()) {
    case UITableViewCellAccessoryDisclosureIndicator:
        UIColor::colorWithWhite(0.7, 1)->setStroke();
        // With x at 287 and a 44-point row, the chevron runs from (297, 16) to its tip at (303,
        // 22) and back to (297, 28).
        path->moveToPoint({ x + 10, midY - 6 });
        path->addLineToPoint({ x + 16, midY });
        path->addLineToPoint({ x + 10, midY + 6 });
        path->stroke();
        break;
    case UITableViewCellAccessoryCheckmark:
        UIColor::colorWithRed(0.0, 0.48, 1, 1)->setStroke();
        path->moveToPoint({ x + 6, midY });
        path->addLineToPoint({ x + 10, midY + 5 });
        path->addLineToPoint({ x + 18, midY - 6 });
        path->stroke();
        break;
    case UITableViewCellAccessoryDetailDisclosureButton:
    case UITableViewCellAccessoryDetailButton: {
        UIColor::colorWithRed(0.0, 0.48, 1, 1)->setStroke();
        // The ring is centred on x + 13, and so are the two-point-wide stem and dot filled below,
        // which together form an "i".
        auto ring = UIBezierPath::bezierPathWithOvalInRect(CGRectMake(x + 4, midY - 9, 18, 18));
        ring->setLineWidth(1.5);
        ring->stroke();
        UIColor::colorWithRed(0.0, 0.48, 1, 1)->setFill();
        UIRectFill(CGRectMake(x + 12, midY - 3, 2, 8));
        UIRectFill(CGRectMake(x + 12, midY - 6, 2, 2));
        break;
    }
    default:
        break;
    }
}

namespace {

using SetBool = void (UITableViewCell::*)(bool);

// Functions in the shape the runtime calls, with self and the selector ahead of the arguments.
// They call the virtual two-argument setters, so C++ overrides run for runtime callers too.
void setSelectedOf(NSObject* self, SEL, bool value, bool animated) { static_cast<UITableViewCell*>(self)->setSelected(value, animated); }
void setHighlightedOf(NSObject* self, SEL, bool value, bool animated) { static_cast<UITableViewCell*>(self)->setHighlighted(value, animated); }
void setCellEditingOf(NSObject* self, SEL, bool value, bool animated) { static_cast<UITableViewCell*>(self)->setEditing(value, animated); }

}

void UITableViewCell::describe(objc::ClassBuilder<UITableViewCell>& b)
{
    b.property<&UITableViewCell::style>("style");
    b.property<&UITableViewCell::reuseIdentifier>("reuseIdentifier");
    b.property<&UITableViewCell::contentView>("contentView");
    b.property<&UITableViewCell::textLabel>("textLabel");
    b.property<&UITableViewCell::detailTextLabel>("detailTextLabel");
    b.property<&UITableViewCell::imageView>("imageView");
    b.property<&UITableViewCell::accessoryType, &UITableViewCell::setAccessoryType>("accessoryType");
    b.property<&UITableViewCell::editingAccessoryType, &UITableViewCell::setEditingAccessoryType>("editingAccessoryType");
    b.property<&UITableViewCell::accessoryView, &UITableViewCell::setAccessoryView>("accessoryView");
    b.property<&UITableViewCell::selectionStyle, &UITableViewCell::setSelectionStyle>("selectionStyle");
    // The setter has two overloads, so the cast picks the one-argument form that a property needs.
    b.property<&UITableViewCell::isSelected, static_cast<SetBool>(&UITableViewCell::setSelected)>("selected", { .getter = "isSelected" });
    b.property<&UITableViewCell::isHighlighted, static_cast<SetBool>(&UITableViewCell::setHighlighted)>("highlighted", { .getter = "isHighlighted" });
    b.property<&UITableViewCell::isEditing, static_cast<SetBool>(&UITableViewCell::setEditing)>("editing", { .getter = "isEditing" });
    b.property<&UITableViewCell::editingStyle>("editingStyle");
    b.property<&UITableViewCell::showsReorderControl, &UITableViewCell::setShowsReorderControl>("showsReorderControl");
    b.property<&UITableViewCell::showingDeleteConfirmation>("showingDeleteConfirmation");
    b.property<&UITableViewCell::shouldIndentWhileEditing, &UITableViewCell::setShouldIndentWhileEditing>("shouldIndentWhileEditing");
    // Bound to the Impl method on purpose: prepareForReuse itself sends this selector, so binding
    // that one would recurse without end.
    b.method<&UITableViewCell::prepareForReuseImpl>("prepareForReuse");
    b.method("setSelected:animated:", objc::imp(&setSelectedOf));
    b.method("setHighlighted:animated:", objc::imp(&setHighlightedOf));
    b.method("setEditing:animated:", objc::imp(&setCellEditingOf));
}
