/*
 * Stands in for what a plot image frame talks to: its host, the surfaces it paints on, its
 * observer and its mouse handler factory. Tests set the host's public fields, let the frame act,
 * then read back the log and the recorded values. The host owns the log, while surfaces and
 * observers write through a reference, so the vector must outlive them. Sharing that one vector is
 * what makes the order of painting, host calls and notifications comparable.
 */
#pragma once
// A plot frame host without widgets: buttons as a map of down states, the image as a
// position and size, a clock set by the test, and one log of what the frame asked of
// it in order ("SetImageSize", "ClearImage", "SurfaceDeleted", "Timer(1)", ...).
// Surfaces are recording canvases that copy their calls into the log when deleted.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/plot/PlotImageFrame.h"
#include "gui/plot/RecordingPlotterCanvas.h"

namespace Gui::Testing {

class LoggingCanvas : public RecordingPlotterCanvas {
public:
    explicit LoggingCanvas(std::vector<std::string>& log) : m_Log(log) { m_Log.push_back("SurfaceCreated"); }
    // The canvas calls are appended here in one block, so they stand where the surface died, not
    // where each was made: a ClearImage made while the surface lived appears before them. GetCalls
    // still works because the base part is destroyed after this body.
    ~LoggingCanvas() override
    {
        m_Log.insert(m_Log.end(), GetCalls().begin(), GetCalls().end());
        m_Log.push_back("SurfaceDeleted");
    }

private:
    std::vector<std::string>& m_Log;
};

class FakePlotImageFrameHost : public PlotImageFrameHost {
public:
    FakePlotImageFrameHost()
    {
        // These two buttons start down; a button missing from the map counts as up.
        down[PlotFrameButton::TrueScale] = true;
        down[PlotFrameButton::ZoomWindow] = true;
    }

    int GetBoxWidth() const override { return boxWidth; }
    int GetBoxHeight() const override { return boxHeight; }
    int GetImageLeft() const override { return left; }
    int GetImageTop() const override { return top; }
    void SetImagePosition(int l, int t) override
    {
        left = l;
        top = t;
    }
    void SetImageSize(int, int) override { log.push_back("SetImageSize"); }
    std::unique_ptr<PlotterCanvas> CreateImageSurface() override { return std::make_unique<LoggingCanvas>(log); }
    int GetScreenCursor() const override { return cursor; }
    void SetScreenCursor(int c) override
    {
        cursor = c;
        // Keeps the history, so a cursor that was set and then put back can still be seen.
        cursors.push_back(c);
    }

    bool IsButtonDown(PlotFrameButton button) const override
    {
        // find instead of operator[], which would insert an entry and cannot be used in a const
        // method.
        auto it = down.find(button);
        return it != down.end() && it->second;
    }
    void SetButtonDown(PlotFrameButton button, bool d) override { down[button] = d; }
    void SetButtonVisible(PlotFrameButton button, bool v) override { visible[button] = v; }
    void SetPanelVisible(PlotFramePanel panel, bool v) override { panelVisible[panel] = v; }
    // Adds up over calls, starting from 0: narrowing by 5 and then by 3 leaves 8.
    void NarrowPanel(PlotFramePanel panel, int pixels) override { narrowedBy[panel] += pixels; }
    void SetButtonGroup(PlotFrameButton button, int group) override { groups[button] = group; }

    void ClearImage(PlotColour) override { log.push_back("ClearImage"); }
    void SetScaleRanges(double westE, double eastE, double northN, double southN) override
    {
        scaleRanges = {westE, eastE, northN, southN};
    }
    void SetScaleUnit(const std::string& unit) override { scaleUnit = unit; }
    void GetCursorPosition(int& x, int& y) const override
    {
        x = cursorX;
        y = cursorY;
    }
    void SetResizeTimerEnabled(bool enabled) override
    {
        timerEnabled = enabled;
        // Logged on every call, even when the state stays the same.
        log.push_back(enabled ? "Timer(1)" : "Timer(0)");
    }
    double NowSeconds() const override { return now; }
    // The last ranges of the scale panels: west, east, north, south.
    std::vector<double> scaleRanges;
    std::string scaleUnit;

