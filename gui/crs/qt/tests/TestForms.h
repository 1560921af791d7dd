/*
 * Builds small Qt windows that show, edit and save one ellipsoid or one CRS on top of the shared
 * form base. The TestForm constructor lays out the panels and buttons. A derived constructor then
 * adds its own fields, loads the record and, when one was found, calls ShowLoaded, which makes the
 * frames, fills the lists and shows the record in that order. Edits travel back through the
 * overrides: the number check leaves its result in a member, and the store step writes it to the
 * record and saves. TestFormCreators offers both forms by entity type.
 */
#pragma once
// Small detail forms over ellipsoids and CRSs for the tests of the form base,
// the factory and the search dialog: each does what a detail form must (its
// frames, a number field, a required list, browse, new, copy and save buttons).

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

#include "app/StringUtils.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/CoordSys.h"
#include "domain/epsg/entities/Ellipsoid.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/CoordSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Ellipsoid_EPSG_DAO.h"
#include "domain/epsg/store/UOM_EPSG_DAO.h"
#include "gui/crs/qt/DBForm.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/EntityFrames.h"
#include "gui/crs/qt/FillUtils.h"

namespace TestForms {

using namespace Domain::EPSG;

// What both test forms share: the panels, the buttons and the read-only rule.
class TestForm : public Gui::DBForm {
public:
    TestForm(QWidget* owner, EPSG_DB* store, int left, int top) : DBForm(owner, store)
    {
        editPanel = new QWidget(this);
        idPanel = new QWidget(editPanel);
        metaPanel = new QWidget(editPanel);
        fields = new QVBoxLayout;
        previousBtn = new QPushButton("<", editPanel);
        nextBtn = new QPushButton(">", editPanel);
        newBtn = new QPushButton("New", editPanel);
        copyBtn = new QPushButton("Copy", editPanel);
        saveBtn = new QPushButton("Save", editPanel);
        closeBtn = new QPushButton("Close", editPanel);
        detailBtn = new QPushButton("...", editPanel);
        auto* buttons = new QHBoxLayout;
        for (QPushButton* button : {previousBtn, nextBtn, newBtn, copyBtn, saveBtn, closeBtn, detailBtn})
            buttons->addWidget(button);
        auto* panelLayout = new QVBoxLayout(editPanel);
        panelLayout->addWidget(idPanel);
        // This layout is still empty here. Derived constructors add their lists and edits to it
        // later, and these land between the id panel and the meta panel in the order of the calls.
        panelLayout->addLayout(fields);
        panelLayout->addWidget(metaPanel);
        panelLayout->addLayout(buttons);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(editPanel);
        SetPosition(top, left);
        SetEmbedPanel(editPanel);
        AddDetailControl(detailBtn);
        QObject::connect(saveBtn, &QPushButton::clicked, this, [this] { SaveEntity(); });
        QObject::connect(closeBtn, &QPushButton::clicked, this, [this] { close(); });
        // Both browse handlers pass previousBtn second, so the two arguments are equal for a step
        // back and differ for a step forward.
        QObject::connect(previousBtn, &QPushButton::clicked, this, [this] { BrowseFrom(previousBtn, previousBtn); });
        QObject::connect(nextBtn, &QPushButton::clicked, this, [this] { BrowseFrom(nextBtn, previousBtn); });
    }

    QComboBox* AddCombo()
    {
        auto* combo = new QComboBox(editPanel);
        fields->addWidget(combo);
        // Qt sends this signal for changes made by code too, so ShowEntity frees the list's tag
        // before it selects a value.
        QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { RestoreListSelection(combo); });
        return combo;
    }

    QLineEdit* AddEdit()
    {
        auto* edit = new QLineEdit(editPanel);
        fields->addWidget(edit);
        return edit;
    }

    // Step 3 of a detail form's construction, once the record is loaded.
    void ShowLoaded(EPSG_DAO* dao)
    {
        // The frames take the loaded entity, so SetEntity must have run before. They must exist
        // before ShowEntity, which passes the record on to them through ShowCommon, and the lists
        // must be filled before ShowEntity can select an entry.
        SetFrames(new Gui::TEntityIDFrame(idPanel, IsEditable(), GetEntity(), GetStore()),
                  new Gui::TEntityMetaFrame(metaPanel, IsEditable(), GetEntity()));
        EnableBrowseButtons(dao, GetCode(), previousBtn, nextBtn);
        FillAllLists();
        ShowEntity();
    }

