#pragma once
// The P6 import dialog run by a test: the form, once it shows, is handed to the
// test's action; a form the action leaves open is cancelled.

#include "gui/main/online/ImportP6Options.h"
#include "gui/main/online/qt/ImportP6Form.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>

namespace ImportP6Test {

// The watch, started, hands the form to act once it shows and sets formShown; a
// form act leaves open is cancelled.
inline void WhenFormShows(QTimer& watch, const std::function<void(Gui::TImportP6Form&)>& act, bool& formShown)
{
    formShown = false;
    QObject::connect(&watch, &QTimer::timeout, [&watch, act, &formShown] {
        auto* form = dynamic_cast<Gui::TImportP6Form*>(QApplication::activeModalWidget());
        if (form == nullptr)
            return;
        watch.stop();
        formShown = true;
        act(*form);
        if (form->isVisible())
            form->CancelBtn->click();
    });
    watch.start(10);
}

// The dialog's answer; formShown tells whether the form was shown.
inline bool RunForm(Gui::ImportP6Options& options, const std::string& path,
                    const std::function<void(Gui::TImportP6Form&)>& act, bool& formShown)
{
    QTimer watch;
    WhenFormShows(watch, act, formShown);
    return Gui::RunImportP6Dialog(options, path);
}

}  // namespace ImportP6Test
