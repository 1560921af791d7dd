#pragma once
// The integrity messages of one EPSG record, with a button that puts the
// reference dataset's record back in its place. A modeless window that deletes
// itself when closed; it shows the messages it was opened with.

#include <QWidget>

#include <memory>

class QPlainTextEdit;
class QPushButton;

namespace Domain::EPSG {
class EPSG_DB;
class Entity;
}

namespace Gui {

class IntegrityDetails;

class TIntegrityCheckDetailsForm : public QWidget {
public:
    // The record is read now and looked up again in the store on Reload.
    TIntegrityCheckDetailsForm(QWidget* owner, Domain::EPSG::EPSG_DB* store, const Domain::EPSG::Entity* record);
    ~TIntegrityCheckDetailsForm() override;

    QPlainTextEdit* GetDetailsMemo() const { return detailsMemo; }
    QPushButton* GetReloadButton() const { return reloadButton; }
    QPushButton* GetCloseButton() const { return closeButton; }

    void ReloadButtonClick();

private:
    std::unique_ptr<IntegrityDetails> details;
    QPlainTextEdit* detailsMemo = nullptr;
    QPushButton* reloadButton = nullptr;
    QPushButton* closeButton = nullptr;
};

}  // namespace Gui
