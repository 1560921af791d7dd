#pragma once
// The two frames every EPSG detail form shows: the identification (code,
// integrity status, deprecated flag, name) at the top and the record metadata
// (remarks, sources, revision date, change id) in a collapsible section below
// the kind's own fields.

#include <QPointer>
#include <QWidget>

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace Domain::EPSG {
class EPSG_DB;
class Entity;
struct EntityMetaData;
}

namespace Gui {

class LimitedPlainTextEdit;
class YesNoSingleColumnComboMediator;

constexpr int EntityNameLimit = 80;
constexpr int EntityLongNameLimit = 254;
constexpr int MetaTextLimit = 254;
constexpr int DataSourceLimit = 40;
constexpr int ChangeIdLimit = 50;

class TEntityIDFrame : public QWidget {
public:
    // Fills the panel. The store is where "Report" looks the record up again.
    TEntityIDFrame(QWidget* panel, bool editable, Domain::EPSG::Entity* entity,
                   Domain::EPSG::EPSG_DB* store = nullptr);
    ~TEntityIDFrame() override;

    // Nothing for a null entity.
    void ShowEntity(Domain::EPSG::Entity* entity, bool editable);
    void HideDeprecated();
    void HideName();
    // The long-name memo in the name's place.
    void UseLongName();
    void Indent(int pixels);
    // The name and the deprecated choice into the entity; the long name is not stored.
    void StoreEntity();
    bool IsChanged() const;
    // Opens the integrity details of the entity beside the frame.
    void ReportIntegrityErrorsClick();

    QLabel* GetCodeLabel() const { return epsgCode; }
    QLabel* GetIntegrityStatus() const { return integrityStatus; }
    QPushButton* GetReportButton() const { return reportIntegrityErrors; }
    QLabel* GetDeprecatedLabel() const { return deprecatedLabel; }
    QComboBox* GetDeprecated() const { return deprecated; }
    QLineEdit* GetName() const { return name; }
    LimitedPlainTextEdit* GetLongName() const { return longName; }
    // The details form the last "Report" opened, while it is open.
    QWidget* GetDetailsForm() const { return detailsForm; }
    // The status image shown: 0 errors, 1 matches the reference, -1 none.
    int GetStatusImage() const { return statusImage; }

private:
    void DeprecatedChange();

    Domain::EPSG::Entity* entity = nullptr;
    Domain::EPSG::EPSG_DB* store = nullptr;
    bool editable = false;
    int lockedIndex = -2;  // the deprecated index a read-only frame keeps; -2 when editable
    int statusImage = -1;
    std::unique_ptr<YesNoSingleColumnComboMediator> yesNo;
    QLabel* codeCaption = nullptr;
    QLabel* epsgCode = nullptr;
    QLabel* integrityStatus = nullptr;
    QPushButton* reportIntegrityErrors = nullptr;
    QLabel* deprecatedLabel = nullptr;
    QComboBox* deprecated = nullptr;
    QLabel* nameLabel = nullptr;
    QLineEdit* name = nullptr;
    LimitedPlainTextEdit* longName = nullptr;
    QWidget* codeIndent = nullptr;
    QWidget* nameIndent = nullptr;
    QPointer<QWidget> detailsForm;
};

class TEntityMetaFrame : public QWidget {
public:
    // The entity may be null (a record still to be made).
    TEntityMetaFrame(QWidget* panel, bool editable, Domain::EPSG::Entity* entity);
    ~TEntityMetaFrame() override;

    // The defaults ("USER", today, empty texts) without an entity; writable
    // without an entity or when editable.
    void ShowEntity(Domain::EPSG::Entity* entity, bool editable);
    void Clear();
    void Indent(int pixels);
    void StoreMetaData(Domain::EPSG::EntityMetaData& metadata) const;
    void StoreEntity();
    bool IsChanged() const;
    void HideChangeId();
    // Opens or closes the "Record Metadata" section.
    void SetExpanded(bool expanded);

    QToolButton* GetDropDown() const { return dropDown; }
    QWidget* GetMetaPanel() const { return metaPanel; }
    LimitedPlainTextEdit* GetRemarks() const { return remarks; }
    LimitedPlainTextEdit* GetInformationSource() const { return informationSource; }
    QLineEdit* GetDataSource() const { return dataSource; }
    QDateEdit* GetRevisionDate() const { return revisionDate; }
    QLineEdit* GetChangeId() const { return changeId; }

private:
    Domain::EPSG::Entity* entity = nullptr;
    bool editable = false;
    QWidget* dropDownIndent = nullptr;
    QToolButton* dropDown = nullptr;
    QWidget* metaPanel = nullptr;
    LimitedPlainTextEdit* remarks = nullptr;
    LimitedPlainTextEdit* informationSource = nullptr;
    QLineEdit* dataSource = nullptr;
    QDateEdit* revisionDate = nullptr;
    QLabel* changeIdLabel = nullptr;
    QLineEdit* changeId = nullptr;
};

}  // namespace Gui
