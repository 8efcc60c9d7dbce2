// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#pragma once

#include "simulation/control_table.h"
#include "simulation/controls.h"
#include "simulation/random_source.h"
#include "ui/tick_source.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;

namespace velorand {

class FramePacer;
class ReportBox;

// The Velorand window: the board of 37 tiles with their counts, the last number, the total,
// the twelve outside bets, the four buttons, the games box and the statistics report.
//
// The window's widgets are the program's whole state: Form1 implements Controls over them, so
// a count is the text of its QLabel and the simulation reads and writes the widgets directly.
class Form1 : public QWidget, public Controls {
    Q_OBJECT

public:
    // Without a source the window draws from a Mersenne Twister seeded from the clock at load.
    // The timer ticks every period unless `tickKind` says otherwise.
    explicit Form1(std::unique_ptr<RandomSource> random = nullptr,
                   TickSource::Kind tickKind = TickSource::Kind::EveryPeriod,
                   QWidget *parent = nullptr);
    ~Form1() override;

    std::string text(ControlId id) const override;
    void setText(ControlId id, std::string_view text) override;
    Rgb backColor(ControlId id) const override;
    bool isControlEnabled(ControlId id) const override;
    void setControlEnabled(ControlId id, bool enabled) override;

    // The widget behind a control, for tests and tools. Null for the timer.
    QWidget *widget(ControlId id) const;
    TickSource *timer() const { return m_timer1; }
    ReportBox *reportBox() const { return m_text2; }

    // The clock LoadWindow seeds the random source from; clockSeed() unless set.
    void setSeedClock(std::function<std::uint64_t()> clock) { m_seedClock = std::move(clock); }

    // Runs when the window is about to be shown for the first time: centres the window, frame
    // included, on its screen, then seeds the random source from the clock.
    void LoadWindow();

public slots:
    void StartRun();
    void StopRun();
    void ResetTally();
    void QuitProgram();
    void SpinTick();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The timer's one slot: a spin, then the window's repaint held to the next frame.
    void tick();
    // Writes a transition with `write`; if it disables the control that has the focus, the
    // focus goes to `next`, the button the new state offers, instead of wherever Qt would move
    // it at the moment of each write.
    template <typename Write> void handFocusOver(Write write, ControlId next);
    // Reset's writes, in order: Text1, the Reset row, Label2(0..36), Label5, Label7(0..5), Text2.
    void resetControls();

    // The top-left corner of an outer size centred on the screen.
    QPoint centredCorner(QSize outer) const;

    // Leaves a maximised or fullscreen state as soon as it is set.
    void keepWindowWhole(Qt::WindowState state);
    // Takes the window's own size back when it is given another outside those states.
    void keepWindowSize();

    void buildBoard();
    void buildCategoryGrid();
    void buildSingleControls();
    void setFocusOrder();
    void makeLastNumberLegible();
    QLabel *label(ControlId id) const;

    std::unique_ptr<RandomSource> m_random;
    std::function<std::uint64_t()> m_seedClock;
    bool m_loaded = false;
    bool m_holdingFocus = false;

    // Every control's widget; the three boxes also by their own type.
    ControlTable<QWidget *> m_controls;
    QLineEdit *m_text1 = nullptr;
    ReportBox *m_text2 = nullptr;
    QLineEdit *m_text3 = nullptr;
    TickSource *m_timer1 = nullptr;
    FramePacer *m_pacer = nullptr;
};

} // namespace velorand
