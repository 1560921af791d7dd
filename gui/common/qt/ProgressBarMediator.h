#pragma once
// A progress bar that shows 100 for 2.5 seconds after completion, then 0.

#include <QPointer>

#include <memory>

class QProgressBar;
class QTimer;

namespace Gui {

class ProgressBarMediator {
public:
    static constexpr int ResetDelayMilliseconds = 2500;

    // Position 0, maximum 100.
    explicit ProgressBarMediator(QProgressBar* bar);
    ~ProgressBarMediator();
    ProgressBarMediator(const ProgressBarMediator&) = delete;
    ProgressBarMediator& operator=(const ProgressBarMediator&) = delete;

    // Percent. A pending reset after Complete is cancelled: the new value stays.
    void SetValue(int percent);
    void Reset() { SetValue(0); }
    // 100 at once, 0 after the delay.
    void Complete();
    int GetValue() const { return value; }

private:
    QPointer<QProgressBar> bar;
    std::unique_ptr<QTimer> resetTimer;
    int value = 0;
};

}  // namespace Gui
