// SPDX-FileCopyrightText: 2026 The Velorand developers
// SPDX-License-Identifier: MIT
#include "ui/form1.h"

#include "simulation/board.h"
#include "simulation/report.h"
#include "simulation/run_state.h"
#include "simulation/spin_tick.h"
#include "simulation/startup_texts.h"
#include "ui/accessible_updates.h"
#include "ui/application_identity.h"
#include "ui/contrast.h"
#if QT_VERSION >= QT_VERSION_CHECK(6, 3, 0) && QT_VERSION < QT_VERSION_CHECK(6, 4, 3)
#include "ui/frame_callback_wait.h"
#endif
#include "ui/frame_extents.h"
#include "ui/frame_extents_watcher.h"
#include "ui/frame_pacer.h"
#include "ui/report_box.h"
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
#include "ui/screen_scale_follower.h"
#endif
#include "ui/tick_source.h"
#include "ui/window_layout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <stdexcept>

namespace velorand {

namespace {

// The window states in which a window manager or compositor gives the window another size.
constexpr Qt::WindowStates kSizeChanging = Qt::WindowMaximized | Qt::WindowFullScreen;
constexpr QColor kTileTextColor{255, 255, 0};
constexpr QColor kCaptionTextColor{192, 192, 0};

QColor toQColor(Rgb color)
{
    return {color.red, color.green, color.blue};
}

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// UTF-8 of a widget's text. Counters and the report are plain ASCII and take the short way;
// a tick reads about two hundred of them.
std::string toStdString(const QString &text)
{
    std::string result(static_cast<std::size_t>(text.size()), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return text.toStdString();
        result[static_cast<std::size_t>(i)] = static_cast<char>(c);
    }
    return result;
}

QString objectNameOf(ControlId id)
{
    return QString::fromStdString(controlName(id));
}

QPushButton *button(QWidget *widget)
{
    return static_cast<QPushButton *>(widget);
}

// A label drawn as the window shows it: text centred at the top, bold, in `textColor`. Labels
// are transparent, drawing only their text over the window, unless given a background.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text,
                  const layout::TwipRect &rect, qreal points, QColor textColor)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(layout::toPixels(rect));
    label->setFont(layout::controlFont(points));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, textColor);
    label->setPalette(palette);
    return label;
}

void setOpaqueBackground(QLabel *label, QColor background)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

} // namespace

Form1::Form1(std::unique_ptr<RandomSource> random, TickSource::Kind tickKind, QWidget *parent)
    : QWidget(parent)
    , m_random(random ? std::move(random) : std::make_unique<MersenneRandom>())
    , m_seedClock(clockSeed)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Velorand"));
    setWindowIcon(QIcon::fromTheme(QLatin1String(kApplicationId),
                                   QIcon(QStringLiteral(":/icons/%1.svg").arg(kApplicationId))));
    setFixedSize(layout::kClientWidth / layout::kTwipsPerPixel,
                 layout::kClientHeight / layout::kTwipsPerPixel);
    // A window of a fixed size has nothing to maximise: its title bar offers the menu,
    // minimise and close alone.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    move(layout::kDesignLeft / layout::kTwipsPerPixel, layout::kDesignTop / layout::kTwipsPerPixel);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(kGreenColor));
    setPalette(palette);
    setAutoFillBackground(true);

    buildBoard();
    buildCategoryGrid();
    buildSingleControls();

    m_timer1 = new TickSource(tickKind, this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    connect(m_timer1, &TickSource::timeout, this, &Form1::tick);
    // A button disabled since its press began presses nothing: a reader's press clicks a tenth
    // of a second later, and Qt clicks even if the run has ended meanwhile.
    const auto onClick = [this](ControlId id, void (Form1::*handler)()) {
        QPushButton *pushed = button(m_controls[id]);
        connect(pushed, &QPushButton::clicked, this, [this, pushed, handler] {
            if (pushed->isEnabled())
                (this->*handler)();
        });
    };
    onClick(Command1, &Form1::StartRun);
    onClick(Command2, &Form1::StopRun);
    onClick(Command3, &Form1::ResetTally);
    onClick(Command4, &Form1::QuitProgram);

    writeRunState(*this, kStartupState);
    setFocusOrder();
    // The report box's display follows its text right before a frame's paint.
    m_pacer = new FramePacer(this);
    connect(m_text2, &ReportBox::frameNeeded, m_pacer, &FramePacer::requestFrame);
    connect(m_pacer, &FramePacer::frameStarting, m_text2, &ReportBox::showFrame);
}

