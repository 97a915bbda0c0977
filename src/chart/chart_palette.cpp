// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/chart_palette.h"

#include <array>

namespace moontrack::chart {
namespace {

constexpr Colour rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// Dark (grey 0.3 or so) and middling (0.5 to 0.65) in turn, hues far apart,
// all darker than the home station's shades: a neighbour in the legend and
// in the lanes differs in grey as well as in colour.
constexpr std::array<Colour, 10> dx_colours = {
    rgb(0x1f, 0x4e, 0x9c),  // dark blue
    rgb(0xe0, 0x8a, 0x00),  // orange
    rgb(0x1b, 0x6e, 0x2e),  // dark green
    rgb(0xd9, 0x65, 0xa8),  // pink
    rgb(0x5e, 0x3c, 0x99),  // purple
    rgb(0xc9, 0xa4, 0x00),  // ochre
    rgb(0x8c, 0x4a, 0x12),  // brown
    rgb(0x3a, 0xa6, 0xc8),  // sky blue
    rgb(0xc9, 0x30, 0x2c),  // red
    rgb(0x8a, 0x8a, 0x8a),  // grey
};

}  // namespace

Colour dx_colour(std::size_t dx) { return dx_colours[dx % dx_colours.size()]; }

Fill dx_fill(std::size_t dx) { return (dx / dx_colours.size()) % 2 == 1 ? Fill::hatched : Fill::flat; }

double palette::lightness(const Colour& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

}  // namespace moontrack::chart
