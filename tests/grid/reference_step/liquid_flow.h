#pragma once
// The movement the liquids share, with the element's own timers (para0 fall, para2 diagonal,
// para1 row scan) and constants. True when the drop moved (the visit ends).
// The diagonal and row-scan timers tick only on visits on which the fall did not move the drop:
// with a fall delay of 0 the fall timer fires on every visit, and a resting drop then spreads
// sideways on the visits its fall fails, exactly as a drop that merely waits for its fall timer.

#include "tests/grid/reference_step/step_primitives.h"

namespace reference_step {

template <class Config>
bool LiquidFlow(Visit& v, const RowScanOptions& rowScan) {
    if (v.Tick(v.cell.para0)) {
        v.Reload(v.cell.para0, Config::MinDelayFall, Config::MaxDelayFall);
        if (v.Fall()) return true;
    }
    if (v.Tick(v.cell.para2)) {
        v.Reload(v.cell.para2, Config::MinDelayMoveDiagonal, Config::MaxDelayMoveDiagonal);
        if (v.DiagonalSlideWithSideStep()) return true;
    }
    if (v.Tick(v.cell.para1)) {
        v.Reload(v.cell.para1, Config::MinDelayMoveCross, Config::MaxDelayMoveCross);
        return v.RowScan(rowScan);
    }
    return false;
}

}  // namespace reference_step
