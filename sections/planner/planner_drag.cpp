// Drag editing on the Planner spread: drawing a new event with an armed kind, moving or
// copying a bar, and stretching a bar's start or end.
#include "planner.h"

// TES_NOT_YET_BUILT(PlanOnCellDrawQuery) the drag gestures answer "not mine" until built.
int PlanOnCellDrawQuery(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }
int PlanOnCellDrawMove(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }
int PlanOnCellDrawDrop(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }
int PlanOnContainerDrawMove(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }
int PlanOnContainerDrawDrop(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }
int PlanOnBarPress(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }
int PlanOnContainerResizeClip(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }
int PlanOnRowResizeClip(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }
int PlanOnCellResizeClip(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }
int PlanOnCellResizeMove(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }
int PlanOnContainerResizeMove(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }
int PlanOnCellResizeEnd(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }
int PlanOnContainerResizeEnd(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }
int PlanOnRowResizeMove(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }
int PlanOnCellDrop(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }
int PlanOnCellCommandQuery(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }
int PlanOnCellCommandDrop(PumpMsg*, PumpObject*, struct PumpObjectAttributes*) { return PUMP_CONTINUE; }
