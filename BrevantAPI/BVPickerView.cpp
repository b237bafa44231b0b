#include "BVPickerView.h"

#include "BVQueryFilter.h"
#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSThread.h"
#include "ProtocolSend.h"
#include "UIPickerViewDataSource.h"
#include "UIPickerViewDelegate.h"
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
        if (!dataSource->conformsToProtocol(UIPickerViewDataSource::protocol()))
            return;
        constexpr auto componentCount = &UIPickerViewDataSource::numberOfComponentsInPickerView;
        constexpr auto rowCount = &UIPickerViewDataSource::pickerViewNumberOfRowsInComponent;
        if (!objc::respondsTo<componentCount>(dataSource) || component >= objc::send<componentCount>(dataSource, picker))
            return;
        if (!objc::respondsTo<rowCount>(dataSource) || row >= objc::send<rowCount>(dataSource, picker, component))
            return;
        msgSend(picker, "selectRow:inComponent:animated:"_sel, static_cast<NSInteger>(row), static_cast<NSInteger>(component), true);
        selected = true;
    });
    if (selected) {
        NSThread::sleepForTimeInterval(kSelectWaitSeconds);
        onMainWith<UIPickerView>([&](UIPickerView* picker) {
            Ref<NSObject> delegate(picker->delegate());
            if (delegate && delegate->conformsToProtocol(UIPickerViewDelegate::protocol()))
                objc::send<&UIPickerViewDelegate::pickerViewDidSelectRow>(delegate, picker, row, component);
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
