// Object-type handlers of the drawing layer that the book window's tables register:
// templated blocks, text elements, field blocks and page bitmaps.
#pragma once

#include "pump.h"

int RenderFreePageBitmaps(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int RenderBuildChildrenOnCreate(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int RenderRelayoutChildren(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int RenderReleaseRow(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int RenderObjectSetup(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int RenderTextElementPaint(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int RenderFieldBlockPaint(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int RenderNoOp(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);

// Opens the in-place field editor on the object; 0 on failure.
int RenderFieldEdit(HWND window, PumpObject* object, int mode);
// A text field's forwarded left-button press: opens the in-place editor there.
int FieldEditClicked(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
