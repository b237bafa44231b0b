#include "PickerViewController.h"

#include "ClassBuilder.h"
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

const std::string* PickerViewController::word(NSInteger row, NSInteger component) const
{
    if (component < 0 || static_cast<size_t>(component) >= m_pickerItems.size())
        return nullptr;
    auto& words = m_pickerItems[static_cast<size_t>(component)];
    if (row < 0 || static_cast<size_t>(row) >= words.size())
        return nullptr;
    return &words[static_cast<size_t>(row)];
}

NSInteger PickerViewController::numberOfComponents(NSObject*)
{
    return static_cast<NSInteger>(m_pickerItems.size());
}

NSInteger PickerViewController::numberOfRows(NSObject*, NSInteger component)
{
    if (component < 0 || static_cast<size_t>(component) >= m_pickerItems.size())
        return 0;
    return static_cast<NSInteger>(m_pickerItems[static_cast<size_t>(component)].size());
}

Ref<NSString> PickerViewController::titleForRow(NSObject*, NSInteger row, NSInteger component)
{
    const std::string* text = word(row, component);
    return text ? NSString::create(*text) : nullptr;
}

void PickerViewController::didSelectRow(NSObject*, NSInteger row, NSInteger component)
{
    const std::string* text = word(row, component);
    UILabel* label = component == 0 ? m_lblCmp1.get() : component == 1 ? m_lblCmp2.get() : nullptr;
    if (text && label)
        label->setText(*text);
}

void PickerViewController::describe(objc::ClassBuilder<PickerViewController>& b)
{
    b.adoptsProtocol("UIPickerViewDataSource");
    b.adoptsProtocol("UIPickerViewDelegate");
    b.method<&PickerViewController::numberOfComponents>("numberOfComponentsInPickerView:");
    b.method<&PickerViewController::numberOfRows>("pickerView:numberOfRowsInComponent:");
    b.method<&PickerViewController::titleForRow>("pickerView:titleForRow:forComponent:");
    b.method<&PickerViewController::didSelectRow>("pickerView:didSelectRow:inComponent:");
    b.ivar<&PickerViewController::m_lblCmp1>("lblCmp1");
    b.ivar<&PickerViewController::m_lblCmp2>("lblCmp2");
}
