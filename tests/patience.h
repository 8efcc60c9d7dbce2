// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

namespace velorand::testing {

// How long a test waits for what it waits on before it fails. It guards against a hang, not
// against a slow machine: a 2-core machine running the sanitizer build with the whole suite
// beside it needs a small part of it. Each test's CTest timeout lies above it, so a test that
// gives up still says what it was waiting for.
constexpr int kPatienceMs = 60'000;

} // namespace velorand::testing
