// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

namespace velorand {

// The name the desktop knows the program by: its menu entry is <id>.desktop, its icon <id> in
// the icon theme, and on Wayland its windows carry it as their app_id.
inline constexpr char kApplicationId[] = "org.velorand.velorand";

// Tells Qt the program's desktop file name, so that a desktop can match the window to its menu
// entry and icon. Call once the application object exists.
void setApplicationIdentity();

} // namespace velorand
