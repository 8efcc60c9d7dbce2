// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/application_identity.h"

#include <QGuiApplication>

namespace velorand {

void setApplicationIdentity()
{
    QGuiApplication::setDesktopFileName(QLatin1String(kApplicationId));
}

} // namespace velorand
