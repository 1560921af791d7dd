/*
 * Gives each plot colour a row with a label and a colour picker, and moves values between the
 * pickers and a PlotOptions. The tag, an index from 0 to PlotColourCount - 1, ties a grid row, a
 * picker and a colour field together. SetOptions loads the pickers, and GetOptions builds new
 * options from them, so the object passed in is never changed.
 */
#include "gui/plot/window/qt/TPlotOptionsForm.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/common/qt/ColourPicker.h"

namespace Gui {

TPlotOptionsForm::TPlotOptionsForm(QWidget* owner, const PlotOptions& current) : QDialog(owner)
{
    setWindowTitle("Plot Options");
    setFont(QFont("DejaVu Sans", 8));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Plot Colours", this);
    auto* grid = new QGridLayout(group);
    for (int tag = 0; tag < PlotColourCount; ++tag) {
        grid->addWidget(new QLabel(PlotColourFields()[tag].label, group), tag, 0);
        m_Selectors[tag] = new TColourPicker(group);
        grid->addWidget(m_Selectors[tag], tag, 1);
    }
    m_ResetButton = new QPushButton("Reset to defaults", group);
    // The picker rows end at PlotColourCount - 1, so this is the first free row; the button spans
    // both columns.
    grid->addWidget(m_ResetButton, PlotColourCount, 0, 1, 2);
    layout->addWidget(group);
    m_Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_Buttons);
    connect(m_Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_ResetButton, &QPushButton::clicked, this, [this] { ResetPlotColourDefaultsButtonClick(); });
    SetOptions(current, true);
}

void TPlotOptionsForm::SetOptions(const PlotOptions& options, bool withCustomColours)
{
    for (int tag = 0; tag < PlotColourCount; ++tag)
        SetUpColourSelector(m_Selectors[tag], GetPlotColour(options, tag), tag);
    if (!withCustomColours)
        return;
    m_CustomColours.clear();
    for (const std::string& text : options.CustomColours) {
        int colour = 0;
        if (ParseCustomColour(text, colour))
            m_CustomColours.push_back(colour);
    }
}

PlotOptions TPlotOptionsForm::GetOptions() const
{
    PlotOptions options;
    for (int tag = 0; tag < PlotColourCount; ++tag)
        SetPlotColour(options, tag, m_Selectors[tag]->GetColour());
    for (int colour : m_CustomColours)
        options.CustomColours.push_back(FormatCustomColour(colour));
    return options;
}

void TPlotOptionsForm::SetUpColourSelector(TColourPicker* selector, int colour, int tag)
{
    selector->SetColour(colour);
    selector->setProperty("tag", tag);
    selector->setToolTip("Click to change colour");
    selector->SetAutomaticColour(DefaultColour(tag));
    // Every picker gets the address of the same list, which is why SetOptions empties and refills
    // that vector in place.
    selector->SetCustomColours(&m_CustomColours);
}

// With false, SetOptions returns before clearing the list, so a reset restores the colours but
// keeps the custom ones.
void TPlotOptionsForm::ResetPlotColourDefaultsButtonClick() { SetOptions(PlotOptions(), false); }

}  // namespace Gui
