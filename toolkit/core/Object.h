#pragma once

#include <vorn/toolkit/base/Export.h>
#include <vorn/toolkit/base/Input.h>

#include <functional>
#include <utility>

VORN_EXPORTS_BEGIN
namespace vorn {

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent
    = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;
using TKeyEvent = std::function<void(TObject* Sender, TKey& Key, TShiftState Shift)>;

/// Binds an event to a method of an object, as a form's handlers are bound.
template <class C, class... Args> auto Bind(C* object, void (C::*method)(Args...))
{
    return [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); };
}

} // namespace vorn
VORN_EXPORTS_END
