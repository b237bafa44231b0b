#include "BVPickerView.h"

#include "BVQueryFilter.h"
#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSThread.h"
#include "UIDelegateCall.h"
#include "UIPickerView.h"

OBJC_IMPLEMENT_CLASS(BVPickerView)

BVPickerView* BVView::asPickerView()
{
    return objc_cast<BVPickerView>(this);
}

bool BVPickerView::canWrapViewType(Class*, Class* viewType)
{
    return viewType && viewType->isSubclassOfClass(UIPickerView::staticClass());
}

NSInteger BVPickerView::numberOfComponents()
{
    return integerForProperty("numberOfComponents");
}

bool BVPickerView::showsSelectionIndicator()
{
    return boolForProperty("showsSelectionIndicator");
}

NSInteger BVPickerView::numberOfRowsInComponent(NSInteger component)
{
    NSInteger rows = 0;
    onMainWith<UIPickerView>([&](UIPickerView* picker) { rows = picker->numberOfRowsInComponent(component); });
    return rows;
}

CGSize BVPickerView::rowSizeForComponent(NSInteger component)
{
    CGSize size = CGSizeZero;
    onMainWith<UIPickerView>([&](UIPickerView* picker) { size = picker->rowSizeForComponent(component); });
    return size;
}

NSInteger BVPickerView::selectedRowInComponent(NSInteger component)
{
    NSInteger row = -1;
    onMainWith<UIPickerView>([&](UIPickerView* picker) { row = picker->selectedRowInComponent(component); });
    return row;
}

bool BVPickerView::selectRow(long row, long component)
{
    if (row < 0 || component < 0)
        return false;
    bool selected = false;
    onMainWith<UIPickerView>([&](UIPickerView* picker) {
        Ref<NSObject> dataSource(picker->dataSource());
        if (!dataSource || !picker->delegate())
            return;
        // The data source is what must count the rows, so it is the one
        // tested for being a data source (not the delegate, which need not be).
        Protocol* dataSourceProtocol = objc_getProtocol("UIPickerViewDataSource");
        if (!dataSourceProtocol || !dataSource->conformsToProtocol(dataSourceProtocol))
            return;
        auto* sender = static_cast<NSObject*>(picker);
        auto components = askIfAnswered<NSInteger>(dataSource.get(), "numberOfComponentsInPickerView:"_sel, sender);
        if (!components || component >= *components)
            return;
        auto rows = askIfAnswered<NSInteger>(dataSource.get(), "pickerView:numberOfRowsInComponent:"_sel, sender, static_cast<NSInteger>(component));
        if (!rows || row >= *rows)
            return;
        msgSend(picker, "selectRow:inComponent:animated:"_sel, static_cast<NSInteger>(row), static_cast<NSInteger>(component), true);
        selected = true;
    });
    if (selected) {
        NSThread::sleepForTimeInterval(kSelectWaitSeconds);
        onMainWith<UIPickerView>([&](UIPickerView* picker) {
            Ref<NSObject> delegate(picker->delegate());
            Protocol* delegateProtocol = objc_getProtocol("UIPickerViewDelegate");
            if (delegate && delegateProtocol && delegate->conformsToProtocol(delegateProtocol))
                tellIfAnswered(delegate.get(), "pickerView:didSelectRow:inComponent:"_sel, static_cast<NSObject*>(picker), static_cast<NSInteger>(row),
                    static_cast<NSInteger>(component));
        });
    }
    NSThread::sleepForTimeInterval(kSettleWaitSeconds);
    return selected;
}

Ref<BVQueryFilter> BVPickerView::qNumberOfComponents()
{
    return BVQueryFilter::queryFilterForQuery(this, "numberOfComponents");
}

Ref<BVQueryFilter> BVPickerView::qShowsSelectionIndicator()
{
    return BVQueryFilter::queryFilterForQuery(this, "showsSelectionIndicator");
}

void BVPickerView::describe(objc::ClassBuilder<BVPickerView>& builder)
{
    builder.adopts<BVPickerAutomation>();
    builder.classMethod<&BVPickerView::canWrapViewType>("canWrapViewType:");
}
