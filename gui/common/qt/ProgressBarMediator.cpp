/*
 * Shows a percentage in a progress bar. Complete leaves the bar full for ResetDelayMilliseconds,
 * after which a single-shot timer sets it back to 0.
 */
#include "gui/common/qt/ProgressBarMediator.h"

#include <QProgressBar>
#include <QTimer>

namespace Gui {

ProgressBarMediator::ProgressBarMediator(QProgressBar* bar) : bar(bar), resetTimer(std::make_unique<QTimer>())
{
    if (bar != nullptr) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    resetTimer->setSingleShot(true);
    resetTimer->setInterval(ResetDelayMilliseconds);
    QObject::connect(resetTimer.get(), &QTimer::timeout, resetTimer.get(), [this] {
        value = 0;
        if (this->bar)
            this->bar->setValue(0);
    });
}

ProgressBarMediator::~ProgressBarMediator() = default;

void ProgressBarMediator::SetValue(int percent)
{
    // A reset still pending from an earlier Complete would otherwise set the new value to 0.
    resetTimer->stop();
    value = percent;
    if (bar && bar->value() != percent)
        bar->setValue(percent);
}

void ProgressBarMediator::Complete()
{
    value = 100;
    if (bar) {
        bar->setValue(100);
        // Drawn at once, so the full bar shows even if the caller keeps the event loop waiting.
        bar->repaint();
    }
    resetTimer->start();
}

}  // namespace Gui