Form1::~Form1()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 3, 0) && QT_VERSION < QT_VERSION_CHECK(6, 4, 3)
    // Destroyed while shown, the window is hidden once its last frame is in (the ticks end
    // first): Qt 6.4.2's Wayland platform can abort otherwise (ui/frame_callback_wait.h).
    m_timer1->setEnabled(false);
    waitForFrameCallbacks(this);
#endif
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 3, 0) && QT_VERSION < QT_VERSION_CHECK(6, 4, 3)
void Form1::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Closed, the window is hidden right after this, so its last frame goes first.
    if (event->isAccepted())
        waitForFrameCallbacks(this);
}
#endif

void Form1::buildBoard()
{
    // The count labels keep the platform's own label colours, not the window's green.
    const QPalette standard = QApplication::palette(this);
    for (int n = 0; n < kNumberCount; ++n) {
        const Rgb color = designTileColor(n);
        QLabel *tile = makeLabel(this, objectNameOf(Label1(n)), toQString(startupText(Label1(n))),
                                 layout::tileRect(n), layout::kMediumPoints, kTileTextColor);
        setOpaqueBackground(tile, toQColor(color));
        tile->setAccessibleDescription(color == kRedColor     ? QStringLiteral("Red number")
                                       : color == kBlackColor ? QStringLiteral("Black number")
                                                              : QStringLiteral("Green number"));
        m_controls[Label1(n)] = tile;

        QLabel *count = makeLabel(this, objectNameOf(Label2(n)), toQString(startupText(Label2(n))),
                                  layout::countRect(n), layout::kSmallPoints,
                                  standard.color(QPalette::WindowText));
        setOpaqueBackground(count, standard.color(QPalette::Window));
        count->setAccessibleDescription(QStringLiteral("Count of %1").arg(n));
        // A screen reader says what a count counts: the count is labelled by its tile.
        tile->setBuddy(count);
        m_controls[Label2(n)] = count;
    }
}

void Form1::buildCategoryGrid()
{
    for (int k = 0; k < kCategoryCount; ++k) {
        const layout::CategoryCell &cell = layout::kCategoryGrid[k];
        const ControlId titleId = Label6(kTitleIndex[k]);
        const ControlId counterId = Label7(k);
        const QString title = toQString(startupText(titleId));
        const layout::TwipRect titleRect{cell.left, cell.titleTop, cell.width,
                                         layout::kCategoryHeight};
        const layout::TwipRect counterRect{cell.left, cell.titleTop + layout::kCounterBelowTitle,
                                           cell.width, layout::kCategoryHeight};

        QLabel *heading = makeLabel(this, objectNameOf(titleId), title, titleRect,
                                    layout::kMediumPoints, kCaptionTextColor);
        heading->setAccessibleDescription(QStringLiteral("Category"));
        m_controls[titleId] = heading;

        QLabel *counter =
            makeLabel(this, objectNameOf(counterId), toQString(startupText(counterId)), counterRect,
                      layout::kMediumPoints, kCaptionTextColor);
        counter->setAccessibleDescription(title);
        heading->setBuddy(counter);
        m_controls[counterId] = counter;
    }
}

void Form1::buildSingleControls()
{
    for (const layout::SingleControl &control : layout::kSingleControls) {
        const QString name = objectNameOf(control.id);
        const QString text = toQString(startupText(control.id));
        QWidget *widget = nullptr;
        switch (control.kind) {
        case layout::Kind::Caption:
            widget = makeLabel(this, name, text, control.rect, control.points, kCaptionTextColor);
            break;
        case layout::Kind::LineEdit: {
            auto *box = new QLineEdit(text, this);
            box->setAlignment(Qt::AlignHCenter);
            box->setFont(layout::controlFont(control.points));
            widget = box;
            break;
        }
        case layout::Kind::Button: {
            // Return and Enter press the focused button, as Space does; no button is the
            // default, so they press nothing elsewhere.
            auto *button = new QPushButton(text, this);
            button->setAutoDefault(true);
            widget = button;
            break;
        }
        case layout::Kind::ReportBox:
            widget = new ReportBox(this);
            break;
        }
        widget->setObjectName(name);
        widget->setGeometry(layout::toPixels(control.rect));
        m_controls[control.id] = widget;
    }

    m_text1 = static_cast<QLineEdit *>(m_controls[Text1]);
    m_text2 = static_cast<ReportBox *>(m_controls[Text2]);
    m_text3 = static_cast<QLineEdit *>(m_controls[Text3]);

    m_text1->setEnabled(false);
    makeLastNumberLegible();
    m_text1->setAccessibleName(QStringLiteral("Number"));
    m_text1->setAccessibleDescription(QStringLiteral("Last number"));
    m_controls[Label5]->setAccessibleDescription(QStringLiteral("Total Games"));
    m_text2->setLinesToShow(kReportLineCount);
    m_text2->setAccessibleName(QStringLiteral("Statistics"));
    // What the report holds, which its name alone does not say.
    m_text2->setAccessibleDescription(
        QStringLiteral("A line for each number's count, each outside bet and the total"));
    m_text3->setAccessibleName(QStringLiteral("Number of Games to be played"));
    label(Label3)->setBuddy(m_text1);
    label(Label4)->setBuddy(m_controls[Label5]);
    label(Label8)->setBuddy(m_text3);
}

