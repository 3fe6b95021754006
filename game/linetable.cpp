#include "linetable.h"

namespace game {

// clang-format off
const std::array<Line, lineCount> lineTable = {{
    {{1, 1}, upward},        // 1
    {{1, 2}, upward},        // 2
    {{1, 3}, upward},        // 3
    {{2, 1}, upward},        // 4
    {{2, 2}, upward},        // 5
    {{2, 3}, upward},        // 6
    {{3, 1}, upward},        // 7
    {{3, 2}, upward},        // 8
    {{3, 3}, upward},        // 9
    {{4, 1}, upward},        // 10
    {{4, 2}, upward},        // 11
    {{4, 3}, upward},        // 12
    {{5, 1}, upward},        // 13
    {{5, 2}, upward},        // 14
    {{5, 3}, upward},        // 15
    {{6, 1}, upward},        // 16
    {{6, 2}, upward},        // 17
    {{6, 3}, upward},        // 18
    {{7, 1}, upward},        // 19
    {{7, 2}, upward},        // 20
    {{7, 3}, upward},        // 21
    {{8, 1}, upward},        // 22
    {{8, 2}, upward},        // 23
    {{8, 3}, upward},        // 24
    {{1, 1}, rightward},     // 25
    {{2, 1}, rightward},     // 26
    {{3, 1}, rightward},     // 27
    {{4, 1}, rightward},     // 28
    {{5, 1}, rightward},     // 29
    {{1, 2}, rightward},     // 30
    {{2, 2}, rightward},     // 31
    {{3, 2}, rightward},     // 32
    {{4, 2}, rightward},     // 33
    {{5, 2}, rightward},     // 34
    {{1, 3}, rightward},     // 35
    {{2, 3}, rightward},     // 36
    {{3, 3}, rightward},     // 37
    {{4, 3}, rightward},     // 38
    {{5, 3}, rightward},     // 39
    {{1, 4}, rightward},     // 40
    {{2, 4}, rightward},     // 41
    {{3, 4}, rightward},     // 42
    {{4, 4}, rightward},     // 43
    {{5, 4}, rightward},     // 44
    {{1, 5}, rightward},     // 45
    {{2, 5}, rightward},     // 46
    {{3, 5}, rightward},     // 47
    {{4, 5}, rightward},     // 48
    {{5, 5}, rightward},     // 49
    {{1, 6}, rightward},     // 50
    {{2, 6}, rightward},     // 51
    {{3, 6}, rightward},     // 52
    {{4, 6}, rightward},     // 53
    {{5, 6}, rightward},     // 54
    {{1, 3}, risingRight},   // 55
    {{1, 2}, risingRight},   // 56
    {{2, 3}, risingRight},   // 57
    {{1, 1}, risingRight},   // 58
    {{2, 2}, risingRight},   // 59
    {{3, 3}, risingRight},   // 60
    {{2, 1}, risingRight},   // 61
    {{3, 2}, risingRight},   // 62
    {{4, 3}, risingRight},   // 63
    {{3, 1}, risingRight},   // 64
    {{4, 2}, risingRight},   // 65
    {{5, 3}, risingRight},   // 66
    {{4, 1}, risingRight},   // 67
    {{5, 2}, risingRight},   // 68
    {{5, 1}, risingRight},   // 69
    {{1, 4}, fallingRight},  // 70
    {{1, 5}, fallingRight},  // 71
    {{2, 4}, fallingRight},  // 72
    {{1, 6}, fallingRight},  // 73
    {{2, 5}, fallingRight},  // 74
    {{3, 4}, fallingRight},  // 75
    {{2, 6}, fallingRight},  // 76
    {{3, 5}, fallingRight},  // 77
    {{4, 4}, fallingRight},  // 78
    {{3, 6}, fallingRight},  // 79
    {{4, 5}, fallingRight},  // 80
    {{5, 4}, fallingRight},  // 81
    {{4, 6}, fallingRight},  // 82
    {{5, 5}, fallingRight},  // 83
    {{5, 6}, fallingRight},  // 84
}};
// clang-format on

} // namespace game
