#pragma once
// A tool-tip window of several lines, shown up and left of a screen point.

#include <QPointer>
#include <QRect>

#include <string>
#include <vector>

class QLabel;
class QPoint;
class QWidget;

namespace Gui {

class HintWindowMediator {
public:
    // The window is a child of the owner, which frees it.
    explicit HintWindowMediator(QWidget* owner);
    ~HintWindowMediator();
    HintWindowMediator(const HintWindowMediator&) = delete;
    HintWindowMediator& operator=(const HintWindowMediator&) = delete;

    // The point in screen coordinates.
    void ShowText(const QPoint& point, const std::string& text);
    void ShowLines(const QPoint& point, const std::vector<std::string>& lines);
    void Hide();

    // The window, null once its owner is gone.
    QLabel* GetWindow() const { return window.data(); }

private:
    QPointer<QLabel> window;
};

}  // namespace Gui