void Form1::makeLastNumberLegible()
{
    // Text1 is disabled by design, and a style draws a disabled box's text faintly: Fusion in
    // #BEBEBE on #EFEFEF, 1.6:1. Its number is the window's main readout, so it keeps the
    // greyed look at a contrast a reader can read, as a classic desktop draws it in its grey
    // text colour.
    QPalette palette = QApplication::palette(m_text1);
    const QColor background = palette.color(QPalette::Disabled, QPalette::Base);
    palette.setColor(QPalette::Disabled, QPalette::Text,
                     legibleColor(palette.color(QPalette::Disabled, QPalette::Text), background,
                                  palette.color(QPalette::Active, QPalette::Text)));
    m_text1->setPalette(palette);
}

void Form1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (m_text1 && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
        makeLastNumberLegible();
}

void Form1::setFocusOrder()
{
    const QWidgetList order = {m_text1,
                               m_controls[Command1],
                               m_controls[Command2],
                               m_controls[Command3],
                               m_controls[Command4],
                               m_text2,
                               m_text3};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    m_controls[Command1]->setFocus();
}

QWidget *Form1::widget(ControlId id) const
{
    return m_controls[id];
}

QLabel *Form1::label(ControlId id) const
{
    return static_cast<QLabel *>(m_controls[id]);
}

std::string Form1::text(ControlId id) const
{
    switch (id.kind) {
    case ControlKind::Text1:
        return toStdString(m_text1->text());
    case ControlKind::Text2:
        return toStdString(m_text2->text());
    case ControlKind::Text3:
        return toStdString(m_text3->text());
    case ControlKind::Command1:
    case ControlKind::Command2:
    case ControlKind::Command3:
    case ControlKind::Command4:
        return toStdString(button(m_controls[id])->text());
    case ControlKind::Timer1:
        throw std::out_of_range("the timer has no text");
    default:
        return toStdString(label(id)->text());
    }
}

void Form1::setText(ControlId id, std::string_view text)
{
    // A screen reader hears of the program's own writes at its own pace.
    const AccessibleUpdates::ProgramWrite programWrite;
    const QString value = toQString(text);
    switch (id.kind) {
    case ControlKind::Text1:
        m_text1->setText(value);
        return;
    case ControlKind::Text2:
        m_text2->setText(value);
        return;
    case ControlKind::Text3:
        m_text3->setText(value);
        return;
    case ControlKind::Command1:
    case ControlKind::Command2:
    case ControlKind::Command3:
    case ControlKind::Command4:
        button(m_controls[id])->setText(value);
        return;
    case ControlKind::Timer1:
        throw std::out_of_range("the timer has no text");
    default:
        label(id)->setText(value);
        return;
    }
}

Rgb Form1::backColor(ControlId id) const
{
    if (id.kind == ControlKind::Timer1)
        throw std::out_of_range("the timer has no colour");
    const QColor color = m_controls[id]->palette().color(QPalette::Window);
    return {color.red(), color.green(), color.blue()};
}

bool Form1::isControlEnabled(ControlId id) const
{
    if (id.kind == ControlKind::Timer1)
        return m_timer1->isEnabled();
    return m_controls[id]->isEnabled();
}

void Form1::setControlEnabled(ControlId id, bool enabled)
{
    if (id.kind == ControlKind::Timer1)
        m_timer1->setEnabled(enabled);
    else
        m_controls[id]->setEnabled(enabled);
}

void Form1::showEvent(QShowEvent *event)
{
    if (!m_loaded) {
        m_loaded = true;
        LoadWindow();
        connect(windowHandle(), &QWindow::windowStateChanged, this, &Form1::keepWindowWhole);
        // On X11 the window manager gives the window back the geometry it had.
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            // Looked at once Qt is done with the compositor's size.
            connect(windowHandle(), &QWindow::widthChanged, this, &Form1::keepWindowSize,
                    Qt::QueuedConnection);
            connect(windowHandle(), &QWindow::heightChanged, this, &Form1::keepWindowSize,
                    Qt::QueuedConnection);
        }
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        new ScreenScaleFollower(this);
#endif
    }
    QWidget::showEvent(event);
}

