#include "gui/plot/window/qt/TTrimToContourDialog.h"

#include <QLabel>
#include <QPushButton>

#include "gui/plot/preplot/PlotData.h"
#include "gui/plot/window/TrimToContourDialogObserver.h"

namespace Gui {

namespace {

// Each line is this high: a long instruction wraps to two.
constexpr int InstructionHeight = 48;

QLabel* AddInstruction(QWidget* parent, const char* name, const char* text, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font("DejaVu Sans");
    font.setPixelSize(16);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    // The platform font runs wider than the original's: a long instruction wraps.
    label->setWordWrap(true);
    label->setGeometry(8, top, TTrimToContourDialog::ClientWidth - 16, InstructionHeight);
    return label;
}

}  // namespace

TTrimToContourDialog::TTrimToContourDialog(QWidget* owner, TrimToContourDialogObserver* observer, PlotData& data)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint), m_Data(data), m_Observer(observer)
{
    setObjectName("TrimToContourDialog");
    setWindowTitle("Trim/Extend Lines to Contour");
    setFixedSize(ClientWidth, ClientHeight);

    // Both steps stand one under the other, the one to do now in the text's colour and
    // the other greyed: shown in turn in one spot, a lone "1." stood there with no
    // second step in sight.
    m_Instruction1 =
        AddInstruction(this, "Instruction1Label", "1. Select contour line by clicking with left mouse button.", 4);
    m_Instruction2 = AddInstruction(this, "Instruction2Label",
                                    "2. Select sail lines by clicking with the left mouse button.", 4 + InstructionHeight);
    // The button reads "OK".
    m_ClickOk = AddInstruction(this, "ClickOkLabel", "Click OK when done", 4 + 2 * InstructionHeight);

    m_OkButton = new QPushButton("OK", this);
    m_OkButton->setObjectName("OkButton");
    m_OkButton->setGeometry(134, 150, 80, 30);
    m_OkButton->setDefault(true);
    m_CancelButton = new QPushButton("Cancel", this);
    m_CancelButton->setObjectName("CancelButton");
    m_CancelButton->setGeometry(222, 150, 80, 30);
    connect(m_OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ShowInstructions();
}

void TTrimToContourDialog::ShowInstructions()
{
    const bool choosingContour = m_Data.Editor.GetTrimStage() == 0;
    m_Instruction1->setEnabled(choosingContour);
    m_Instruction2->setEnabled(!choosingContour);
}

void TTrimToContourDialog::accept()
{
    m_Data.Editor.AdvanceTrimStage();
    if (m_Data.Editor.GetTrimStage() == 2) {
        QDialog::accept();
        return;
    }
    ShowInstructions();
}

void TTrimToContourDialog::done(int result)
{
    // Told by the dialog's own flag: applying the trim resets the editor's stage
    // while this closing is still under way.
    if (!m_Told) {
        m_Told = true;
        if (m_Observer)
            m_Observer->TrimToContourDialogClosed(result == QDialog::Accepted);
    }
    QDialog::done(result);
    deleteLater();
}

}  // namespace Gui
