// The ranges of the axes as the Axis dialog leaves them after OK.
#pragma once

class CpelkoDoc;

// A log axis gets positive ends (the increment for the lower, five
// increments for the upper), then an empty range is widened by one increment
// on each side and a reversed one is turned round; X before Y in each step.
void RepairAxisRanges(CpelkoDoc &doc);