QPoint Form1::centredCorner(QSize outer) const
{
    // Centred in twips with a fractional halving: on a screen smaller than the window the
    // position is negative, and it is used as it is.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    constexpr float kTwips = layout::kTwipsPerPixel;
    const float left = (float(screen.width()) * kTwips - float(outer.width()) * kTwips) / 2.0f;
    const float top = (float(screen.height()) * kTwips - float(outer.height()) * kTwips) / 2.0f;
    return {qRound(left / kTwips), qRound(top / kTwips)};
}

void Form1::LoadWindow()
{
    // The outer size is the client size and the frame around it. On X11 Qt learns the frame
    // only once the window is mapped, so it is asked for before; elsewhere Qt's frame geometry
    // stands (with no window manager, the client size).
    const std::optional<QMargins> extents = frameExtentsBeforeShow(this);
    const QSize outer = extents ? size().grownBy(*extents) : frameGeometry().size();
    const QPoint corner = centredCorner(outer);
    // An unmapped X11 window is placed by its client area: the frame's edges go on top.
    move(extents ? corner + QPoint(extents->left(), extents->top()) : corner);

    // A window manager that does not answer the request (KWin), or answers it with no frame
    // at all and sets the real one later (mutter 48), tells the frame only as it frames the
    // window, right after it is mapped: the window is moved once then, before the user can
    // reach it, so that the frame stands centred as elsewhere.
    if ((!extents || extents->isNull()) &&
        QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto *watcher = new FrameExtentsWatcher(this);
        connect(watcher, &FrameExtentsWatcher::extentsKnown, this, [this, watcher](QMargins frame) {
            windowHandle()->setPosition(centredCorner(size().grownBy(frame)) +
                                        QPoint(frame.left(), frame.top()));
            watcher->deleteLater();
        });
    }

    m_random->seed(m_seedClock());
}

void Form1::keepWindowWhole(Qt::WindowState)
{
    // A window of a fixed size has nothing to fill a screen with: maximised or fullscreen, a
    // window manager or compositor puts it in a corner, or stretches it around the controls.
    // Whoever asks, a desktop's menu, another program or the maximise button Qt's own Wayland
    // title bar draws whatever the window's hints say, the window leaves that state at once
    // and stands as it stood.
    QWindow *window = windowHandle();
    if (window && (window->windowStates() & kSizeChanging))
        window->setWindowStates(window->windowStates() & ~kSizeChanging);
}

void Form1::keepWindowSize()
{
    // Out of those states the window's size is its own, but a compositor may still send
    // another: sway 1.10 answers the window's leaving full screen with the whole output's size
    // for the normal state, which Qt takes. The window takes its size back.
    QWindow *window = windowHandle();
    if (window && !(window->windowStates() & kSizeChanging) && window->size() != minimumSize())
        window->resize(minimumSize());
}

template <typename Write> void Form1::handFocusOver(Write write, ControlId next)
{
    QWidget *focused = focusWidget();
    m_holdingFocus = true;
    write();
    m_holdingFocus = false;
    if (focused && !focused->isEnabled())
        m_controls[next]->setFocus(Qt::OtherFocusReason);
}

bool Form1::focusNextPrevChild(bool next)
{
    // A write that disables the focused control leaves the focus where it is for the moment;
    // handFocusOver moves it once the whole transition is written.
    if (m_holdingFocus)
        return true;
    return QWidget::focusNextPrevChild(next);
}

void Form1::StartRun()
{
    handFocusOver([this] { writeRunState(*this, kRunningState); }, Command2);
}

void Form1::StopRun()
{
    handFocusOver([this] { writeRunState(*this, kStoppedState); }, Command1);
    // A screen reader hears the last state of the run at once.
    AccessibleUpdates::flush();
}

void Form1::ResetTally()
{
    handFocusOver([this] { resetControls(); }, Command1);
    AccessibleUpdates::flush();
}

void Form1::resetControls()
{
    setText(Text1, "");
    writeRunState(*this, kResetState);
    for (int n = 0; n < kNumberCount; ++n)
        setText(Label2(n), kZeroCount);
    setText(Label5, kZeroCount);
    for (int k = kRed; k <= kHigh; ++k)
        setText(Label7(k), kZeroCount);
    setText(Text2, "");
}

void Form1::QuitProgram()
{
    QCoreApplication::quit();
}

void Form1::tick()
{
    SpinTick();
    // The tick's changes are painted once a frame: the repaint the writes posted is held.
    m_pacer->holdRepaint();
}

void Form1::SpinTick()
{
    // Only the tick that finishes the run disables anything: the Stop button, then the focus
    // goes to Reset.
    handFocusOver([this] { velorand::SpinTick(*this, *m_random); }, Command3);
    if (!m_timer1->isEnabled())
        AccessibleUpdates::flush();
}

} // namespace velorand
