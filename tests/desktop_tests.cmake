# SPDX-FileCopyrightText: 2026 The Velorand developers
# SPDX-License-Identifier: MIT
# The desktop sessions and the package checks, included by CMakeLists.txt with
# VELORAND_DESKTOP_TESTS.
find_program(XVFB Xvfb ${tool_required})
find_program(OPENBOX openbox ${tool_required})
find_program(XPROP xprop ${tool_required})
find_program(WMCTRL wmctrl ${tool_required})
find_program(XCLIP xclip ${tool_required})
find_program(WESTON weston ${tool_required})
find_program(LINTIAN lintian ${tool_required})
find_program(DBUS_RUN_SESSION dbus-run-session ${tool_required})
find_program(SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH ${tool_required})
find_program(ORCA orca ${tool_required})
find_program(SPEECH_DISPATCHER speech-dispatcher ${tool_required})
find_program(XDOTOOL xdotool ${tool_required})
find_program(GTK_LAUNCH gtk-launch ${tool_required})
find_program(KWIN_X11 kwin_x11 ${tool_required})
find_program(XFWM4 xfwm4 ${tool_required})
find_program(MUTTER mutter ${tool_required})
# GNOME has dropped mutter's X11 session: a mutter without it (51) has no --x11 option, and its
# X11 sessions are registered only where its help lists one.
set(MUTTER_X11)
if(MUTTER)
    execute_process(COMMAND ${MUTTER} --help OUTPUT_VARIABLE mutter_help ERROR_QUIET)
    if(mutter_help MATCHES "(^|[ \t\n])--x11([ \t\n=]|$)")
        set(MUTTER_X11 ${MUTTER})
    endif()
