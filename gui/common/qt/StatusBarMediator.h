#pragma once
// Status bar panels: fixed-width labels with their texts and text colours.
// Indexes at or past the panel count do nothing.

#include <QObject>
#include <QPointer>

#include <string>
#include <vector>

class QColor;
class QLabel;
class QStatusBar;

namespace Gui {

class StatusBarMediator {
public:
    // Replaces the panels this bar had with panelCount new ones.
    StatusBarMediator(QStatusBar* bar, int panelCount);
    ~StatusBarMediator();
    StatusBarMediator(const StatusBarMediator&) = delete;
    StatusBarMediator& operator=(const StatusBarMediator&) = delete;

    void SetPanelWidth(int index, int pixels);
    // characters x the bar font's pixel height / 1.6.
    void SetPanelWidthChars(int index, int characters);
    void SetPanelText(int index, const std::string& text);
    // Panels shown only whole: each as wide as its text where that is wider than it was
    // given, and a panel that has no text or no room left in the bar hidden (in order,
    // so the first ones stand), never cut.
    void SetWholePanelsOnly(bool whole);
    void SetFirstPanelText(const std::string& text) { SetPanelText(0, text); }
    void ClearFirstPanel() { SetPanelText(0, {}); }
    void SetVisible(bool visible);
    // The text colour of the panel.
    void SetPanelColour(int index, const QColor& colour);
    // A colour laid out 0x00BBGGRR, as the settings keep them.
    void SetPanelColour(int index, int colour);

    int GetPanelCount() const { return static_cast<int>(panels.size()); }
    // Null for an index at or past the count, or once the bar is gone.
    QLabel* GetPanel(int index) const;

private:
    class ResizeWatcher;
    void FitWholePanels();

    QPointer<QStatusBar> bar;
    QPointer<QObject> watcher;
    bool wholePanels = false;
    std::vector<QPointer<QLabel>> panels;
};

}  // namespace Gui
