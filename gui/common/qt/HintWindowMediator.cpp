/*
 * Shows lines of text in a single frameless label that is made once and reused. ShowText hands its
 * text to ShowLines as one line; ShowLines measures the lines, has GetHintRect work out the
 * rectangle and applies it before showing the label.
 */
#include "gui/common/qt/HintWindowMediator.h"

#include "gui/common/WindowGeometry.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPoint>
#include <QScreen>

namespace Gui {

HintWindowMediator::HintWindowMediator(QWidget* owner)
{
    // Without an owner the window stays null, and ShowLines and Hide do nothing.
    if (owner == nullptr)
        return;
    window = new QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint);
    // A line such as "<b>" shows as it is instead of being read as rich text.
    window->setTextFormat(Qt::PlainText);
    window->setForegroundRole(QPalette::ToolTipText);
    window->setBackgroundRole(QPalette::ToolTipBase);
    window->setAutoFillBackground(true);
    window->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    window->setMargin(0);
}

HintWindowMediator::~HintWindowMediator() = default;

void HintWindowMediator::ShowText(const QPoint& point, const std::string& text)
{
    ShowLines(point, {text});
}

void HintWindowMediator::ShowLines(const QPoint& point, const std::vector<std::string>& lines)
{
    if (!window)
        return;
    const QFontMetrics metrics(window->font());
    QString text;
    std::vector<int> widths;
    for (const std::string& line : lines) {
        const QString qline = QString::fromStdString(line);
        // One width for each line, so the list also carries the number of lines.
        widths.push_back(metrics.horizontalAdvance(qline));
        text += qline + '\n';
    }
    QScreen* screen = QGuiApplication::screenAt(point);
    // A point on no screen falls back to the primary one; with no screen at all the size passed is
    // 0 by 0.
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen != nullptr ? screen->geometry().size() : QSize(0, 0);
    const ScreenRect rect =
        GetHintRect(point.x(), point.y(), widths, metrics.height(), screenSize.width(), screenSize.height());
    text.chop(1);  // the last line's break would add an empty line to the label
    window->setText(text);
    window->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    window->show();
}

void HintWindowMediator::Hide()
{
    if (window)
        window->hide();
}

}  // namespace Gui
