#pragma once

#include "NSObject.h"

#include <cstddef>
#include <cstdint>

// The record handed to an iOS 7 touches event where UIKit expects a GS event:
// only its fields count, laid out after the object header in this order and
// these widths.
class TactoGSEventProxy : public NSObject {
    OBJC_CLASS(TactoGSEventProxy, NSObject)
public:
    TactoGSEventProxy() = default;

    struct Record {
        uint32_t flags;
        uint32_t type;
        uint32_t ignored1;
        float x1, y1;
        float x2, y2;
        uint32_t ignored2[10];
        uint32_t ignored3[7];
        float sizeX, sizeY;
        float x3, y3;
        uint32_t ignored4[3];
    };

    Record& record() { return m_record; }
    const Record& record() const { return m_record; }

private:
    Record m_record {};
};

static_assert(offsetof(TactoGSEventProxy::Record, x1) == 12);
static_assert(offsetof(TactoGSEventProxy::Record, ignored2) == 28);
static_assert(offsetof(TactoGSEventProxy::Record, sizeX) == 96);
static_assert(offsetof(TactoGSEventProxy::Record, x3) == 104);
static_assert(sizeof(TactoGSEventProxy::Record) == 124);
