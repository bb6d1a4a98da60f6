#pragma once
// Moving and growing rectangles.

#include "platform/rtl/Types.h"

// (left + dx, top + dy, right + dx, bottom + dy)
TRect MoveRect(const TRect& R, int32_t dx, int32_t dy);
// (left - dx, top - dy, right + dx, bottom + dy); a negative amount shrinks.
TRect GrowRect(const TRect& R, int32_t dx, int32_t dy);
