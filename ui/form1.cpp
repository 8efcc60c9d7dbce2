#include "ui/form1.h"

#include "simulation/board.h"
#include "simulation/run_state.h"
#include "simulation/spin_tick.h"
#include "ui/frame_pacer.h"
#include "ui/report_box.h"
#include "ui/tick_source.h"
#include "ui/window_layout.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <stdexcept>

namespace velorand {

namespace {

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

// The bold control font. MS Sans Serif is rarely installed outside Windows; Liberation Sans has
// the metrics of the classic UI faces, so every caption stays whole inside its control.
QFont controlFont(qreal points)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPointSizeF(points);
    return font;
}

QString controlName(std::string_view array, int index)
{
    return QStringLiteral("%1(%2)").arg(toQString(array)).arg(index);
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
    label->setFont(controlFont(points));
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
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Velorand"));
    setFixedSize(layout::kClientWidth / layout::kTwipsPerPixel,
                 layout::kClientHeight / layout::kTwipsPerPixel);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(kGreenColor));
    setPalette(palette);
    setAutoFillBackground(true);

    buildBoard();
    buildCategoryGrid();
    buildSingleControls();

    m_timer1 = new TickSource(tickKind, this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    connect(m_timer1, &TickSource::timeout, this, &Form1::SpinTick);
    connect(m_commands[0], &QPushButton::clicked, this, &Form1::StartRun);
    connect(m_commands[1], &QPushButton::clicked, this, &Form1::StopRun);
    connect(m_commands[2], &QPushButton::clicked, this, &Form1::ResetTally);
    connect(m_commands[3], &QPushButton::clicked, this, &Form1::QuitProgram);

    writeRunState(*this, kStartupState);
    setFocusOrder();
    new FramePacer(this);
}

Form1::~Form1() = default;

void Form1::buildBoard()
{
    // The count labels keep the platform's own label colours, not the window's green.
    const QPalette standard = QApplication::palette(this);
    for (int n = 0; n < kNumberCount; ++n) {
        const QString number = QString::number(n);
        const bool red = designTileColor(n) == kRedColor;
        const bool black = designTileColor(n) == kBlackColor;

        QLabel *tile = makeLabel(this, controlName("Label1", n), number, layout::tileRect(n),
                                 layout::kMediumPoints, kTileTextColor);
        setOpaqueBackground(tile, toQColor(designTileColor(n)));
        tile->setAccessibleDescription(red     ? QStringLiteral("Red number")
                                       : black ? QStringLiteral("Black number")
                                               : QStringLiteral("Green number"));
        m_label1[n] = tile;

        QLabel *count =
            makeLabel(this, controlName("Label2", n), QStringLiteral("0"), layout::countRect(n),
                      layout::kSmallPoints, standard.color(QPalette::WindowText));
        setOpaqueBackground(count, standard.color(QPalette::Window));
        count->setAccessibleDescription(QStringLiteral("Count of %1").arg(n));
        m_label2[n] = count;
    }
}

void Form1::buildCategoryGrid()
{
    for (const layout::CategoryCell &cell : layout::kCategoryGrid) {
        const QString title = toQString(kCategoryNames[cell.counterIndex]);
        const layout::TwipRect titleRect{cell.left, cell.titleTop, cell.width,
                                         layout::kCategoryHeight};
        const layout::TwipRect counterRect{cell.left, cell.titleTop + layout::kCounterBelowTitle,
                                           cell.width, layout::kCategoryHeight};

        QLabel *heading = makeLabel(this, controlName("Label6", cell.titleIndex), title, titleRect,
                                    layout::kMediumPoints, kCaptionTextColor);
        heading->setAccessibleDescription(QStringLiteral("Category"));
        m_label6[cell.titleIndex] = heading;

        QLabel *counter =
            makeLabel(this, controlName("Label7", cell.counterIndex), QStringLiteral("0"),
                      counterRect, layout::kMediumPoints, kCaptionTextColor);
        counter->setAccessibleDescription(title);
        m_label7[cell.counterIndex] = counter;
    }
}

void Form1::buildSingleControls()
{
    for (const layout::SingleControl &control : layout::kSingleControls) {
        const QString name = toQString(control.name);
        const QString text = toQString(control.text);
        QWidget *widget = nullptr;
        switch (control.kind) {
        case layout::Kind::Caption:
            widget = makeLabel(this, name, text, control.rect, control.points, kCaptionTextColor);
            break;
        case layout::Kind::LineEdit: {
            auto *box = new QLineEdit(text, this);
            box->setAlignment(Qt::AlignHCenter);
            box->setFont(controlFont(control.points));
            widget = box;
            break;
        }
        case layout::Kind::Button:
            widget = new QPushButton(text, this);
            break;
        case layout::Kind::ReportBox:
            widget = new ReportBox(this);
            break;
        }
        widget->setObjectName(name);
        widget->setGeometry(layout::toPixels(control.rect));
    }

    m_label5 = findChild<QLabel *>(QStringLiteral("Label5"), Qt::FindDirectChildrenOnly);
    m_text1 = findChild<QLineEdit *>(QStringLiteral("Text1"), Qt::FindDirectChildrenOnly);
    m_text2 = findChild<ReportBox *>(QStringLiteral("Text2"), Qt::FindDirectChildrenOnly);
    m_text3 = findChild<QLineEdit *>(QStringLiteral("Text3"), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < 4; ++i)
        m_commands[i] = findChild<QPushButton *>(QStringLiteral("Command%1").arg(i + 1),
                                                 Qt::FindDirectChildrenOnly);

    m_text1->setEnabled(false);
    m_text1->setAccessibleName(QStringLiteral("Number"));
    m_text1->setAccessibleDescription(QStringLiteral("Last number"));
    m_label5->setAccessibleDescription(QStringLiteral("Total Games"));
    m_text2->setAccessibleName(QStringLiteral("Statistics"));
    m_text2->setAccessibleDescription(QStringLiteral("Statistics report"));
    m_text3->setAccessibleName(QStringLiteral("Number of Games to be played"));
    m_text3->setAccessibleDescription(QStringLiteral("Games to play"));
    auto *label3 = findChild<QLabel *>(QStringLiteral("Label3"), Qt::FindDirectChildrenOnly);
    auto *label8 = findChild<QLabel *>(QStringLiteral("Label8"), Qt::FindDirectChildrenOnly);
    label3->setBuddy(m_text1);
    label8->setBuddy(m_text3);
}

void Form1::setFocusOrder()
{
    const QWidgetList order = {m_text1,       m_commands[0], m_commands[1], m_commands[2],
                               m_commands[3], m_text2,       m_text3};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    m_commands[0]->setFocus();
}

QWidget *Form1::widget(ControlId id) const
{
    switch (id.kind) {
    case ControlKind::Label1:
        return m_label1.at(id.index);
    case ControlKind::Label2:
        return m_label2.at(id.index);
    case ControlKind::Label5:
        return m_label5;
    case ControlKind::Label6:
        return m_label6.at(id.index);
    case ControlKind::Label7:
        return m_label7.at(id.index);
    case ControlKind::Text1:
        return m_text1;
    case ControlKind::Text2:
        return m_text2;
    case ControlKind::Text3:
        return m_text3;
    case ControlKind::Command1:
        return m_commands[0];
    case ControlKind::Command2:
        return m_commands[1];
    case ControlKind::Command3:
        return m_commands[2];
    case ControlKind::Command4:
        return m_commands[3];
    case ControlKind::Timer1:
        break;
    }
    return nullptr;
}

std::string Form1::text(ControlId id) const
{
    switch (id.kind) {
    case ControlKind::Text1:
        return m_text1->text().toStdString();
    case ControlKind::Text2:
        return m_text2->text().toStdString();
    case ControlKind::Text3:
        return m_text3->text().toStdString();
    case ControlKind::Command1:
    case ControlKind::Command2:
    case ControlKind::Command3:
    case ControlKind::Command4:
        return static_cast<QPushButton *>(widget(id))->text().toStdString();
    case ControlKind::Timer1:
        throw std::out_of_range("the timer has no text");
    default:
        return static_cast<QLabel *>(widget(id))->text().toStdString();
    }
}

void Form1::setText(ControlId id, std::string_view text)
{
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
        static_cast<QPushButton *>(widget(id))->setText(value);
        return;
    case ControlKind::Timer1:
        throw std::out_of_range("the timer has no text");
    default:
        static_cast<QLabel *>(widget(id))->setText(value);
        return;
    }
}