    void ShowCommon(std::initializer_list<QComboBox*> combos, std::initializer_list<QLineEdit*> edits)
    {
        const bool editable = IsEditable();
        if (idFrame)
            idFrame->ShowEntity(GetEntityPointer(), editable);
        if (metaFrame)
            metaFrame->ShowEntity(GetEntityPointer(), editable);
        // A read-only list is not disabled but tagged with its present index, for example 2 when
        // the third entry is shown. The caller must therefore make its selection before it calls
        // ShowCommon.
        for (QComboBox* combo : combos)
            Gui::SetListTag(combo, editable ? Gui::FreeListTag : combo->currentIndex());
        for (QLineEdit* edit : edits)
            edit->setReadOnly(!editable);
        // Browsing, closing and the detail button are left out, as they stay usable on a read-only
        // form.
        for (QPushButton* button : {newBtn, copyBtn, saveBtn})
            button->setEnabled(editable);
    }

    // A frame that was not made counts as unchanged, which is the state of a form whose record was
    // not found.
    bool FramesChanged() const { return (idFrame && idFrame->IsChanged()) || (metaFrame && metaFrame->IsChanged()); }

    void StoreFrames()
    {
        if (idFrame)
            idFrame->StoreEntity();
        if (metaFrame)
            metaFrame->StoreEntity();
    }

    // Gives the base the record through the derived class's typed pointer; it is null when the
    // last load found nothing.
    virtual Entity* GetEntityPointer() const = 0;

    QWidget* editPanel = nullptr;
    QWidget* idPanel = nullptr;
    QWidget* metaPanel = nullptr;
    QVBoxLayout* fields = nullptr;
    QPushButton* previousBtn = nullptr;
    QPushButton* nextBtn = nullptr;
    QPushButton* newBtn = nullptr;
    QPushButton* copyBtn = nullptr;
    QPushButton* saveBtn = nullptr;
    QPushButton* closeBtn = nullptr;
    QPushButton* detailBtn = nullptr;
    // Counts the calls of LoadEntity, the one in the constructor and those that find no record
    // included, so a test can tell whether a form loaded again.
    int loads = 0;
};

// An ellipsoid: its name, semi-major axis (a number field) and unit.
class TestEllipsoidForm : public TestForm {
public:
    TestEllipsoidForm(QWidget* owner, EPSG_DB* store, int left, int top, std::int32_t code)
        : TestForm(owner, store, left, top)
    {
        semiMajor = AddEdit();
        unit = AddCombo();
        QObject::connect(newBtn, &QPushButton::clicked, this, [this] { NewEllipsoid(nullptr); });
        // The lambda captures the form and not the record, so it copies whichever ellipsoid is
        // loaded at the time of the click, also after browsing.
        QObject::connect(copyBtn, &QPushButton::clicked, this, [this] { NewEllipsoid(ellipsoid); });
        LoadEntity(code);
        // Without a record the form stays a bare shell with no frames and unfilled lists. Past
        // this point the store cannot be null, since LoadEntity finds nothing without one.
        if (!HasEntity())
            return;
        ShowLoaded(store->GetEllipsoidDAO());
    }

    void LoadEntity(std::int32_t code) override
    {
        ++loads;
        ellipsoid = GetStore() ? GetStore()->GetEllipsoidDAO()->Get(code) : nullptr;
        // A null result is handed on as well, so the base does not keep the record loaded before.
        SetEntity(ellipsoid);
    }
    void FillAllLists() override { Gui::FillComboFromDAO(unit, GetStore() ? GetStore()->GetUOMDAO() : nullptr); }
    void FillList(EntityType type) override
    {
        // The unit list is the one list here, so refilling it is the same as refilling them all;
        // other entity types leave the form as it is.
        if (type == EntityType::UOM)
            FillAllLists();
    }
    void ShowEntity() override
    {
        if (!ellipsoid)
            return;
        semiMajor->setText(QString::fromStdString(Utils::FormatFloat(ellipsoid->semi_major_axis, 3)));
        // Frees the list from the index it may have been tied to when the previous record was
        // shown read-only; ShowCommon ties it again after the new selection.
        Gui::SetListTag(unit, Gui::FreeListTag);
        Gui::SelectComboObject(unit, ellipsoid->uom_code);
        ShowCommon({unit}, {semiMajor});
    }
    bool IsUnchanged() override
    {
        // Compares texts made by the same format call as in ShowEntity, so a stored value with
        // more digits than are shown does not look edited. An equal number spelled in another way
        // does count as a change.
        return !FramesChanged() && semiMajor->text().toStdString() == Utils::FormatFloat(ellipsoid->semi_major_axis, 3) &&
               Gui::GetComboObject(unit) == ellipsoid->uom_code;
    }
    // Must run before StoreEntity, which takes the axis from semiMajorValue and does not read the
    // field again.
    bool CheckNumbers() override { return ReadNumberField(semiMajor, "Semi-major axis", semiMajorValue); }
    bool StoreEntity() override
    {
        // Read from the list before the first write to the record.
        const std::int32_t unitCode = Gui::GetComboObject(unit);
        StoreFrames();
        ellipsoid->semi_major_axis = semiMajorValue;
        ellipsoid->uom_code = unitCode;
        return GetStore()->GetEllipsoidDAO()->Save(ellipsoid);
    }
    Entity* GetEntityPointer() const override { return ellipsoid; }

