// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velorand {

// A colour as exact (red, green, blue) components, each 0..255.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend constexpr bool operator==(const Rgb &, const Rgb &) = default;
};

// Every control of the window that the simulation and the button handlers touch. Arrays carry
// their index in ControlId::index; single controls use index 0.
enum class ControlKind {
    Label1, // number tiles, 0..36
    Label2, // count labels, 0..36
    Label3, // "Number", the caption of Text1
    Label4, // "Total Games", the caption of the total
    Label5, // the total
    Label6, // category titles, 0..11
    Label7, // category counters, 0..11
    Label8, // "Number of Games to be played", the caption of Text3
    Text1,  // last number
    Text2,  // statistics report
    Text3,  // games to play
    Command1,
    Command2,
    Command3,
    Command4,
    Timer1,
};

struct ControlId {
    ControlKind kind;
    int index = 0;
    friend constexpr bool operator==(const ControlId &, const ControlId &) = default;
};

constexpr ControlId Label1(int n)
{
    return {ControlKind::Label1, n};
}
constexpr ControlId Label2(int n)
{
    return {ControlKind::Label2, n};
}
constexpr ControlId Label6(int k)
{
    return {ControlKind::Label6, k};
}
constexpr ControlId Label7(int k)
{
    return {ControlKind::Label7, k};
}
constexpr ControlId Label3{ControlKind::Label3};
constexpr ControlId Label4{ControlKind::Label4};
constexpr ControlId Label5{ControlKind::Label5};
constexpr ControlId Label8{ControlKind::Label8};
constexpr ControlId Text1{ControlKind::Text1};
constexpr ControlId Text2{ControlKind::Text2};
constexpr ControlId Text3{ControlKind::Text3};
constexpr ControlId Command1{ControlKind::Command1};
constexpr ControlId Command2{ControlKind::Command2};
constexpr ControlId Command3{ControlKind::Command3};
constexpr ControlId Command4{ControlKind::Command4};
constexpr ControlId Timer1{ControlKind::Timer1};

// The control's name as the window knows it: "Label2(17)", "Text1", "Command3".
std::string controlName(ControlId id);

// How many controls of a kind the window has: 37 tiles and count labels, 12 category titles and
// counters, one of every other kind.
int controlCount(ControlKind kind);

// Every control of the window, arrays in index order, Timer1 last.
std::vector<ControlId> allControls();

// The window as the simulation sees it. The controls hold all state: a counter's text is its
// count, so implementations must store and return texts unchanged, byte for byte (UTF-8).
class Controls {
public:
    virtual ~Controls() = default;

    // Text of a label or text box. Throws std::out_of_range for an index outside its array.
    virtual std::string text(ControlId id) const = 0;
    virtual void setText(ControlId id, std::string_view text) = 0;

    // Background colour of a number tile Label1(n), exactly as it was set.
    virtual Rgb backColor(ControlId id) const = 0;

    // Enabled flag of a button, a text box or the timer.
    virtual bool isControlEnabled(ControlId id) const = 0;
    virtual void setControlEnabled(ControlId id, bool enabled) = 0;
};

} // namespace velorand
