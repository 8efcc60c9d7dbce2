# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
# Sourced by the session scripts. use_scratch_home DIR gives everything the session starts
# from then on (its buses and the services they activate, such as dconf, xfconfd and at-spi;
# window managers, compositors and the command) a home and XDG folders of their own under DIR,
# so that none of them reads the caller's settings or writes into them. The caller's runtime
# folder is left alone: a session that needs one makes its own.
use_scratch_home() {
    mkdir -p "$1"/{home,config,data,cache,state}
    export HOME=$1/home XDG_CONFIG_HOME=$1/config XDG_DATA_HOME=$1/data XDG_CACHE_HOME=$1/cache \
        XDG_STATE_HOME=$1/state
}
