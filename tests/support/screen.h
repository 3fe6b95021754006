// Reading the game off the screen: what the centre of a ball picture shows,
// the board as art and the player indicators, from a picture of the main
// window's client area.
#pragma once

#include "layout.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace screen {

inline int distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// Y and B bright, y and b dim, . empty, ? anything else.
inline char classify(QRgb pixel) {
    const std::pair<char, QRgb> looks[] = {{'.', qRgb(0, 0, 0)},
                                           {'Y', qRgb(191, 191, 0)},
                                           {'y', qRgb(135, 135, 0)},
                                           {'B', qRgb(0, 0, 191)},
                                           {'b', qRgb(0, 0, 145)}};
    for (const auto& [code, colour] : looks)
        if (distance(pixel, colour) <= 12)
            return code;
    return '?';
}

// Six rows of eight cells, the top row first, separated by slashes.
inline std::string board(const QImage& client) {
    std::string art;
    for (int row = 6; row >= 1; --row) {
        for (int column = 1; column <= 8; ++column)
            art += classify(client.pixel(layout::cell(column, row).center()));
        art += row > 1 ? "/" : "";
    }
    return art;
}

// Which player indicators show: "1", "2", "12" or "-".
inline std::string indicators(const QImage& client) {
    std::string shown;
    if (classify(client.pixel(23, 23)) == 'Y')
        shown += '1';
    if (classify(client.pixel(447, 23)) == 'B')
        shown += '2';
    return shown.empty() ? "-" : shown;
}

} // namespace screen
