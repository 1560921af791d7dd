#pragma once
// A one-row frame in which the user picks one EPSG entity of one kind from one
// of the three EPSG stores: label, optional use check box, the entity list,
// three store radio buttons, "..." for the entity's detail form and, for CRSs
// and operations, a button that opens the entity search. Read-only, a sunken
// panel shows the chosen code and name in place of the list and the stores.
// It tells its observer of the user's choices only; what its owner sets
// (stores, codes, the check box) raises no notice.

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

#include "domain/epsg/store/Filter.h"
#include "gui/crs/EntitySelectionRow.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace Gui {

class CRS_ColumnComboMediator;
class DBSelectionMediator;

class TEPSG_EntitySelectionFrame : public QWidget, public EntitySelectionRow {
public:
    static constexpr const char* DefaultCRSSearchCaption = "Select Coordinate Reference System";
    static constexpr const char* DefaultCoordOpSearchCaption = "Select Coordinate Operation";

    // Fills the panel; the label column is labelWidth pixels wide. The observer may be null.
    TEPSG_EntitySelectionFrame(QWidget* panel, EPSG_EntitySelectionFrameObserver* observer,
                               Domain::EPSG::EntityType entityType, const std::string& labelText, int labelWidth);
    ~TEPSG_EntitySelectionFrame() override;

    void SetReadOnly(bool readOnly) override;
    void SetStores(Domain::EPSG::EPSG_DB* referenceStore, Domain::EPSG::EPSG_DB* userStore,
                   Domain::EPSG::EPSG_DB* workingStore) override;
    // Caption and CRS kind scope of the CRS search (0 any, 2 projected).
    void SetCRSSearch(const std::string& caption, int kindFilter);
    // Caption and operation type scope of the operation search (2 transformations, 4 with concatenated).
    void SetCoordOpSearch(const std::string& caption, int typeFilter);
    void SetSimpleFilter(int type);
    void SetFilter(const Domain::EPSG::Filter& filter) override;
    void EnableUseOption() override;
    void SetEntityUsed(bool used) override;
    bool IsEntityUsed() const override;
    void SelectStoreKind(int kind) override;
    int GetStoreKind() const override;
    Domain::EPSG::EPSG_DB* GetStore() const override;
    void SelectCode(std::int32_t code) override;
    std::int32_t GetCode() const override;
    void ShowMissingCode(std::int32_t code) override;
    void Refill() override;
    void UpdateDisplay();

    Domain::EPSG::EntityType GetEntityType() const { return entityType; }
    bool IsReadOnly() const { return readOnly; }
    const std::string& GetCRSSearchCaption() const { return crsSearchCaption; }
    int GetCRSSearchKind() const { return crsSearchKind; }
    const std::string& GetCoordOpSearchCaption() const { return coordOpSearchCaption; }
    int GetCoordOpSearchType() const { return coordOpSearchType; }
    const Domain::EPSG::Filter& GetFilter() const { return listFilter; }
    CRS_ColumnComboMediator& GetListMediator() const { return *listMediator; }

    // The handlers.
    void UseEntityClick();
    void EntityChange();
    void EntityDBClick();
    void EntityDisplayButtonClick();
    void EntitySelectButtonClick();

    QLabel* EntityLabel = nullptr;
    QCheckBox* UseEntity = nullptr;
    QComboBox* Entity = nullptr;
    QWidget* EntityDB = nullptr;
    QButtonGroup* EntityDBGroup = nullptr;  // ids 0 reference, 1 user, 2 working
    QPushButton* EntityDisplayButton = nullptr;
    QPushButton* EntitySelectButton = nullptr;
    QFrame* EntitySavedPanel = nullptr;
    QLabel* EntityCodeLabel = nullptr;
    QLabel* EntityNameLabel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void TellSelectionChanged();
    // The chosen code to the front of the store's recently used codes of its kind.
    void RememberUsedCode();

    Domain::EPSG::EntityType entityType;
    EPSG_EntitySelectionFrameObserver* observer;
    std::unique_ptr<CRS_ColumnComboMediator> listMediator;
    std::unique_ptr<DBSelectionMediator> storeChoice;
    bool readOnly = false;
    std::int32_t missingCode = 0;
    bool selectAllowed = false;
    bool useOption = false;
    std::string crsSearchCaption = DefaultCRSSearchCaption;
    int crsSearchKind = 0;
    std::string coordOpSearchCaption = DefaultCoordOpSearchCaption;
    int coordOpSearchType = 2;
    Domain::EPSG::Filter listFilter;
};

}  // namespace Gui
