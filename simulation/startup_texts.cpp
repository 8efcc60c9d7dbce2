#include "simulation/startup_texts.h"

#include "simulation/board.h"

#include <algorithm>
#include <stdexcept>

namespace velorand {

namespace {

std::size_t checkedIndex(ControlId id, int size)
{
    if (id.index < 0 || id.index >= size)
        throw std::out_of_range(controlName(id) + " is outside its array");
    return static_cast<std::size_t>(id.index);
}

} // namespace

std::string startupText(ControlId id)
{
    switch (id.kind) {
    case ControlKind::Label1:
        return std::to_string(checkedIndex(id, kNumberCount));
    case ControlKind::Label6: {
        const auto title = checkedIndex(id, kCategoryCount);
        const auto category = std::find(kTitleIndex.begin(), kTitleIndex.end(), title);
        return std::string(kCategoryNames[std::size_t(category - kTitleIndex.begin())]);
    }
    case ControlKind::Label2:
        checkedIndex(id, kNumberCount);
        return std::string(kZeroCount);
    case ControlKind::Label7:
        checkedIndex(id, kCategoryCount);
        return std::string(kZeroCount);
    default:
        break;
    }
    if (id.index != 0)
        throw std::out_of_range("a single control has no index");
    switch (id.kind) {
    case ControlKind::Label3:
        return "Number";
    case ControlKind::Label4:
        return "Total Games";
    case ControlKind::Label5:
        return std::string(kZeroCount);
    case ControlKind::Label8:
        return "Number of Games to be played";
    case ControlKind::Text3:
        return "1000";
    case ControlKind::Command1:
        return "Start";
    case ControlKind::Command2:
        return "Stop";
    case ControlKind::Command3:
        return "Reset";
    case ControlKind::Command4:
        return "Quit";
    case ControlKind::Text1:
    case ControlKind::Text2:
        return {};
    default:
        throw std::out_of_range("the timer has no text");
    }
}

} // namespace velorand
