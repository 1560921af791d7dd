#pragma once
// The base window of every form that shows one EPSG record of one store (the
// detail forms), and of the search dialog and the CRS inspector, which follow
// the store's notices without a record of their own. It registers with the
// store, keeps the shown record and its code, decides whether the form may
// edit, asks before edits are lost, saves through the subclass inside one store
// transaction, browses to the neighbouring codes, makes new and copied records
// of the four kinds a form can create, and closes the form when its record is
// removed or its store closes.
//
// A form releases itself with deleteLater: after a release it hears no more
// notices and is never shown again. It is owned by the form it was opened from
// (a Qt parent with Qt::Window), so it closes with that form.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "domain/epsg/store/EPSG_DB_Observer.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace Domain::EPSG {
class CoordOp;
class CoordOp_EPSG_DAO;
class CoordRefSys;
class CoordRefSys_EPSG_DAO;
class Datum;
class Datum_EPSG_DAO;
class EPSG_DAO;
class EPSG_DB;
class Ellipsoid;
class Ellipsoid_EPSG_DAO;
class Entity;
class UOM;
}

namespace Gui {

class TEntityIDFrame;
class TEntityMetaFrame;

// The lock of a list control, kept in its "Tag" property: FreeListTag lets the
// user choose; -1 or more is the item index a read-only form keeps.
constexpr int FreeListTag = -2;
constexpr const char* ListTagProperty = "Tag";
void SetListTag(QComboBox* combo, int tag);
int GetListTag(const QComboBox* combo);

class DBForm : public QWidget, public Domain::EPSG::EPSG_DB_Observer {
public:
    static constexpr const char* UnableToSaveText = "UNABLE TO SAVE DATA";
    static constexpr const char* InvalidFieldsQuestion = "One or more fields are blank or invalid.\n\nContinue with save?";
    static constexpr const char* DeleteQuestion = "This record will be permanently deleted\n\n CONFIRM DELETE?";
    static constexpr const char* UnableToDeleteText = "UNABLE TO DELETE DATA";

    // Registers with the store (which may be null: the form then shows nothing).
    DBForm(QWidget* owner, Domain::EPSG::EPSG_DB* store);
    ~DBForm() override;

    // The store's notices (Domain::EPSG::EPSG_DB_Observer).
    void EntitiesChanged(Domain::EPSG::EntityType type) override;
    void AllEntitiesChanged() override;
    // Forgets the store and releases the form.
    void StoreClosing() override;

    // Hooks and the subclass's part.
    virtual void DetailsHidden() {}
    virtual void FillList(Domain::EPSG::EntityType) {}
    virtual void FillAllLists() {}
    // Looks the record up and calls SetEntity.
    virtual void LoadEntity(std::int32_t code) = 0;
    virtual void ShowEntity() = 0;
    virtual bool IsUnchanged() { return true; }
    // False after focusing the first list that needs a choice and has none.
    virtual bool Validate() { return true; }
    // Reads every number field through ReadNumberField; false (the field marked
    // and the box shown) stores nothing.
    virtual bool CheckNumbers() { return true; }
    // Runs inside the save's store transaction; false rolls it back.
    virtual bool StoreEntity() { return true; }
    virtual void OnEntitiesChanged(Domain::EPSG::EntityType) {}
    virtual void OnAllEntitiesChanged() {}

    // Top 0 centres the form on the screen; left is then ignored.
    void SetPosition(int top, int left);
    void SetEmbedPanel(QWidget* panel) { embedPanel = panel; }
    QWidget* GetEmbedPanel() const { return embedPanel; }
    void AddDetailControl(QWidget* control);
    void HideDetailControls();
    bool DetailsEnabled() const { return detailsEnabled; }

    // Not forced read-only, and the store is editable; the code plays no part.
    bool IsEditable() const;
    void SetReadOnly(bool readOnly);
    // A null record releases the form.
    void SetEntity(Domain::EPSG::Entity* entity);
    // Looks the record up again; null when it no longer exists.
    Domain::EPSG::Entity* GetEntity();
    bool HasEntity() const { return entity != nullptr; }
    std::int32_t GetCode() const { return code; }
    Domain::EPSG::EPSG_DB* GetStore() const { return store; }
    bool IsReleased() const { return released; }
    // Hides the form and deletes it later; it hears no more notices.
    void Release();

    // Previous off on the lowest code, else Next off on the highest; a single
    // record leaves Next on.
    void EnableBrowseButtons(Domain::EPSG::EPSG_DAO* dao, std::int32_t shownCode, QAbstractButton* previousButton,
                             QAbstractButton* nextButton);
    // The code before the shown one for the Previous button, else after it; 0 when none.
    std::int32_t BrowseCode(Domain::EPSG::EPSG_DAO* dao, std::int32_t shownCode, QObject* sender,
                            QAbstractButton* previousButton);
    // The Previous and Next handler: the form of the neighbouring code takes
    // this form's place; without one both forms close.
    void BrowseFrom(QObject* sender, QAbstractButton* previousButton);

