#pragma once
// The plot options dialog: the nine plot colours, each on a colour picker whose menu
// reads "Automatic" (the colour's default), 40 colour cells and "More Colors...",
// and "Reset to defaults". It works on a copy: OK hands the nine colours and the
// colour dialog's custom colours back through GetOptions; Cancel drops every change,
// the custom colours edited in the colour dialog among them.

#include <QDialog>

#include <array>
#include <vector>

#include "domain/project/data/PlotOptions.h"
#include "gui/plot/window/PlotOptionsColours.h"

class QDialogButtonBox;
class QPushButton;

namespace Gui {

class TColourPicker;

class TPlotOptionsForm : public QDialog {
public:
    TPlotOptionsForm(QWidget* owner, const PlotOptions& current);

    // Each picker takes its colour; withCustomColours, the custom colour list
    // becomes the options' (texts that are not "0x" hexadecimal are skipped).
    void SetOptions(const PlotOptions& options, bool withCustomColours);
    // Fresh options with the pickers' nine colours and the custom colour list; the
    // layers panel width is the default (the plot window keeps its own).
    PlotOptions GetOptions() const;

    TColourPicker* Selector(int tag) const { return m_Selectors.at(tag); }
    QPushButton* ResetButton() const { return m_ResetButton; }
    QDialogButtonBox* Buttons() const { return m_Buttons; }
    const std::vector<int>& CustomColours() const { return m_CustomColours; }

private:
    void SetUpColourSelector(TColourPicker* selector, int colour, int tag);
    void ResetPlotColourDefaultsButtonClick();

    std::array<TColourPicker*, PlotColourCount> m_Selectors{};
    QPushButton* m_ResetButton = nullptr;
    QDialogButtonBox* m_Buttons = nullptr;
    std::vector<int> m_CustomColours;
};

}  // namespace Gui
