/*
 * Declares the table cell and the integer enums its settings take. The cell holds its content
 * view, text label and image view throughout, while the detail label comes and goes with the style
 * and the editing controls with the state flags. Getters for views return plain pointers, and the
 * cell keeps its own reference. For selected, highlighted and editing, the one-argument setters
 * forward to virtual forms with an animated flag, and those are the ones a subclass overrides.
 */
#pragma once

#include "UIImageView.h"
#include "UILabel.h"
#include "UIView.h"

// Pointers and Refs are all that is needed of these classes here; the full definitions are
// included by the implementation.
class UITableView;
class UITableViewCellContentView;
class UITableViewCellDeleteConfirmationControl;
class UITableViewCellEditControl;
class UITableViewCellReorderControl;

// The numbers are UIKit's own, here and in the enums below, so renumbering would change the
// meaning of integers passed by app code.
enum UITableViewCellStyle : NSInteger {
    UITableViewCellStyleDefault = 0,
    UITableViewCellStyleValue1 = 1,
    UITableViewCellStyleValue2 = 2,
    UITableViewCellStyleSubtitle = 3,
};

// Marks that drawRect paints itself. Outside editing, a custom accessory view takes their place.
enum UITableViewCellAccessoryType : NSInteger {
    UITableViewCellAccessoryNone = 0,
    UITableViewCellAccessoryDisclosureIndicator = 1,
    UITableViewCellAccessoryDetailDisclosureButton = 2,
    UITableViewCellAccessoryCheckmark = 3,
    UITableViewCellAccessoryDetailButton = 4,
};

// Blue also switches the labels to their highlighted colour. Gray and Default share one light grey
// fill, and None shows nothing although the selected flag still changes.
enum UITableViewCellSelectionStyle : NSInteger {
    UITableViewCellSelectionStyleNone = 0,
    UITableViewCellSelectionStyleBlue = 1,
    UITableViewCellSelectionStyleGray = 2,
    UITableViewCellSelectionStyleDefault = 3,
};

// None keeps the edit control away even while the cell is editing; Insert turns its minus into a
// plus.
enum UITableViewCellEditingStyle : NSInteger {
    UITableViewCellEditingStyleNone = 0,
    UITableViewCellEditingStyleDelete = 1,
    UITableViewCellEditingStyleInsert = 2,
};

// One row of a table: labels and an image in the private content view, an
// accessory drawn at the right (a chevron for the disclosure indicator), and
// while editing the private edit, reorder and delete-confirmation controls.
class UITableViewCell : public UIView {
    OBJC_CLASS(UITableViewCell, UIView)
public:
    explicit UITableViewCell(UITableViewCellStyle style = UITableViewCellStyleDefault, const std::string& reuseIdentifier = {});
    ~UITableViewCell() override;
    static Ref<UITableViewCell> cellWithStyle(UITableViewCellStyle style, const std::string& reuseIdentifier);

    UITableViewCellStyle style() const { return m_style; }
    // Changes the label set; for cells made by class without arguments.
    void setStyle(UITableViewCellStyle style);
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    // Available to C++ callers alone, since describe registers the identifier without a setter.
    void setReuseIdentifier(const std::string& identifier) { m_reuseIdentifier = identifier; }

    UIView* contentView() const;
    UILabel* textLabel() const { return m_textLabel.get(); }
    // Null for the default style.
    UILabel* detailTextLabel() const { return m_detailTextLabel.get(); }
    UIImageView* imageView() const { return m_imageView.get(); }

    UITableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(UITableViewCellAccessoryType type);
    UITableViewCellAccessoryType editingAccessoryType() const { return m_editingAccessoryType; }
    void setEditingAccessoryType(UITableViewCellAccessoryType type);
    UIView* accessoryView() const { return m_accessoryView.get(); }
    void setAccessoryView(UIView* view);
    UITableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(UITableViewCellSelectionStyle style);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    virtual void setHighlighted(bool highlighted, bool animated);

    bool isEditing() const { return m_editing; }
    void setEditing(bool editing);
    virtual void setEditing(bool editing, bool animated);
    // The style the table's delegate gave the row (delete unless told).
    UITableViewCellEditingStyle editingStyle() const { return m_editingStyle; }
    void setEditingStyle(UITableViewCellEditingStyle style);
    bool showsReorderControl() const { return m_showsReorderControl; }
    void setShowsReorderControl(bool shows);
    bool showingDeleteConfirmation() const { return m_showingDeleteConfirmation; }
    void setShowingDeleteConfirmation(bool showing);
    bool shouldIndentWhileEditing() const { return m_shouldIndentWhileEditing; }
    void setShouldIndentWhileEditing(bool value) { m_shouldIndentWhileEditing = value; }

    // The table the cell is shown in, or null.
    UITableView* tableView() const;

    // Sent through the runtime before a dequeued cell is handed out again.
    void prepareForReuse();
    // The reset itself, and the method to override in C++, as prepareForReuse is not virtual. An
    // override that skips this one leaves the old selection and delete confirmation in place.
    virtual void prepareForReuseImpl();

    void layoutSubviews() override;
    void drawRect(CGRect rect) override;

    // Used by both layoutSubviews, to reserve the strip, and drawRect, to find its left edge. The
    // drawn marks reach 22 points into it, so a much smaller value would push them past the cell's
    // edge.
    static constexpr CGFloat accessoryWidth = 33;
    static constexpr CGFloat editControlWidth = 38;
    static constexpr CGFloat reorderControlWidth = 38;
    // Unlike the widths above, this is not taken from the content view; the band covers what lies
    // beneath it.
    static constexpr CGFloat deleteConfirmationWidth = 82;

    static void describe(objc::ClassBuilder<UITableViewCell>& builder);

private:
    void updateControls();
    // Picks between the normal and the editing accessory type; layout and drawing both ask it, so
    // they agree.
    UITableViewCellAccessoryType shownAccessory() const;

    UITableViewCellStyle m_style;
    std::string m_reuseIdentifier;
    Ref<UITableViewCellContentView> m_contentView;
    Ref<UILabel> m_textLabel;
    // Set exactly when setStyle last received a style other than the default, which layoutSubviews
    // relies on.
    Ref<UILabel> m_detailTextLabel;
    Ref<UIImageView> m_imageView;
    Ref<UIView> m_accessoryView;
    // This and the next two are null until updateControls finds their state wanted, and are
    // released when it no longer is.
    Ref<UITableViewCellEditControl> m_editControl;
    Ref<UITableViewCellReorderControl> m_reorderControl;
    Ref<UITableViewCellDeleteConfirmationControl> m_deleteConfirmation;
    UITableViewCellAccessoryType m_accessoryType { UITableViewCellAccessoryNone };
    UITableViewCellAccessoryType m_editingAccessoryType { UITableViewCellAccessoryNone };
    UITableViewCellSelectionStyle m_selectionStyle { UITableViewCellSelectionStyleBlue };
    // Starts as Delete, so a cell put into editing without further setup shows the red minus.
    UITableViewCellEditingStyle m_editingStyle { UITableViewCellEditingStyleDelete };
    bool m_selected { false };
    // Kept apart from m_selected, so that ending a highlight on a selected row leaves it lit.
    bool m_highlighted { false };
    bool m_editing { false };
    bool m_showsReorderControl { false };
    // Cleared when editing ends and on reuse, but not tied to m_editing otherwise.
    bool m_showingDeleteConfirmation { false };
    bool m_shouldIndentWhileEditing { true };
};