Rgb Form1::backColor(ControlId id) const
{
    QWidget *control = widget(id);
    if (!control)
        throw std::out_of_range("the timer has no colour");
    const QColor color = control->palette().color(QPalette::Window);
    return {color.red(), color.green(), color.blue()};
}

bool Form1::isEnabled(ControlId id) const
{
    if (id.kind == ControlKind::Timer1)
        return m_timer1->isEnabled();
    return widget(id)->isEnabled();
}

void Form1::setEnabled(ControlId id, bool enabled)
{
    if (id.kind == ControlKind::Timer1)
        m_timer1->setEnabled(enabled);
    else
        widget(id)->setEnabled(enabled);
}

void Form1::showEvent(QShowEvent *event)
{
    if (!m_loaded) {
        m_loaded = true;
        LoadWindow();
    }
    QWidget::showEvent(event);
}

void Form1::LoadWindow()
{
    // Centred in twips with a fractional halving: on a screen smaller than the window the
    // position is negative, and it is used as it is.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QSize outer = frameGeometry().size();
    constexpr float kTwips = layout::kTwipsPerPixel;
    const float left = (float(screen.width()) * kTwips - float(outer.width()) * kTwips) / 2.0f;
    const float top = (float(screen.height()) * kTwips - float(outer.height()) * kTwips) / 2.0f;
    move(qRound(left / kTwips), qRound(top / kTwips));

    m_random->seed(clockSeed());
}

void Form1::StartRun()
{
    writeRunState(*this, kRunningState);
}

void Form1::StopRun()
{
    writeRunState(*this, kStoppedState);
}

void Form1::ResetTally()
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

void Form1::SpinTick()
{
    velorand::SpinTick(*this, *m_random);
}

} // namespace velorand
