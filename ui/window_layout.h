// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

// The window's layout as tables, in twips (1/1440 inch; 15 twips to a pixel at 96 dpi), measured
// from the top-left corner of the client area. Form1 turns these into widgets with one loop each.

#include "simulation/board.h"
#include "simulation/controls.h"

#include <QFont>
#include <QRect>
#include <QtGlobal>
#include <array>

namespace velorand::layout {

constexpr int kTwipsPerPixel = 15;

struct TwipRect {
    int left;
    int top;
    int width;
    int height;
};

// Twips to device-independent pixels; Qt scales these on high-dpi screens.
constexpr QRect toPixels(TwipRect r)
{
    return {r.left / kTwipsPerPixel, r.top / kTwipsPerPixel, r.width / kTwipsPerPixel,
            r.height / kTwipsPerPixel};
}

constexpr int kClientWidth = 14655;
constexpr int kClientHeight = 13095;
// Where the window stands until LoadWindow centres it.
constexpr int kDesignLeft = 135;
constexpr int kDesignTop = 1440;

// Number tiles: 0 centred on top, then 1..36 in rows of three.
constexpr int kTileWidth = 1215;
constexpr int kTileHeight = 495;
constexpr int kCountBelowTile = 480;

constexpr TwipRect tileRect(int n)
{
    if (n == 0)
        return {1800, 0, kTileWidth, kTileHeight};
    const int column = (n - 1) % 3;
    const int row = (n - 1) / 3;
    return {480 + 1320 * column, 960 + 960 * row, kTileWidth, kTileHeight};
}

constexpr TwipRect countRect(int n)
{
    const TwipRect tile = tileRect(n);
    return {tile.left, tile.top + kCountBelowTile, kTileWidth, kTileHeight};
}

// Point sizes of the bold control font.
constexpr qreal kSmallPoints = 9.75;
constexpr qreal kMediumPoints = 12.0;
constexpr qreal kLargePoints = 13.5;

// The bold control font. MS Sans Serif is rarely installed outside Windows; Liberation Sans has
// the metrics of the classic UI faces, so every caption stays whole inside its control.
inline QFont controlFont(qreal points)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPointSizeF(points);
    return font;
}

// The single controls of the middle and right columns. A point size of 0 means the default
// font of the platform.
enum class Kind { Caption, LineEdit, Button, ReportBox };

// Each control starts with its startupText().
struct SingleControl {
    ControlId id;
    Kind kind;
    TwipRect rect;
    qreal points;
};

constexpr std::array<SingleControl, 11> kSingleControls = {{
    {Label3, Kind::Caption, {6600, 120, 1335, 375}, kMediumPoints},
    {Text1, Kind::LineEdit, {6600, 480, 1335, 495}, kLargePoints},
    {Label4, Kind::Caption, {6600, 1440, 1335, 495}, kSmallPoints},
    {Label5, Kind::Caption, {6600, 2040, 1335, 495}, kMediumPoints},
    {Command1, Kind::Button, {5160, 9120, 2175, 855}, 0},
    {Command2, Kind::Button, {7320, 9120, 2175, 855}, 0},
    {Command3, Kind::Button, {5160, 9960, 2175, 855}, 0},
    {Command4, Kind::Button, {7320, 9960, 2175, 855}, 0},
    {Label8, Kind::Caption, {5160, 10920, 4335, 495}, kSmallPoints},
    {Text3, Kind::LineEdit, {5160, 11640, 4335, 495}, kMediumPoints},
    {Text2, Kind::ReportBox, {10320, 1080, 3855, 11535}, 0},
}};

// The category grid, by category: counter Label7(k) with its title Label6(kTitleIndex[k]) 600
// twips above it.
constexpr int kCategoryHeight = 495;
constexpr int kCounterBelowTitle = 600;

struct CategoryCell {
    int left;
    int titleTop;
    int width;
};

constexpr std::array<CategoryCell, kCategoryCount> kCategoryGrid = {{
    {6000, 2760, 1335},
    {7200, 2760, 1335},
    {6000, 3960, 1335},
    {7200, 3960, 1335},
    {6000, 5400, 1335},
    {7200, 5400, 1335},
    {5040, 6480, 1455},
    {6600, 6480, 1455},
    {8160, 6480, 1455},
    {5040, 7800, 1455},
    {6600, 7800, 1455},
    {8160, 7800, 1455},
}};

} // namespace velorand::layout