    // Matches whole entries: "Timer" does not count "Timer(1)". Each comparison adds 0 or 1.
    int Count(const std::string& entry) const
    {
        int n = 0;
        for (const auto& e : log)
            n += e == entry;
        return n;
    }

    int boxWidth = 400;
    int boxHeight = 300;
    int left = 0;
    int top = 0;
    int cursor = 0;
    std::vector<int> cursors;
    int cursorX = 0;
    int cursorY = 0;
    // Moves only when the test changes it, so time-outs need no waiting.
    double now = 0.0;
    bool timerEnabled = false;
    std::map<PlotFrameButton, bool> down;
    std::map<PlotFrameButton, bool> visible;
    std::map<PlotFramePanel, bool> panelVisible;
    std::map<PlotFramePanel, int> narrowedBy;
    std::map<PlotFrameButton, int> groups;
    std::vector<std::string> log;
};

// Logs every notification with its arguments into the host's log, so the order of
// notifications and host calls can be read together.
class LoggingObserver : public PlotImageFrameObserver {
public:
    explicit LoggingObserver(std::vector<std::string>& log) : m_Log(log) {}
    void OnMouseDown() override { m_Log.push_back("OnMouseDown"); }
    // World coordinates are left out of the log; only the pixel position is kept.
    void OnMouseMove(int x, int y, double, double) override { Add("OnMouseMove", x, y); }
    void OnMouseMoveDone(int x, int y, double, double, bool buttonDown) override
    {
        Add("OnMouseMoveDone", x, y, buttonDown);
    }
    void OnMeasure(double startE, double currentE, double startN, double currentN) override
    {
        // The entry carries no numbers; the nth one belongs to measures[n - 1].
        m_Log.push_back("OnMeasure");
        measures.push_back({startE, currentE, startN, currentN});
    }
    void OnMouseLeave() override { m_Log.push_back("OnMouseLeave"); }
    void OnDragEnd() override { m_Log.push_back("OnDragEnd"); }
    void OnClick(int button, int x, int y, double e, double n) override
    {
        Add("OnClick", button, x, y);
        clickE = e;
        clickN = n;
    }
    void OnBeforeRedraw() override { m_Log.push_back("OnBeforeRedraw"); }
    void OnAfterRedraw() override { m_Log.push_back("OnAfterRedraw"); }
    void OnOrientationChanged(double rotation) override { m_Log.push_back("OnOrientationChanged(" + std::to_string(static_cast<int>(rotation)) + ")"); }
    void OnExtraButtonClick(int number, bool down) override { Add("OnExtraButtonClick", number, down); }
    void OnNavigationToolChosen() override { m_Log.push_back("OnNavigationToolChosen"); }

    struct Measure {
        double startE, currentE, startN, currentN;
    };
    std::vector<Measure> measures;
    double clickE = 0.0;
    double clickN = 0.0;

private:
    // The fold over the comma operator runs left to right, and first suppresses the comma before
    // the first argument only. Add("OnClick", 1, 5, 7) gives "OnClick(1,5,7)"; a bool comes out as
    // 0 or 1, and a fraction would be lost in the cast to int.
    template <typename... Args>
    void Add(const std::string& name, Args... args)
    {
        std::string text = name + "(";
        bool first = true;
        ((text += (first ? "" : ",") + std::to_string(static_cast<int>(args)), first = false), ...);
        m_Log.push_back(text + ")");
    }
    std::vector<std::string>& m_Log;
};

// As the plot window's factory without an editor: right button measures, left pans or
// zooms as the Pan button says, middle makes none.
class ViewHandlerFactory : public PlotImageMouseHandlerFactory {
public:
    std::unique_ptr<PlotImageMouseHandler> CreateHandler(int button, const PlotImageButtonStates& states) override
    {
        // The right button ignores states, so it measures whether Pan is down or not.
        if (button == MouseButtonRight)
            return std::make_unique<MeasureMouseHandler>();
        if (button == MouseButtonLeft) {
            if (states.pan)
                return std::make_unique<PanMouseHandler>();
            return std::make_unique<ZoomMouseHandler>();
        }
        return nullptr;
    }
};

}  // namespace Gui::Testing
