/*
 * Fills a picker with two columns of words and shows the chosen word of each column in its own
 * label. The table m_pickerItems is indexed by component first and row second; the data source
 * methods take their counts from it, while titles and selections look words up through word, which
 * checks both indexes.
 */
#include "PickerViewController.h"

#include "ClassBuilder.h"
#include "ProtocolSend.h"
#include "UIPickerView.h"
#include "VitrelloScreens.h"

OBJC_IMPLEMENT_CLASS(PickerViewController)
VITRELLO_SCREEN(PickerViewController);

PickerViewController::PickerViewController(std::string nibName)
    : UIViewController(std::move(nibName))
    , m_pickerItems { { "Hello", "Hey", "What's Up" }, { "World", "Earth", "Universe" } }
{
    setEdgesForExtendedLayout(0);
}

PickerViewController::~PickerViewController() = default;

void PickerViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle("UIPickerView");
    // The picker reports only selections made by the user, so the words of the starting rows are
    // written here.
    if (m_lblCmp1)
        m_lblCmp1->setText(m_pickerItems[0][0]);
    if (m_lblCmp2)
        m_lblCmp2->setText(m_pickerItems[1][0]);
}

void PickerViewController::viewDidUnload()
{
    UIViewController::viewDidUnload();
    m_lblCmp1 = m_lblCmp2 = nullptr;
}

// Row 1 of component 1 gives "Earth"; row 3 is past the end and gives null. The pointer leads into
// m_pickerItems, so it is valid only as long as the table is unchanged.
const std::string* PickerViewController::word(NSInteger row, NSInteger component) const
{
    if (component < 0 || static_cast<size_t>(component) >= m_pickerItems.size())
        return nullptr;
    auto& words = m_pickerItems[static_cast<size_t>(component)];
    if (row < 0 || static_cast<size_t>(row) >= words.size())
        return nullptr;
    return &words[static_cast<size_t>(row)];
}

NSInteger PickerViewController::numberOfComponentsInPickerView(UIPickerView*)
{
    return static_cast<NSInteger>(m_pickerItems.size());
}

NSInteger PickerViewController::pickerViewNumberOfRowsInComponent(UIPickerView*, NSInteger component)
{
    // An unknown component has no rows, which keeps the index below within the table.
    if (component < 0 || static_cast<size_t>(component) >= m_pickerItems.size())
        return 0;
    return static_cast<NSInteger>(m_pickerItems[static_cast<size_t>(component)].size());
}

Ref<NSObject> PickerViewController::pickerViewTitleForRow(UIPickerView*, NSInteger row, NSInteger component)
{
    const std::string* text = word(row, component);
    return text ? Ref<NSObject>(NSString::create(*text)) : nullptr;
}

void PickerViewController::pickerViewDidSelectRow(UIPickerView*, NSInteger row, NSInteger component)
{
    const std::string* text = word(row, component);
    // Component 0 writes to the first label and component 1 to the second. A third column would
    // show in the picker, but its selections would change no label until one is added here.
    UILabel* label = component == 0 ? m_lblCmp1.get() : component == 1 ? m_lblCmp2.get() : nullptr;
    if (text && label)
        label->setText(*text);
}

void PickerViewController::describe(objc::ClassBuilder<PickerViewController>& b)
{
    objc::adoptProtocol<UIPickerViewDataSource>(b);
    // The delegate's methods are optional in UIKit, so the two handled here are named; those of
    // the data source above are required.
    objc::adoptProtocol<UIPickerViewDelegate, &UIPickerViewDelegate::pickerViewTitleForRow, &UIPickerViewDelegate::pickerViewDidSelectRow>(b);
    b.ivar<&PickerViewController::m_lblCmp1>("lblCmp1");
    b.ivar<&PickerViewController::m_lblCmp2>("lblCmp2");
}
