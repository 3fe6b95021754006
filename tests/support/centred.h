// Whether a frame stands in the middle of an area, judged by the tests' own
// rule rather than the program's: as much free room on either side, the odd
// pixel going right or below; a frame as large as the area or larger starts
// at its edge.
#pragma once

#include <QRect>

inline bool centredAlong(int areaStart, int areaLength, int start, int length) {
    if (length >= areaLength)
        return start == areaStart;
    const int before = start - areaStart, after = areaStart + areaLength - (start + length);
    return after == before || after == before + 1;
}

inline bool centredIn(const QRect& frame, const QRect& area) {
    return centredAlong(area.left(), area.width(), frame.left(), frame.width()) &&
           centredAlong(area.top(), area.height(), frame.top(), frame.height());
}
