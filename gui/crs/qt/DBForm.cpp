/*
 * Keeps a window in step with one record of a store and writes edits, new records and copies back.
 * A store notice makes the form look its record up again by code through LoadEntity, which ends in
 * SetEntity, and then refresh its lists and fields. Saving, creating and copying run through
 * RunStoreChange, so a failed step undoes the whole change. Closing, browsing, deleting, a lost
 * record and a closing store end in Release, which clears the store and record pointers at once
 * and leaves the deletion to the event loop. After a call of LoadEntity the form may therefore be
 * released already.
 */
#include "gui/crs/qt/DBForm.h"

#include "gui/common/qt/FormUtils.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QVariant>

#include <exception>
#include <type_traits>

#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Datum.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/entities/Extents.h"
#include "domain/epsg/store/CoordOpParmVal_EPSG_DAO.h"
#include "domain/epsg/store/CoordOp_EPSG_DAO.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/Datum_EPSG_DAO.h"
#include "domain/epsg/store/EPSGTables.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/NumberFields.h"
#include "gui/crs/NumberCheck.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/EntityFrames.h"

namespace Gui {

using namespace Domain::EPSG;

void SetListTag(QComboBox* combo, int tag)
{
    if (combo)
        combo->setProperty(ListTagProperty, tag);
}

int GetListTag(const QComboBox* combo)
{
    if (!combo)
        return FreeListTag;
    const QVariant tag = combo->property(ListTagProperty);
    // A combo that was never tagged has no such property and counts as free. Converting the
    // invalid value would give 0 and lock the combo to its first item.
    return tag.isValid() ? tag.toInt() : FreeListTag;
}

DBForm::DBForm(QWidget* owner, EPSG_DB* store) : QWidget(owner, Qt::Window), store(store)
{
    if (store)
        store->AddObserver(this);
}

DBForm::~DBForm()
{
    // After Release or StoreClosing the pointer is null, so the form is not removed as an observer
    // twice, nor from a store that is gone.
    if (store)
        store->RemoveObserver(this);
}

// ---------------------------------------------------------------------------
// Notices

void DBForm::EntitiesChanged(EntityType type)
{
    if (released || !store)
        return;
    // The record pointer belongs to the store, so it is looked up again by code before a hook or a
    // list can use it.
    LoadEntity(code);
    if (released)
        return;  // the record is gone and the form released itself
    OnEntitiesChanged(type);
    FillList(type);
    // The fields are redrawn only when the change is of the shown record's own kind. A datum form
    // told of an ellipsoid change gets the hook and FillList, and its fields stay as they are.
    if (entity && entity->GetEntityType() == type) {
        ShowEntity();
        if (idFrame)
            idFrame->ShowEntity(entity, IsEditable());
    }
}

void DBForm::AllEntitiesChanged()
{
    if (released || !store)
        return;
    LoadEntity(code);
    if (released)
        return;
    OnAllEntitiesChanged();
    FillAllLists();
    ShowEntity();
}

void DBForm::StoreClosing()
{
    // Forgetting comes first: Release then finds no store and makes no call into one that is being
    // destroyed.
    ForgetStore();
    Release();
}

void DBForm::ForgetStore()
{
    // The store is being destroyed: it hears nothing more from this form.
    store = nullptr;
    entity = nullptr;
}

void DBForm::Release()
{
    if (released)
        return;
    // Set before the other steps, so a second call arriving while they run returns at once.
    released = true;
    if (store) {
        store->RemoveObserver(this);
        store = nullptr;
    }
    entity = nullptr;
    hide();
    // Release is called from the form's own event handlers and store notices, which are still
    // running on this object; deleting it here would pull it from under them.
    deleteLater();
}

// ---------------------------------------------------------------------------
// Placement and frames

void DBForm::SetPosition(int top, int left)
{
    centred = top == 0;
    if (!centred)
        move(left, top);
}

void DBForm::showEvent(QShowEvent* event)
{
    if (!minimumSizeSet) {
        // A form cannot be made smaller than it was laid out.
        minimumSizeSet = true;
        // The hints are read at the first show rather than in the constructor, because the
        // subclass has laid out its controls by then.
        setMinimumSize(sizeHint().expandedTo(minimumSizeHint()));
    }
    if (centred) {
        // Cleared after one use, so hiding and showing the form again leaves it where the user
        // moved it.
        centred = false;
        if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    // Placed against its owner, a large form (the CRS inspector) reached past the
    // screen's edge with its close box.
    KeepFormOnScreen(this);
    QWidget::showEvent(event);
}

void DBForm::closeEvent(QCloseEvent* event)
{
    // CanClose is false after Cancel and also after a Yes whose save failed; ignoring the event
    // then keeps the window and its edits. A form already released is not asked.
    if (!released && !CanClose()) {
        event->ignore();
        return;
    }
    event->accept();
    Release();
}

void DBForm::AddDetailControl(QWidget* control)
{
    if (control)
        detailControls.push_back(control);
}

void DBForm::HideDetailControls()
{
    detailsEnabled = false;
    for (QWidget* control : detailControls)
        control->hide();
    DetailsHidden();
}

void DBForm::SetFrames(TEntityIDFrame* identification, TEntityMetaFrame* metadata)
{
    idFrame = identification;
    metaFrame = metadata;
}

void DBForm::ShowFrames(Entity* record)
{
    if (idFrame)
        idFrame->ShowEntity(record, IsEditable());
    if (metaFrame)
        metaFrame->ShowEntity(record, IsEditable());
}

bool DBForm::FramesChanged() const
{
    return (idFrame && idFrame->IsChanged()) || (metaFrame && metaFrame->IsChanged());
}

void DBForm::StoreFrames()
{
    if (idFrame)
        idFrame->StoreEntity();
    if (metaFrame)
        metaFrame->StoreEntity();
}

// ---------------------------------------------------------------------------
// The record

bool DBForm::IsEditable() const
{
    return !forcedReadOnly && store && store->IsEditable();
}

void DBForm::SetReadOnly(bool readOnly)
{
    forcedReadOnly = readOnly;
    if (!released)
        ShowEntity();
}

void DBForm::SetEntity(Entity* record)
{
    entity = record;
    // The code is replaced only by a found record, so GetCode still answers with the last one
    // after the record is gone.
    if (record)
        code = record->GetCode();
    else
        Release();
}

Entity* DBForm::GetEntity()
{
    if (released || !store)
        return nullptr;
    // When the record no longer exists, this lookup releases the form and clears the pointer, so
    // the return below gives null.
    LoadEntity(code);
    return entity;
}

// ---------------------------------------------------------------------------
// Browsing

void DBForm::EnableBrowseButtons(EPSG_DAO* dao, std::int32_t shownCode, QAbstractButton* previousButton,
                                 QAbstractButton* nextButton)
{
    if (!dao)
        return;
    try {
        // Buttons are only switched off here, never back on. With codes 10, 20 and 30, showing 10
        // disables Previous, 30 disables Next and 20 leaves both alone.
        if (dao->IsFirstCode(shownCode)) {
            if (previousButton)
                previousButton->setEnabled(false);
        } else if (dao->IsLastCode(shownCode)) {
            if (nextButton)
                nextButton->setEnabled(false);
        }
    } catch (const std::exception&) {
        // A store that cannot answer leaves both buttons as they are.
    }
}

std::int32_t DBForm::BrowseCode(EPSG_DAO* dao, std::int32_t shownCode, QObject* sender,
                                QAbstractButton* previousButton)
{
    if (!dao)
        return 0;
    try {
        // Any sender other than the Previous button counts as Next.
        return sender == previousButton ? dao->GetPreviousCode(shownCode) : dao->GetNextCode(shownCode);
    } catch (const std::exception&) {
        return 0;
    }
}

void DBForm::BrowseFrom(QObject* sender, QAbstractButton* previousButton)
{
    if (!entity || !store)
        return;
    const EntityType type = entity->GetEntityType();
    const bool editableKind = type == EntityType::CoordRefSys || type == EntityType::CoordOp ||
                              type == EntityType::Datum || type == EntityType::Ellipsoid;
    // Only these four kinds are asked about unsaved edits, and the question comes before the
    // neighbour is looked up, so Cancel leaves everything as it was.
    if (editableKind && !CanClose())
        return;
    EPSG_DB* shownStore = store;
    const std::int32_t next = BrowseCode(store->GetDAO(type), code, sender, previousButton);
    // The new form takes over this position and gets no owner: as a child of this form it would be
    // deleted together with it.
    const QPoint place = pos();
    // Code 0 finds no record: the new form releases itself and this one closes too.
    DBForm* form = DBFormFactory::CreateForm(type, nullptr, next, place.y(), place.x(), shownStore);
    if (form && form->HasEntity() && !form->IsReleased()) {
        form->show();
        form->raise();
    }
    Release();
}

// ---------------------------------------------------------------------------
// Saving and leaving

bool DBForm::DeleteShownEntity(const std::string& failureText)
{
    if (!entity || !store || !IsEditable())
        return false;
    const EntityType type = entity->GetEntityType();
    CRSManager manager;
    // What goes with the record unasked (a CRS's operations) is named in the
    // question, where nothing stops the deletion.
    std::string question = DeleteQuestion;
    UsageSummaryList dependents;
    // The operations are listed only when no dependents were found. Otherwise the plain question
    // is asked and DeleteEntity gives the verdict.
    if (!manager.FindDependents(*store, type, code, dependents)) {
        const UsageSummaryList along = manager.OperationsDeletedWith(*store, type, code);
        if (!along.empty()) {
            question += "\n\nDeleted with it:\n\n";
            for (const UsageSummary& operation : along)
                question += CRSManager::FormatDependent(operation) + "\n";
        }
    }
    if (ShowWarning(question, ButtonsYesNo) != ResultYes)
        return false;
    if (!manager.DeleteEntity(*store, type, code)) {
        const std::string reason = manager.GetLastError();
        // With only one of the two texts present, that one is shown alone; with both, the failure
        // text comes first and the reason follows after a blank line.
        ShowError(failureText.empty() ? reason : reason.empty() ? failureText : failureText + "\n\n" + reason);
        return false;
    }
    // The removal's notice has closed the other forms showing the record, and this one.
    Release();
    return true;
}

bool DBForm::RunStoreChange(const std::function<bool()>& change)
{
    if (!store)
        return false;
    try {
        StoreTransactionGuard transaction(*store);
        // A change reports failure by returning false or by throwing a std::exception; both end as
        // false here, so callers need no handler of their own.
        if (!change()) {
            transaction.Rollback();
            return false;
        }
        transaction.Commit();
        return true;
    } catch (const std::exception&) {
        // The guard rolled back; the store sent every view an all-changed notice.
        return false;
    }
}

bool DBForm::SaveEntity()
{
    if (!store || released)
        return false;
    // The question appears only when Validate fails, and a Yes carries on with the save despite
    // the blank fields.
    if (!Validate() && ShowWarning(InvalidFieldsQuestion, ButtonsYesNo) != ResultYes)
        return false;
    // Unlike blank fields, an unreadable number cannot be waved through. The field reader has
    // already shown its message, so none is added here.
    if (!CheckNumbers())
        return false;
    if (RunStoreChange([this] { return StoreEntity(); }))
        return true;
    ShowError(UnableToSaveText);
    return false;
}

bool DBForm::CanClose()
{
    // The order matters: IsUnchanged is asked last, when a store and a record are known to exist
    // for the subclass to compare with.
    if (!store || store->IsReadOnly() || !entity || IsUnchanged())
        return true;
    const std::string question = entity->GetEntityTypeName() + " " + entity->GetCodeText() + " \"" +
                                 entity->GetName() + "\" has been edited and not saved.\n\n Save now?";
    switch (ShowWarning(question, ButtonsYesNoCancel)) {
    case ResultYes:
        // A failed save answers false, so the form stays open and the edits are not lost.
        return SaveEntity();
    case ResultNo:
        return true;
    default:
        return false;
    }
}

void DBForm::RestoreListSelection(QObject* sender)
{
    auto* combo = qobject_cast<QComboBox*>(sender);
    if (!combo)
        return;
    const int tag = GetListTag(combo);
    // Tag -2 leaves the user's choice alone, -1 puts the combo back to no selection, and 3 puts it
    // back to the fourth item.
    if (tag < -1 || combo->currentIndex() == tag)
        return;
    // Without the blocker, setting the index would emit change signals and run the handlers again
    // for a choice the user did not make.
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(tag);
}

bool DBForm::ReadNumberField(QLineEdit* field, const std::string& label, double& value, const UOM* unit)
{
    const std::string text = field ? field->text().toStdString() : std::string();
    const NumberCheck check = CheckNumberText(text, unit);
    if (check.accepted) {
        // The caller's value is written only on success; after a refusal it keeps what it held
        // before.
        value = check.value;
        return true;
    }
    SetFieldMarked(field, true);
    ShowError(NumberCheckMessage(label, text));
    if (field)
        field->setFocus();
    return false;
}

// ---------------------------------------------------------------------------
// New and copied records

void DBForm::OpenNew(EntityType type, const std::function<Entity*()>& make)
{
    Entity* created = nullptr;
    // For copies, make runs RunStoreChange again inside this one. A null from the inner copy makes
    // this outer change fail too.
    const bool stored = RunStoreChange([&] {
        created = make();
        return created != nullptr;
    });
    if (!stored || !created) {
        ShowError(UnableToSaveText);
        return;
    }
    // The form opens only after the commit, and it finds the record by its code instead of being
    // handed the pointer.
    DBFormFactory::ShowForm(type, this, created->GetCode(), store);
}

void DBForm::NewCRS(CoordRefSys* source)
{
    if (!store)
        return;
    CoordRefSys_EPSG_DAO* dao = store->GetCoordRefSysDAO();
    // Without a source a blank record is created; with one, it is copied.
    OpenNew(EntityType::CoordRefSys, [&]() -> Entity* { return source ? CopyCRS(dao, source) : dao->Create(); });
}

void DBForm::NewCoordOpCopy(CoordOp* source)
{
    if (!store)
        return;
    CoordOp_EPSG_DAO* dao = store->GetCoordOpDAO();
    // There is no blank record to fall back on here: a null source makes CopyRecord return null,
    // and the user sees the save error.
    OpenNew(EntityType::CoordOp, [&]() -> Entity* { return CopyCoordOp(dao, source); });
}

void DBForm::NewCoordOp(std::int32_t opType)
{
    if (!store)
        return;
    CoordOp_EPSG_DAO* dao = store->GetCoordOpDAO();
    OpenNew(EntityType::CoordOp, [&]() -> Entity* {
        CoordOp* operation = dao->Create();
        if (!operation)
            return nullptr;
        // The type is set after Create, so the operation needs this second save; if that fails,
        // the null result rolls the creation back as well.
        operation->coord_op_type = opType;
        return dao->Save(operation) ? operation : nullptr;
    });
}

void DBForm::NewDatum(Datum* source)
{
    if (!store)
        return;
    Datum_EPSG_DAO* dao = store->GetDatumDAO();
    OpenNew(EntityType::Datum, [&]() -> Entity* { return source ? CopyDatum(dao, source) : dao->Create(); });
}

void DBForm::NewEllipsoid(Ellipsoid* source)
{
    if (!store)
        return;
    Ellipsoid_EPSG_DAO* dao = store->GetEllipsoidDAO();
    OpenNew(EntityType::Ellipsoid, [&]() -> Entity* { return source ? CopyEllipsoid(dao, source) : dao->Create(); });
}

bool DBForm::AddCopyUsage(Entity& copy, const Entity& source, const char* usageTable)
{
    // Having no usage to write counts as success, since a false here would undo the whole copy.
    if (!usageTable || !store->IsV10Model())
        return true;
    // The cast is unchecked, so a usage table may be passed only for record kinds derived from
    // ScopedEntity.
    const auto& scoped = static_cast<const ScopedEntity&>(source);
    if (!scoped.GetExtent() && !scoped.GetScope())
        return true;
    // A source with a scope but no extent still gets a usage, with extent code 0.
    const EntitySource extent(scoped.GetExtent() ? scoped.GetExtent()->extent_code : 0, store);
    const std::string scopeText = scoped.GetScope() ? scoped.GetScope()->scope : std::string();
    CRSManager manager;
    return manager.CreateUsage(*store, usageTable, copy.GetCode(), extent, scopeText);
}

template <typename Record, typename DAO>
Record* DBForm::CopyRecord(DAO* dao, Record* source, const char* usageTable)
{
    if (!store || !dao || !source)
        return nullptr;
    Record* stored = nullptr;
    RunStoreChange([&] {
        const std::int32_t nextCode = dao->GetNextUserCode();
        // Code 0 means that no user code is available, and nothing has been made yet that would
        // need undoing.
        if (nextCode == 0)
            return false;
        auto copy = std::make_unique<Record>(*source);
        copy->SetCode(nextCode);
        copy->metadata.dataSource = "USER";
        copy->metadata.revisionDate = EntityMetaData().revisionDate;
        copy->ResetIntegrity();
        if constexpr (std::is_base_of_v<ScopedEntity, Record>) {
            // The source's usage belongs to the source; the copy gets its own below.
            copy->SetExtent(nullptr);
            copy->SetScope(nullptr);
        }
        // Declared outside the block below because the operation holds plain pointers to these
        // values, which must stay alive until the save is over.
        std::vector<std::unique_ptr<CoordOpParmVal>> values;
        if constexpr (std::is_same_v<Record, CoordOp>) {
            std::vector<CoordOpParmVal*> list;
            for (const CoordOpParmVal* value : source->GetParameterValues()) {
                if (!value)
                    continue;
                // Each value is duplicated; sharing the pointers would tie the copy's parameters
                // to the source's.
                values.push_back(std::make_unique<CoordOpParmVal>(*value));
                list.push_back(values.back().get());
            }
            copy->SetParameterValues(std::move(list));
        }
        // Ownership is let go before Save because the data-access object may take the record over;
        // a unique_ptr still holding it would then delete it a second time.
        Record* raw = copy.release();
        const bool saved = dao->Save(raw);
        if constexpr (std::is_same_v<Record, CoordOp>)
            SettlePendingValues(store->GetCoordOpParmValDAO(), values, keptRecords);
        // Three outcomes: a record the data-access object owns is left to it, an unowned one that
        // was not saved is deleted, and an unowned one that was saved lives in keptRecords as long
        // as this form.
        if (!dao->OwnsRecord(raw)) {
            if (!saved) {
                delete raw;
                return false;
            }
            keptRecords.emplace_back(raw);
        }
        // The usage refers to the copy's code, so it is written after the record. If it fails, the
        // saved record is rolled back with it.
        if (!saved || !AddCopyUsage(*raw, *source, usageTable))
            return false;
        // The copy's extent and scope were cleared above, so references are resolved only once its
        // own usage is stored.
        dao->ResolveReferences(raw);
        stored = raw;
        return true;
    });
    return stored;
}

CoordRefSys* DBForm::CopyCRS(CoordRefSys_EPSG_DAO* dao, CoordRefSys* source)
{
    return CopyRecord(dao, source, Tables::CoordRefSys);
}

CoordOp* DBForm::CopyCoordOp(CoordOp_EPSG_DAO* dao, CoordOp* source)
{
    return CopyRecord(dao, source, Tables::CoordOp);
}

Datum* DBForm::CopyDatum(Datum_EPSG_DAO* dao, Datum* source)
{
    return CopyRecord(dao, source, Tables::Datum);
}

Ellipsoid* DBForm::CopyEllipsoid(Ellipsoid_EPSG_DAO* dao, Ellipsoid* source)
{
    // The null table means that an ellipsoid copy gets no usage.
    return CopyRecord(dao, source, nullptr);
}

}  // namespace Gui