endif()
find_program(KWIN_WAYLAND kwin_wayland ${tool_required})
find_program(SWAY sway ${tool_required})
find_program(GDBUS gdbus ${tool_required})
# The sanitizers' leak check with the slow unwinder, for the sessions whose suppressed leaks
# (sanitizer/lsan.supp) the fast one cannot trace to the library that made them.
set(slow_unwind_lsan
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/sanitizer/lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0")

# Sessions with the window in a real event loop: ended by Quit, by the platform, by a window
# manager; a run played to its finish on Wayland; the window's place under a window manager.
# Every wait in them guards against a hang: the limits (tests/patience.h, the session scripts,
# the sessions' watchdog) lie far beyond what a 2-core machine under the sanitizers needs, and
# below these timeouts, so that a test that gives up says what it waited for.
add_executable(window_session window_session.cpp)
target_link_libraries(window_session PRIVATE ui Qt6::Test Qt6::DBus)
# The X11 sessions ask the X server on the program's own connection, in order with its requests.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SESSION_XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(window_session PRIVATE PkgConfig::SESSION_XCB)
add_test(NAME session.quit_button COMMAND window_session quit)
add_test(NAME session.window_closed COMMAND window_session close)
set_tests_properties(session.quit_button session.window_closed PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

add_executable(paste_test paste_test.cpp)
target_link_libraries(paste_test PRIVATE ui Qt6::Test)

# Windows destroyed while their frames are in flight; its wl_proxy_destroy stands in for
# libwayland's, so it is exported.
add_executable(close_in_frames close_in_frames.cpp)
target_link_libraries(close_in_frames PRIVATE ui Qt6::Test ${CMAKE_DL_LIBS})
target_link_options(close_in_frames PRIVATE "LINKER:--export-dynamic-symbol=wl_proxy_destroy")

set(x11_session ${CMAKE_CURRENT_SOURCE_DIR}/x11_session.sh)
set(atspi_session ${CMAKE_CURRENT_SOURCE_DIR}/atspi_session.sh)
# What a screen reader hears needs Qt's AT-SPI bridge: the accessibility suite runs on an X
# server of its own with a private accessibility bus switched on.
add_executable(accessibility_test accessibility_test.cpp window_fixture.h simulation_fixtures.h)
target_link_libraries(accessibility_test PRIVATE ui Qt6::Test)
if(XVFB AND XPROP AND DBUS_RUN_SESSION)
    add_test(NAME accessibility_test
             COMMAND ${x11_session} -- ${atspi_session} $<TARGET_FILE:accessibility_test>)
    # A wait that gives up takes three patiences (QTRY waits twice as long again to say how long
    # it would have needed), and one fault can make several give up.
    set_tests_properties(accessibility_test PROPERTIES TIMEOUT 900)
    # The program itself read by a screen reader's client over AT-SPI.
    if(SYSTEM_PYTHON)
        add_test(NAME session.screen_reader
                 COMMAND ${x11_session} -- ${atspi_session} ${SYSTEM_PYTHON}
                         ${CMAKE_CURRENT_SOURCE_DIR}/atspi_reader.py check $<TARGET_FILE:velorand>)
        # Every query with offsets and lengths at the ends of the integers, answered at once.
        add_test(NAME session.reader_extremes
                 COMMAND ${x11_session} -- ${atspi_session} ${SYSTEM_PYTHON}
                         ${CMAKE_CURRENT_SOURCE_DIR}/atspi_reader.py extremes
                         $<TARGET_FILE:velorand>)
        # Each control told once a second during a run, the report too: with no window active,
        # and with the focus on Stop under a window manager.
        add_test(NAME session.reader_pace_no_focus
                 COMMAND ${x11_session} -- ${atspi_session} ${SYSTEM_PYTHON}
                         ${CMAKE_CURRENT_SOURCE_DIR}/atspi_reader.py pace $<TARGET_FILE:velorand>)
        if(OPENBOX)
            add_test(NAME session.reader_pace_focus_on_stop
                     COMMAND ${x11_session} --wm -- ${atspi_session} ${SYSTEM_PYTHON}
                             ${CMAKE_CURRENT_SOURCE_DIR}/atspi_reader.py pace
                             $<TARGET_FILE:velorand>)
        endif()
    endif()
    # The program used at random by hands (xdotool, xclip) and a screen reader's client, every
    # rule of a run checked: a fixed list of seeds, each played for the same number of steps
    # whatever the machine's speed, so that the same tree passes or fails alike everywhere.
    # A failure prints its seed and the steps that replay it. Fresh seeds are drawn by
    # scripts/random-soak. Select them with -L random.
    if(SYSTEM_PYTHON AND OPENBOX AND XDOTOOL AND XCLIP)
        set(random_seeds 21 7 1001 4242)
        set(random_steps 220)
        set(random_environment)
        if(VELORAND_SANITIZE)
            list(APPEND random_environment
                 "${slow_unwind_lsan}:malloc_context_size=5"
                 # Unwinding each allocation slows the program's answers tenfold: a hang
                 # still shows at half a minute.
                 "VELORAND_RANDOM_CALL_BOUND=30")
        endif()
        foreach(seed ${random_seeds})
            add_test(NAME session.random_use.seed_${seed}
                     COMMAND ${x11_session} --wm -- ${atspi_session} ${SYSTEM_PYTHON}
                             ${CMAKE_CURRENT_SOURCE_DIR}/random_use.py replay
                             $<TARGET_FILE:velorand> ${random_steps})
            list(APPEND random_tests session.random_use.seed_${seed})
            set_property(TEST session.random_use.seed_${seed} PROPERTY ENVIRONMENT
                         "VELORAND_RANDOM_SEED=${seed}" ${random_environment})
        endforeach()
    endif()
endif()
if(XVFB AND XPROP)
    # Centred by the outer size: 979 x 894 under openbox's frame (1, 1, 20, 1) on 1920 x 1080
    # puts the frame at (470.5, 93); without a window manager the 977 x 873 client stands at
    # (471.5, 103.5).
    if(OPENBOX)
        add_test(NAME session.placement_under_openbox
                 COMMAND ${x11_session} --wm -- $<TARGET_FILE:window_session> placement 470.5 93)
    endif()
    add_test(NAME session.placement_without_wm
             COMMAND ${x11_session} -- $<TARGET_FILE:window_session> placement 471.5 103.5)
    # Beside a desktop's panels, 48 px on the left and 32 px at the top (a work area of
    # 48, 32, 1872 x 1048), the window still stands centred on the whole screen.
    add_test(NAME session.placement_beside_panels
             COMMAND ${x11_session} -- $<TARGET_FILE:window_session> placement 471.5 103.5
                     48,32,1872,1048)
    # The desktops' own window managers and their frames: KWin's Breeze, which tells the frame
    # only once it frames the window, centred by whatever frame it sets ((0, 0, 41, 0) in KWin
    # 5.27, (1, 1, 36, 1) in 6.3, (0, 0, 36, 0) in 6.7); xfwm4's (5, 5, 29, 5); mutter's
    # (0, 0, 37, 0).
    foreach(case "kwin_x11;KWIN_X11;centred" "xfwm4;XFWM4;466.5 86.5" "mutter;MUTTER_X11;471.5 85")
        list(GET case 0 wm)
        list(GET case 1 tool)
        list(GET case 2 where)
        separate_arguments(where)
        if(${tool})
            add_test(NAME session.placement_under_${wm}
                     COMMAND ${x11_session} --wm=${wm} -- $<TARGET_FILE:window_session>
                             placement ${where})
            # Made fullscreen or maximised by another program, the window stands whole where
            # it stood.
            if(WMCTRL)
                add_test(NAME session.fullscreen_refused_under_${wm}
                         COMMAND ${x11_session} --wm=${wm} -- $<TARGET_FILE:window_session>
                                 stays-whole fullscreen)
                add_test(NAME session.maximise_refused_under_${wm}
                         COMMAND ${x11_session} --wm=${wm} -- $<TARGET_FILE:window_session>
                                 stays-whole maximized_vert,maximized_horz)
            endif()
        endif()
    endforeach()
    # A frame set late, as KWin sets it (0, 0, 41, 0), moves the window once so that its frame
    # stands centred; after a key or a button press, or while a button is still held down, it
    # leaves the window where it stands.
    if(XDOTOOL)
        foreach(case "after_none_press;none;471.5;124" "after_key_press;key;471.5;103.5"
                     "after_button_press;button;471.5;103.5" "while_button_held;held;471.5;103.5")
            list(GET case 0 name)
            list(GET case 1 press)
            list(GET case 2 x)
            list(GET case 3 y)
            add_test(NAME session.late_frame_${name}
                     COMMAND ${x11_session} -- $<TARGET_FILE:window_session>
                             late-extents ${press} ${x} ${y})
        endforeach()
        # A window manager that answers the request at once with no frame and sets the real
        # one as it frames the window (mutter 48): the zeros are not taken for the frame.
        add_test(NAME session.late_frame_after_a_zero_answer
                 COMMAND ${x11_session} -- $<TARGET_FILE:window_session>
                         late-extents none 471.5 124 zero-answer)
    endif()
    # GNOME's platform theme, as every GNOME desktop loads it.
    add_test(NAME session.gtk3_theme
             COMMAND ${x11_session} -- env QT_QPA_PLATFORMTHEME=gtk3 $<TARGET_FILE:desktop_test>)
    # And on a screen reader user's GNOME desktop: accessibility switched on, Qt's bridge
    # reading the window.
    if(DBUS_RUN_SESSION)
        add_test(NAME session.gtk3_theme_with_reader
                 COMMAND ${x11_session} -- ${atspi_session} env QT_QPA_PLATFORMTHEME=gtk3
                         $<TARGET_FILE:desktop_test>)
    endif()
    if(OPENBOX AND WMCTRL)
        add_test(NAME session.wm_close_button
                 COMMAND ${x11_session} --wm -- $<TARGET_FILE:window_session> wm-close)
        # A window of a fixed size offers no maximise, and stays as it is when asked.
        add_test(NAME session.no_maximise_under_openbox
                 COMMAND ${x11_session} --wm -- $<TARGET_FILE:window_session> no-maximise)
    endif()
    # The report box's drags where the platform takes a mouse selection as it is made.
    add_test(NAME session.report_box_drags
             COMMAND ${x11_session} -- $<TARGET_FILE:report_box_test> aDragSelectsAsFarAsItGoes)
    # A copy during a run, as another X client reads it; pastes from a clipboard nobody owns
    # and from another client's.
    if(XCLIP)
        add_test(NAME session.clipboard
                 COMMAND ${x11_session} -- $<TARGET_FILE:window_session> clipboard)
        add_test(NAME session.paste COMMAND ${x11_session} -- $<TARGET_FILE:paste_test>)
    endif()
endif()
# The window matched to its menu entry: the app_id on Wayland, the WM_CLASS on X11.
set(identity_session ${CMAKE_CURRENT_SOURCE_DIR}/identity_session.sh $<TARGET_FILE:velorand>
    ${VELORAND_APP_ID} ${PROJECT_SOURCE_DIR}/app/org.velorand.velorand.desktop.in)
if(XVFB AND XPROP)
    add_test(NAME session.x11_window_class COMMAND ${x11_session} -- ${identity_session})
endif()
if(WESTON)
    add_test(NAME session.wayland_app_id
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wayland_session.sh ${identity_session})
    add_test(NAME session.wayland_finish
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wayland_session.sh
                     $<TARGET_FILE:window_session> finish 200)
    # A paste from a Wayland clipboard nobody offers; up to Qt 6.4.2, the canary of its crash.
    set(wayland_pastes "pasteIntoTheReport:paste slot, nobody's clipboard"
        "pasteIntoTheReport:paste slot, nobody's clipboard, during a run"
        "pasteIntoTheGamesBox:paste slot, nobody's clipboard")
    if(Qt6_VERSION VERSION_LESS 6.4.3)
        list(APPEND wayland_pastes stockPlainTextEditStillCrashesOnAnEmptyPaste)
    endif()
    add_test(NAME session.wayland_paste
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wayland_session.sh $<TARGET_FILE:paste_test>
                     ${wayland_pastes})
    # The window destroyed 100 times while a run paints it, and 100 times closed as a compositor
    # closes it, its frame thread slowed by 2 ms where Qt up to 6.4.2 destroys a frame callback
    # twice: a window that does not wait for its last frame crashes in about one cycle of
    # twelve there. Up to Qt 6.4.2 also the canary: a stock window so destroyed crashes within
    # 200 cycles.
    set(close_tests)
    foreach(way destroyed closed)
        add_test(NAME session.wayland_${way}_in_frames
                 COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wayland_session.sh
                         $<TARGET_FILE:close_in_frames> ${way} 100 2000)
        list(APPEND close_tests session.wayland_${way}_in_frames)
    endforeach()
    if(Qt6_VERSION VERSION_GREATER_EQUAL 6.3 AND Qt6_VERSION VERSION_LESS 6.4.3)
        add_test(NAME session.wayland_stock_destroyed_in_frames_still_crashes
                 COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wayland_session.sh
                         $<TARGET_FILE:close_in_frames> canary 200 2000)
        list(APPEND close_tests session.wayland_stock_destroyed_in_frames_still_crashes)
    endif()
    if(VELORAND_SANITIZE)
        set_tests_properties(session.wayland_finish session.wayland_paste ${close_tests}
                             PROPERTIES ENVIRONMENT "${slow_unwind_lsan}")
    endif()
endif()
# The installed menu entry launched as desktops launch it, through GLib and gtk-launch: the
# program's window opens, and no terminal.
if(XVFB AND XPROP AND NOT VELORAND_SANITIZE)
    set(launch_session ${CMAKE_CURRENT_SOURCE_DIR}/launch_session.sh ${PROJECT_BINARY_DIR}
        ${VELORAND_APP_ID})
    if(SYSTEM_PYTHON)
        add_test(NAME session.menu_entry_glib
                 COMMAND ${x11_session} -- ${launch_session} ${SYSTEM_PYTHON}
                         ${CMAKE_CURRENT_SOURCE_DIR}/desktop_launch.py)
    endif()
    if(GTK_LAUNCH)
        add_test(NAME session.menu_entry_gtk_launch
                 COMMAND ${x11_session} -- ${launch_session} ${GTK_LAUNCH})
    endif()
endif()
# The desktops' own compositors, headless on private sockets: a run to its finish and the
# app_id under each.
set(wayland_session ${CMAKE_CURRENT_SOURCE_DIR}/wayland_session.sh)
foreach(case "kwin_wayland;KWIN_WAYLAND" "mutter;MUTTER" "sway;SWAY")
    list(GET case 0 compositor)
    list(GET case 1 tool)
    if(${tool})
        add_test(NAME session.wayland_finish_under_${compositor}
                 COMMAND ${wayland_session} --compositor=${compositor}
                         $<TARGET_FILE:window_session> finish 200)
        add_test(NAME session.wayland_app_id_under_${compositor}
                 COMMAND ${wayland_session} --compositor=${compositor} ${identity_session})
        if(VELORAND_SANITIZE)
            set_tests_properties(session.wayland_finish_under_${compositor} PROPERTIES ENVIRONMENT
                "${slow_unwind_lsan}")
        endif()
    endif()
endforeach()
# Made fullscreen as the desktop does it (KWin's window menu, through its scripting; a sway
# binding, through swaymsg), or maximised by the maximise button of Qt's own title bar under
# mutter, which draws none for Wayland clients: the state is left at once, the window whole, by
# the window's requests to the compositor as libwayland traces them too.
foreach(case "kwin_wayland;KWIN_WAYLAND;fullscreen" "sway;SWAY;fullscreen" "mutter;MUTTER;maximised")
    list(GET case 0 compositor)
    list(GET case 1 tool)
    list(GET case 2 state)
    if(${tool})
        add_test(NAME session.wayland_${state}_left_under_${compositor}
                 COMMAND ${wayland_session} --compositor=${compositor} --trace
                         $<TARGET_FILE:window_session> compositor-whole ${state})
        if(VELORAND_SANITIZE)
            set_tests_properties(session.wayland_${state}_left_under_${compositor} PROPERTIES
                ENVIRONMENT
                "${slow_unwind_lsan}")
        endif()
    endif()
endforeach()
# The screen's scale changed from 1 to 2 while the window is open, by sway's output command
# (alone, and with the output's resolution doubled in the same command, which keeps the screen's
# logical size) and by mutter's display configuration: the window draws at 2x, whole and
# running, and a stock window beside it does not (Qt 6.4's fault, which the program mends for
# its own), on Qt's wayland platform and on wayland-egl, which a desktop may name instead. A
# screen reader's client on a private accessibility bus reads the window made anew and hears it
# as before.
set(reader_tools DBUS_RUN_SESSION SYSTEM_PYTHON)
foreach(case "sway;scale;SWAY;${reader_tools}" "sway;scale_and_resolution;SWAY;${reader_tools}"
             "mutter;scale;MUTTER;GDBUS;${reader_tools}")
    list(GET case 0 compositor)
    list(GET case 1 change)
    list(SUBLIST case 2 -1 tools)
    set(change_args)
    if(change STREQUAL scale_and_resolution)
        set(change_args --resolution=3840x2160)
    endif()
    set(found TRUE)
    foreach(tool ${tools})
        if(NOT ${tool})
            set(found FALSE)
        endif()
    endforeach()
    # Under the sanitizers the leak checker's slow unwinder, which its suppressions need, costs
    # each allocation a stack walk: the reader's hundreds of calls during a run then outlast
    # libatspi's 800 ms, which it takes for a hung program. There the change runs unread.
    set(reader ${atspi_session} $<TARGET_FILE:window_session> scale-change ${change_args}
               ${SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/atspi_reader.py)
    if(VELORAND_SANITIZE)
        set(reader $<TARGET_FILE:window_session> scale-change ${change_args})
    endif()
    if(found)
        foreach(platform wayland wayland-egl)
            set(name session.wayland_${change}_change_under_${compositor})
            if(NOT platform STREQUAL wayland)
                string(REPLACE - _ suffix ${platform})
                string(APPEND name _on_${suffix})
            endif()
            add_test(NAME ${name}
                     COMMAND ${wayland_session} --compositor=${compositor} --platform=${platform}
                             --trace ${reader})
            if(VELORAND_SANITIZE)
                set_tests_properties(${name} PROPERTIES ENVIRONMENT "${slow_unwind_lsan}")
            endif()
        endforeach()
    endif()
endforeach()
# The sessions leave the caller's home and its desktop settings as they found them.
if(XVFB AND XPROP AND XFWM4 AND OPENBOX AND ORCA AND SPEECH_DISPATCHER AND MUTTER AND DBUS_RUN_SESSION
   AND GDBUS)
    add_test(NAME session.scratch_homes COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scratch_home_test.sh)
endif()
add_test(NAME session.no_display
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/no_display_test.sh $<TARGET_FILE:velorand>
                 ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms)
get_property(session_tests DIRECTORY PROPERTY TESTS)
list(FILTER session_tests INCLUDE REGEX "^session\\.")
set_tests_properties(${session_tests} PROPERTIES TIMEOUT 300)
if(random_tests)
    # 220 steps take about 20 s here, ten times that under the sanitizers on two cores.
    set_tests_properties(${random_tests} PROPERTIES LABELS random TIMEOUT 900)
endif()

# The program as an Orca user hears it: the system's Orca, speaking into a file, under a window
# manager, with keys pressed as a hand presses them. What it says, and when, with the focus in
# the report during a run, on a Tab from Stop into the report 3 s into a run, on a word move in
# the games box, when the games box takes the focus, and on moves over emoji pasted into it
# (tests/orca_driver.py has the bounds). Select them with -L orca.
if(XVFB AND XPROP AND OPENBOX AND DBUS_RUN_SESSION AND SYSTEM_PYTHON AND ORCA AND SPEECH_DISPATCHER
   AND XDOTOOL)
    set(orca_scenarios report_run tab_at_3s word_moves games_box_focus)
    if(XCLIP)
        list(APPEND orca_scenarios emoji_moves)
    endif()
    foreach(scenario ${orca_scenarios})
        string(REPLACE _ - mode ${scenario})
        add_test(NAME session.orca_${scenario}
                 COMMAND ${x11_session} --wm -- ${CMAKE_CURRENT_SOURCE_DIR}/orca_session.sh
                         ${SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/orca_driver.py ${mode}
                         $<TARGET_FILE:velorand>)
        set_tests_properties(session.orca_${scenario} PROPERTIES LABELS orca TIMEOUT 300)
    endforeach()
    # A 30000-game run takes 30 s at a spin a millisecond, longer on a loaded machine.
    set_tests_properties(session.orca_report_run PROPERTIES TIMEOUT 900)
endif()

# Installation and the Debian package (not in the sanitizer build, whose binaries are not
# meant to be shipped).
if(NOT VELORAND_SANITIZE AND LINTIAN)
    set(qt_plugins ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS})
    add_test(NAME install.files COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh install
                                        ${PROJECT_BINARY_DIR} ${qt_plugins})
    add_test(NAME install.debian_package COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh
                                                 package ${PROJECT_BINARY_DIR} ${qt_plugins})
    set_tests_properties(install.files install.debian_package PROPERTIES TIMEOUT 300)
    # The packaged program's window and icon, and the packages of the Qt plugins it loads.
    if(XVFB AND XPROP)
        add_test(NAME install.package_window
                 COMMAND ${x11_session} -- ${CMAKE_CURRENT_SOURCE_DIR}/package_window.sh
                         ${PROJECT_BINARY_DIR} ${qt_plugins})
        set_tests_properties(install.package_window PROPERTIES TIMEOUT 300)
    endif()
endif()

# The set-up's package lists (./run's without the test tools), and what it runs: apt-get through
# sudo as a user and without it as root, and the tree's configuration by ./run and ./test,
# against stand-ins for the tools.
foreach(mode lists branches)
    add_test(NAME install.setup_${mode} COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/setup_test.sh ${mode}
                                                ${PROJECT_SOURCE_DIR}
                                                ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS})
endforeach()

# The window at scale factor 2 on a real X server of its own.
add_executable(hidpi_test hidpi_test.cpp)
target_link_libraries(hidpi_test PRIVATE ui Qt6::Test)
if(XVFB AND XPROP)
    add_test(NAME hidpi_test COMMAND ${x11_session} --screen 2560x2048x24 --
                                     $<TARGET_FILE:hidpi_test>)
    set_tests_properties(hidpi_test PROPERTIES ENVIRONMENT "QT_SCALE_FACTOR=2" TIMEOUT 300)
endif()
