/*
 * Shows and edits the run of nodes held in m_Data.SegmentDirections. ShowHandlerNodes copies the
 * handler's run into the boxes, radio buttons and label; EntriesChanged writes the boxes and the
 * direction back through SetRun, and m_Updating keeps the first from setting off the second. The
 * handler counts nodes from 0 and the user from 1, so numbers shift by one on each crossing. Edits
 * reach the handler at once, before OK or Cancel, and done reports which of the two ended the
 * dialog.
 */
#include "gui/plot/window/qt/TSegmentDirectionDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>

#include "gui/common/qt/NumberFields.h"
#include "gui/plot/preplot/PlotData.h"
#include "gui/plot/window/SegmentDirectionDialogObserver.h"

namespace Gui {

namespace {

constexpr const char* InstructionLines[] = {
    "EITHER:", "", "Click on nodes in order of segment ", "directions.", "", "OR:", "", "Enter values directly below."};

// A number box's node index (counted from 0); the boxes take digits only.
int NodeIndex(const QString& text) { return text.toInt() - 1; }

// The handler's run as the user counts nodes (from 1).
QString RunText(const Domain::SegmentDirectionHandler& handler)
{
    // A clockwise run of indices 4, 5, 6 reads "Run: 5 to 7, clockwise, 3 nodes": both ends are
    // shifted by one, the size is not.
    const std::vector<int>& run = handler.GetRun();
    if (run.empty())
        return "Run: empty";
    const QString first = QString::number(run.front() + 1);
    if (run.size() == 1)
        return "Run: node " + first;
    return QString("Run: %1 to %2, %3, %4 nodes")
        .arg(first, QString::number(run.back() + 1), handler.IsClockwise() ? "clockwise" : "anti-clockwise",
             QString::number(run.size()));
}

QLineEdit* AddNodeEdit(QWidget* parent, const char* name, const char* caption, int top)
{
    auto* label = new QLabel(caption, parent);
    label->setGeometry(12, top + 3, 170, 18);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(190, top, 100, 24);
    SetNumberValidator(edit, true, false);
    label->setBuddy(edit);
    return edit;
}

}  // namespace

TSegmentDirectionDialog::TSegmentDirectionDialog(QWidget* owner, SegmentDirectionDialogObserver* observer,
                                                 PlotData& data)
    : QDialog(owner, Qt::Dialog), m_Data(data), m_Observer(observer)
{
    setObjectName("SegmentDirectionDialog");
    setWindowTitle("Segment direction nodes");
    // The children sit at absolute pixel positions with no layout, so the size is fixed to match:
    // the Cancel button ends at 224 + 75 = 299 across and 342 + 28 = 370 down, 8 pixels short of
    // both edges.
    setFixedSize(ClientWidth, ClientHeight);
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    setFont(font);

    m_Instructions = new QPlainTextEdit(this);
    m_Instructions->setObjectName("Instructions");
    m_Instructions->setReadOnly(true);
    m_Instructions->setPalette(QToolTip::palette());
    m_Instructions->setBackgroundVisible(false);
    QStringList lines;
    for (const char* line : InstructionLines)
        lines << line;
    m_Instructions->setPlainText(lines.join('\n'));
    m_Instructions->setGeometry(8, 8, 291, 172);

    m_FirstNode = AddNodeEdit(this, "FirstNode", "Enter first node number:", 190);
    m_LastNode = AddNodeEdit(this, "LastNode", "Enter last node number:", 222);

    m_Clockwise = new QRadioButton("Clockwise", this);
    m_Clockwise->setObjectName("Clockwise");
    m_Clockwise->setGeometry(12, 254, 130, 20);
    m_Clockwise->setChecked(true);
    m_Anticlockwise = new QRadioButton("Anti-clockwise", this);
    m_Anticlockwise->setObjectName("Anticlockwise");
    m_Anticlockwise->setGeometry(150, 254, 140, 20);

    m_RunLabel = new QLabel(this);
    m_RunLabel->setObjectName("RunLabel");
    m_RunLabel->setGeometry(12, 280, 287, 20);

    m_ClearButton = new QPushButton("Clear", this);
    m_ClearButton->setObjectName("ClearButton");
    m_ClearButton->setGeometry(12, 306, 75, 26);

    m_OkButton = new QPushButton("OK", this);
    m_OkButton->setObjectName("OkButton");
    m_OkButton->setGeometry(140, 342, 75, 28);
    m_OkButton->setDefault(true);
    m_CancelButton = new QPushButton("Cancel", this);
    m_CancelButton->setObjectName("CancelButton");
    m_CancelButton->setGeometry(224, 342, 75, 28);

    // Filled before the signals are connected, so opening the dialog writes nothing to the
    // handler.
    ShowHandlerNodes();
    connect(m_FirstNode, &QLineEdit::textChanged, this, [this] { EntriesChanged(); });
    connect(m_LastNode, &QLineEdit::textChanged, this, [this] { EntriesChanged(); });
    // setChecked does not emit clicked, so a direction set from code does not count as an entry.
    connect(m_Clockwise, &QRadioButton::clicked, this, [this] { EntriesChanged(); });
    connect(m_Anticlockwise, &QRadioButton::clicked, this, [this] { EntriesChanged(); });
    connect(m_ClearButton, &QPushButton::clicked, this, [this] { ClearClick(); });
    connect(m_OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TSegmentDirectionDialog::ShowHandlerNodes()
{
    if (m_Updating)
        return;
    // setText emits textChanged at once; without the flag, filling the first box would call SetRun
    // with the new first node and the old last one.
    m_Updating = true;
    const Domain::SegmentDirectionHandler& handler = m_Data.SegmentDirections;
    if (handler.IsEmpty()) {
        m_FirstNode->clear();
        m_LastNode->clear();
        m_Clockwise->setChecked(true);
    } else {
        m_FirstNode->setText(QString::number(handler.GetFirstNode() + 1));
        m_LastNode->setText(QString::number(handler.GetLastNode() + 1));
        (handler.IsClockwise() ? m_Clockwise : m_Anticlockwise)->setChecked(true);
    }
    ShowRun();
    m_Updating = false;
}

void TSegmentDirectionDialog::ShowRun() { m_RunLabel->setText(RunText(m_Data.SegmentDirections)); }

void TSegmentDirectionDialog::EntriesChanged()
{
    if (m_Updating)
        return;
    const QString first = m_FirstNode->text().trimmed();
    const QString last = m_LastNode->text().trimmed();
    // Two empty boxes leave the handler's run as it was; ClearClick is the way to empty it.
    if (first.isEmpty() && last.isEmpty())
        return;
    // One filled box stands for both ends: with the first box empty and 7 in the last, from and to
    // are both 6.
    const int from = NodeIndex(first.isEmpty() ? last : first);
    const int to = NodeIndex(last.isEmpty() ? first : last);
    m_Data.SegmentDirections.SetRun(from, to, m_Clockwise->isChecked());
    // The boxes keep what is typed; the label shows what the handler made of it.
    ShowRun();
    if (m_Observer)
        m_Observer->SegmentNodesEdited();
}

void TSegmentDirectionDialog::ClearClick()
{
    m_Data.SegmentDirections.Clear();
    // Runs under m_Updating, so the boxes' own changes stop in EntriesChanged and the observer is
    // told once, below.
    ShowHandlerNodes();
    if (m_Observer)
        m_Observer->SegmentNodesEdited();
}

void TSegmentDirectionDialog::done(int result)
{
    // OK, Cancel, the close box and the plot window's closing all end here.
    if (!m_Told) {
        // Set before the call, so a second done reached from within the observer does not tell it
        // again.
        m_Told = true;
        if (m_Observer)
            m_Observer->SegmentDirectionDialogClosed(result == QDialog::Accepted);
    }
    QDialog::done(result);
    // Deletion waits for the event loop, so the click that led here finishes on a live object. The
    // dialog must therefore be created with new.
    deleteLater();
}

}  // namespace Gui