    Ellipsoid* ellipsoid = nullptr;
    QLineEdit* semiMajor = nullptr;
    QComboBox* unit = nullptr;
    // Holds the number from the last CheckNumbers call, not the one now in the field.
    double semiMajorValue = 0.0;
};

// A CRS: its name and its coordinate system, a choice a CRS must have.
class TestCRSForm : public TestForm {
public:
    TestCRSForm(QWidget* owner, EPSG_DB* store, int left, int top, std::int32_t code)
        : TestForm(owner, store, left, top)
    {
        coordSys = AddCombo();
        QObject::connect(newBtn, &QPushButton::clicked, this, [this] { NewCRS(nullptr); });
        QObject::connect(copyBtn, &QPushButton::clicked, this, [this] { NewCRS(crs); });
        LoadEntity(code);
        if (!HasEntity())
            return;
        ShowLoaded(store->GetCoordRefSysDAO());
    }

    void LoadEntity(std::int32_t code) override
    {
        ++loads;
        crs = GetStore() ? GetStore()->GetCoordRefSysDAO()->Get(code) : nullptr;
        SetEntity(crs);
    }
    void FillAllLists() override
    {
        Gui::FillComboFromDAO(coordSys, GetStore() ? GetStore()->GetCoordSysDAO() : nullptr);
    }
    void ShowEntity() override
    {
        if (!crs)
            return;
        Gui::SetListTag(coordSys, Gui::FreeListTag);
        // Code 0 stands for no coordinate system: the list is left without a selection, index -1,
        // which Validate then refuses.
        if (crs->coord_sys_code == 0)
            coordSys->setCurrentIndex(-1);
        else
            Gui::SelectComboObject(coordSys, crs->coord_sys_code);
        ShowCommon({coordSys}, {});
    }
    bool IsUnchanged() override { return !FramesChanged() && Gui::GetComboObject(coordSys) == crs->coord_sys_code; }
    bool Validate() override
    {
        // An empty selection stops the save and puts the focus on the list the user has to fill.
        if (coordSys->currentIndex() >= 0)
            return true;
        coordSys->setFocus();
        return false;
    }
    bool StoreEntity() override
    {
        const std::int32_t coordSysCode = Gui::GetComboObject(coordSys);
        StoreFrames();
        crs->coord_sys_code = coordSysCode;
        return GetStore()->GetCoordRefSysDAO()->Save(crs);
    }
    Entity* GetEntityPointer() const override { return crs; }

    CoordRefSys* crs = nullptr;
    QComboBox* coordSys = nullptr;
};

// Registers both test forms with the factory for the object's lifetime.
class TestFormCreators {
public:
    // The creators return a form even when no record has the given code, so a caller has to check
    // HasEntity before it uses the form.
    TestFormCreators()
        : ellipsoids(EntityType::Ellipsoid,
                     [](QWidget* owner, EPSG_DB* store, int left, int top, std::int32_t code) -> Gui::DBForm* {
                         return new TestEllipsoidForm(owner, store, left, top, code);
                     }),
          crss(EntityType::CoordRefSys,
               [](QWidget* owner, EPSG_DB* store, int left, int top, std::int32_t code) -> Gui::DBForm* {
                   return new TestCRSForm(owner, store, left, top, code);
               })
    {
    }

private:
    Gui::ScopedFormCreator ellipsoids;
    Gui::ScopedFormCreator crss;
};

}  // namespace TestForms
