// String ids of the drawing layer.
#pragma once

#define IDS_RENDER_EMPTY_ITEM 1511