    // Validate (asking to go on), CheckNumbers, then StoreEntity in one store
    // transaction; a failure or a store error rolls back and says UNABLE TO SAVE DATA.
    bool SaveEntity();
    // Asks before unsaved edits are left: Yes saves, No drops them, Cancel stays.
    bool CanClose();
    // A locked combo goes back to the index its Tag holds, without change signals.
    void RestoreListSelection(QObject* sender);

    // New and copied records, stored in one transaction, then opened in their form.
    void NewCRS(Domain::EPSG::CoordRefSys* source);
    void NewCoordOpCopy(Domain::EPSG::CoordOp* source);
    // opType: 0 conversion, 1 transformation, 2 concatenated operation.
    void NewCoordOp(std::int32_t opType);
    void NewDatum(Domain::EPSG::Datum* source);
    void NewEllipsoid(Domain::EPSG::Ellipsoid* source);
    // A stored copy under the next user code, data source "USER", today's date,
    // integrity not checked; a CRS, operation or datum copy gets a usage with
    // the source's extent and scope. Null when nothing could be stored.
    Domain::EPSG::CoordRefSys* CopyCRS(Domain::EPSG::CoordRefSys_EPSG_DAO* dao, Domain::EPSG::CoordRefSys* source);
    Domain::EPSG::CoordOp* CopyCoordOp(Domain::EPSG::CoordOp_EPSG_DAO* dao, Domain::EPSG::CoordOp* source);
    Domain::EPSG::Datum* CopyDatum(Domain::EPSG::Datum_EPSG_DAO* dao, Domain::EPSG::Datum* source);
    Domain::EPSG::Ellipsoid* CopyEllipsoid(Domain::EPSG::Ellipsoid_EPSG_DAO* dao, Domain::EPSG::Ellipsoid* source);

    // Asks DeleteQuestion, then deletes the shown record through the CRS
    // manager (its dependents checked, one transaction) and releases the form.
    // A refusal keeps the form and shows the manager's reason, below
    // failureText when one is given. True once deleted.
    bool DeleteShownEntity(const std::string& failureText);

    // Runs a change of the store in one transaction; false (rolled back) when
    // the change fails or the store throws. Shows nothing.
    bool RunStoreChange(const std::function<bool()>& change);

    // The number rule: an empty field gives 0, a number (in the unit when one
    // is given) its value; any other text marks the field, shows the number
    // box and answers false.
    bool ReadNumberField(QLineEdit* field, const std::string& label, double& value,
                         const Domain::EPSG::UOM* unit = nullptr);

    TEntityIDFrame* GetIDFrame() const { return idFrame; }
    TEntityMetaFrame* GetMetaFrame() const { return metaFrame; }

protected:
    void showEvent(QShowEvent* event) override;
    // The close query: CanClose, then the form is released.
    void closeEvent(QCloseEvent* event) override;
    // Forgets the store without releasing the form (a modal dialog ends instead).
    void ForgetStore();
    void SetFrames(TEntityIDFrame* identification, TEntityMetaFrame* metadata);
    // Both frames show the record, editable when the form is.
    void ShowFrames(Domain::EPSG::Entity* record);
    bool FramesChanged() const;
    // Name, deprecated flag and metadata from both frames into the record.
    void StoreFrames();

    TEntityIDFrame* idFrame = nullptr;
    TEntityMetaFrame* metaFrame = nullptr;

private:
    template <typename Record, typename DAO>
    Record* CopyRecord(DAO* dao, Record* source, const char* usageTable);
    void OpenNew(Domain::EPSG::EntityType type, const std::function<Domain::EPSG::Entity*()>& make);
    bool AddCopyUsage(Domain::EPSG::Entity& copy, const Domain::EPSG::Entity& source, const char* usageTable);

    QWidget* embedPanel = nullptr;  // not owned
    Domain::EPSG::EPSG_DB* store = nullptr;  // not owned; null once it closed
    std::vector<QWidget*> detailControls;  // not owned
    bool detailsEnabled = true;
    Domain::EPSG::Entity* entity = nullptr;  // the store's
    std::int32_t code = 0;
    bool forcedReadOnly = false;
    bool released = false;
    bool centred = false;
    bool minimumSizeSet = false;
    // Records this form made that no data-access object took over.
    std::vector<std::unique_ptr<Domain::EPSG::Entity>> keptRecords;
};

}  // namespace Gui
