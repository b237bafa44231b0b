#pragma once

class UIView;

// `endEditing:` of UIView: resigns the first responder when it is the view
// or inside it. With `force`, text controls do not ask their delegate's
// should-end question, so the responder resigns even when the delegate
// would refuse.
bool UIViewEndEditing(UIView* view, bool force);
// True while a forced end of editing is resigning.
bool UIViewIsForcingEndEditing();
