/*
 * Builds a tree of the entities one CRS depends on and shows the detail form of the chosen node
 * beside it. The frame has a walker fill the node list, turns that list into tree items that carry
 * their node index, and finds or creates a form per entity type and code. Store notices rebuild
 * the tree, and forms whose entity is gone are dropped first. Leaving an edited form asks about
 * its changes before another node appears. The window around the frame feeds it CRS codes from a
 * list, a search dialog or a typed code.
 */
#include "gui/crs/qt/TCRSInspector.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <set>

#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/Entity.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DAO.h"
#include "domain/epsg/store/EPSG_DB.h"
#include "domain/epsg/store/Filter.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/ControlValues.h"
#include "gui/crs/CRSInspectorTree.h"
#include "gui/crs/CRSManagerMediator.h"
#include "gui/crs/qt/ColumnMediators.h"
#include "gui/crs/qt/DBFormFactory.h"
#include "gui/crs/qt/EPSGImages.h"
#include "gui/crs/qt/TEntitySearchDialog.h"

namespace Gui {

namespace {

using Domain::EPSG::EntityType;
using Domain::EPSG::EPSG_DB;

// Item data under this role is the node's index in the frame's node list, which is how a click or
// key press gets back to the entity.
constexpr int NodeRole = Qt::UserRole;
constexpr int NotDeprecatedFilter = 30;

// The kinds whose records can be deleted, and so vanish under a kept form.
bool CanVanish(EntityType type)
{
    static const std::set<EntityType> kinds{EntityType::Area,   EntityType::CoordOp,   EntityType::CoordRefSys,
                                            EntityType::Datum,  EntityType::Ellipsoid, EntityType::Extent,
                                            EntityType::PrimeMeridian};
    // Other kinds skip the existence lookup in DropVanishedForms, so their forms are kept until
    // they release themselves or are dropped for another reason.
    return kinds.count(type) > 0;
}

// Visits each parent before its children and siblings from top to bottom. ShowCRS records and
// restores expansion by position in this order, so changing the order would open the wrong
// branches.
void ForEachItem(QTreeWidget* tree, const std::function<void(QTreeWidgetItem*)>& visit)
{
    // A named std::function, captured by reference, because the lambda has to call itself.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        visit(item);
        for (int child = 0; child < item->childCount(); ++child)
            walk(item->child(child));
    };
    for (int top = 0; top < tree->topLevelItemCount(); ++top)
        walk(tree->topLevelItem(top));
}

int StoreImage(const EPSG_DB* store)
{
    // No store, or a store kind without its own case, gets the working store's image.
    if (!store)
        return WorkingStoreImage;
    switch (store->GetKind()) {
    case Domain::EPSG::StoreKind::Reference:
        return ReferenceStoreImage;
    case Domain::EPSG::StoreKind::User:
        return UserStoreImage;
    default:
        return WorkingStoreImage;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The frame

TCRSInspectorFrame::TCRSInspectorFrame(QWidget* parent, CRSInspectorFrameObserver* observer, EPSG_DB* store)
    : QWidget(parent), observer(observer), store(store)
{
    if (parent) {
        // The frame joins the parent's layout if there is one; otherwise it makes one without
        // margins, so that it fills the parent.
        QLayout* parentLayout = parent->layout();
        if (!parentLayout) {
            parentLayout = new QVBoxLayout(parent);
            parentLayout->setContentsMargins(0, 0, 0, 0);
        }
        parentLayout->addWidget(this);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter);

    CRSTree = new QTreeWidget(splitter);
    CRSTree->setObjectName("CRSTree");
    CRSTree->setHeaderHidden(true);
    CRSTree->setIndentation(19);
    // Long node texts scroll sideways, as a tree view's do, rather than end in "...".
    CRSTree->header()->setStretchLastSection(false);
    CRSTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    CRSTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CRSTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* expandAll = new QAction("Expand All", CRSTree);
    auto* collapseAll = new QAction("Collapse All", CRSTree);
    CRSTree->addAction(expandAll);
    CRSTree->addAction(collapseAll);
    connect(expandAll, &QAction::triggered, CRSTree, &QTreeWidget::expandAll);
    connect(collapseAll, &QAction::triggered, CRSTree, &QTreeWidget::collapseAll);
    // itemPressed comes from the mouse only, so the setCurrentItem calls made while rebuilding the
    // tree do not switch forms or ask about edits. Keyboard moves arrive through the event filter
    // installed below.
    connect(CRSTree, &QTreeWidget::itemPressed, this,
            [this](QTreeWidgetItem* item) { SelectNode(item->data(0, NodeRole).toInt()); });
    CRSTree->installEventFilter(this);

    DetailsScrollBox = new QScrollArea(splitter);
    DetailsScrollBox->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    auto* headerPanel = new QWidget(content);
    auto* headerLayout = new QHBoxLayout(headerPanel);
    auto* namePanel = new QWidget(headerPanel);
    auto* nameLayout = new QVBoxLayout(namePanel);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    // This member hides the EntityType alias inside the frame's methods, which is why they have to
    // write the enum's name in full.
    EntityType = new QLabel(namePanel);
    EntityName = new QLabel(namePanel);
    for (QLabel* label : {EntityType, EntityName}) {
        QFont font = label->font();
        font.setBold(true);
        font.setPixelSize(15);
        label->setFont(font);
        // Plain text keeps Qt from reading characters such as < in an entity name as markup.
        label->setTextFormat(Qt::PlainText);
        nameLayout->addWidget(label);
    }
    SaveButton = new QPushButton("Save", headerPanel);
    SaveButton->setEnabled(false);
    connect(SaveButton, &QPushButton::clicked, this, [this] { Save(); });
    headerLayout->addWidget(namePanel, 1);
    headerLayout->addWidget(SaveButton, 0, Qt::AlignTop);
    DetailsPanel = new QWidget(content);
    auto* detailsLayout = new QVBoxLayout(DetailsPanel);
    detailsLayout->setContentsMargins(10, 10, 10, 10);
    DetailsText = new QPlainTextEdit(DetailsPanel);
    DetailsText->setReadOnly(true);
    detailsLayout->addWidget(DetailsText);
    contentLayout->addWidget(headerPanel);
    contentLayout->addWidget(DetailsPanel, 1);
    DetailsScrollBox->setWidget(content);
    // Only the details side has a stretch factor, so it takes the extra width when the window
    // grows.
    splitter->setStretchFactor(1, 1);

    if (store)
        store->AddObserver(this);
}

TCRSInspectorFrame::~TCRSInspectorFrame()
{
    // After StoreClosing the pointer is null and the frame has already unregistered, so a closed
    // store is not called here.
    if (store)
        store->RemoveObserver(this);
    // An entry may hold null, either from DropForm or because the form was destroyed elsewhere;
    // the QPointer then yields null and delete does nothing.
    for (auto& [key, form] : forms)
        delete form.data();
}

DBForm* TCRSInspectorFrame::LiveForm(const FormKey& key) const
{
    const auto found = forms.find(key);
    // Three cases count as no form: the key was not used yet, the form was destroyed and its
    // QPointer cleared, or it released itself but still exists.
    if (found == forms.end() || !found->second || found->second->IsReleased())
        return nullptr;
    return found->second.data();
}

DBForm* TCRSInspectorFrame::GetForm(const FormKey& key) const
{
    return LiveForm(key);
}

void TCRSInspectorFrame::DropForm(const FormKey& key)
{
    // The content goes before the form. Both are held in QPointers, so if destroying one also
    // destroys the other, the second delete sees null.
    if (const auto found = contents.find(key); found != contents.end()) {
        delete found->second.data();
        contents.erase(found);
    }
    if (const auto found = forms.find(key); found != forms.end()) {
        // Compared before the delete, while the pointers still tell whether this is the form on
        // show.
        if (currentForm == found->second)
            currentForm = nullptr;
        delete found->second.data();
        // The key stays in the map with a null form, which LiveForm treats as absent, so ShowNode
        // creates a new form the next time the entity is chosen.
        found->second = nullptr;
    }
}

void TCRSInspectorFrame::DropVanishedForms()
{
    // Keys are collected first and dropped afterwards, so no form is destroyed while the map is
    // being walked.
    std::vector<FormKey> vanished;
    for (const auto& [key, form] : forms) {
        if (!form || form->IsReleased()) {
            vanished.push_back(key);  // it released itself: its content goes too
            continue;
        }
        if (!CanVanish(key.first) || !store)
            continue;
        if (Domain::EPSG::EPSG_DAO* dao = store->GetDAO(key.first); dao && !dao->Exists(key.second))
            vanished.push_back(key);
    }
    for (const FormKey& key : vanished)
        DropForm(key);
}

void TCRSInspectorFrame::ShowCRS(std::int32_t code, bool keepExpansion)
{
    // Rebuilds the tree and leaves the choice of detail form to ShowNode. With no store, or a code
    // the store lacks, it ends with an empty tree, and currentCRSCode keeps the last CRS that was
    // found.
    TWaitCursor wait;
    DropVanishedForms();
    std::vector<bool> recorded;
    // Has to run before the clear below, which destroys the items that hold the expansion state.
    if (keepExpansion)
        ForEachItem(CRSTree, [&recorded](QTreeWidgetItem* item) { recorded.push_back(item->isExpanded()); });
    nodes.clear();
    CRSTree->clear();
    if (!store)
        return;
    Domain::EPSG::CoordRefSys* crs = store->GetCoordRefSysDAO()->Get(code);
    if (!crs)
        return;
    currentCRSCode = code;
    Domain::EPSG::CoordRefSysTreeWalker walker(crs, crs->GetName(), store);
    walker.Walk(nodes, 0);
    if (nodes.empty())
        return;

    const std::vector<InspectorTreeItem> items = BuildInspectorTree(nodes);
    const EPSGImages& images = ActivateImages();
    std::vector<QTreeWidgetItem*> treeItems;
    // Item k stands for nodes[k], and the index stored in the item relies on that. A parent has to
    // come before its children in the list, because its tree item is looked up in treeItems.
    for (std::size_t k = 0; k < items.size(); ++k) {
        const InspectorTreeItem& item = items[k];
        QTreeWidgetItem* treeItem = item.parent < 0 ? new QTreeWidgetItem(CRSTree)
                                                    : new QTreeWidgetItem(treeItems[static_cast<std::size_t>(item.parent)]);
        treeItem->setText(0, QString::fromStdString(item.text));
        treeItem->setData(0, NodeRole, static_cast<int>(k));
        treeItem->setIcon(0, images.Icon(IntegrityStatusImageList_16, item.image));
        treeItems.push_back(treeItem);
        if (nodes[k].heading)
            ShowTransformations(static_cast<int>(k));  // the header holds the last group's transformations
    }
    const std::vector<bool> expansion =
        ExpansionAfterRebuild(keepExpansion ? recorded : std::vector<bool>{}, static_cast<int>(treeItems.size()));
    // Flags are applied by position in visiting order, not by entity, so there must be at least
    // one for each item.
    std::size_t position = 0;
    ForEachItem(CRSTree, [&](QTreeWidgetItem* item) { item->setExpanded(expansion[position++]); });
    CRSTree->scrollToItem(treeItems.front());
    // A rebuild leaves nothing selected or current, so a caller that wants to keep a selection has
    // to note its index beforehand and select it again.
    CRSTree->clearSelection();
    CRSTree->setCurrentItem(nullptr);
}

void TCRSInspectorFrame::ShowNode(int index)
{
    // Switches the details at once without asking about edits; SelectNode does the asking.
    if (nodes.empty())
        return;
    TWaitCursor wait;
    // Keeps the index inside a list that a rebuild may have shortened: with 12 nodes, 40 becomes
    // 11 and -1 becomes 0.
    index = std::clamp(index, 0, static_cast<int>(nodes.size()) - 1);
    // Forms are kept for reuse and share one details panel, so the previous one has to be hidden
    // before another is shown.
    if (currentForm && currentForm->GetEmbedPanel())
        currentForm->GetEmbedPanel()->hide();
    const Domain::EPSG::TreeNode& node = nodes[static_cast<std::size_t>(index)];
    if (node.heading) {
        currentForm = nullptr;
        DetailsText->show();
        // With no current form this clears the header and disables Save. It has to precede
        // ShowTransformations, which then writes the heading's title.
        UpdateHeader();
        ShowTransformations(index);
        return;
    }
    DetailsText->hide();
    const FormKey key{node.entityType, node.code};
    // Nodes with the same type and code share one form, so an entity that appears twice in the
    // tree is not loaded twice.
    DBForm* form = LiveForm(key);
    if (!form) {
        // Clears away a released form and its content before a new one takes the same key.
        DropForm(key);
        form = DBFormFactory::CreateEmbeddedForm(node.entityType, this, DetailsPanel, node.code, store);
        // A form is kept only if it found its entity and has a panel to embed; otherwise it is
        // deleted and the key maps to null.
        if (form && form->HasEntity() && form->GetEmbedPanel()) {
            forms[key] = form;
            contents[key] = form->GetEmbedPanel();
        } else {
            delete form;
            forms[key] = nullptr;
            currentForm = nullptr;
            return;
        }
    }
    // Set before UpdateHeader, which takes the type, name and Save state from the current form.
    currentForm = form;
    UpdateHeader();
    form->HideDetailControls();
    form->GetEmbedPanel()->show();
}

void TCRSInspectorFrame::ShowTransformations(int index)
{
    EntityType->setText("Transformations");
    EntityName->clear();
    QStringList lines;
    for (const std::string& line : TransformationLines(nodes, index))
        lines << QString::fromStdString(line);
    DetailsText->setPlainText(lines.join('\n'));
}

void TCRSInspectorFrame::UpdateHeader()
{
    Domain::EPSG::Entity* entity = currentForm ? currentForm->GetEntity() : nullptr;
    if (!entity) {
        EntityType->clear();
        EntityName->clear();
        SaveButton->setEnabled(false);
        return;
    }
    EntityType->setText(QString::fromStdString(entity->GetEntityTypeName() + ":"));
    EntityName->setText(QString::fromStdString(entity->GetName()));
    // Save needs both an entity on show and an editable store.
    SaveButton->setEnabled(store && store->IsEditable());
}

void TCRSInspectorFrame::SelectNode(int index)
{
    // With no form or no edits there is nothing to ask, so the tree is left as it is and only the
    // details change.
    if (!currentForm || currentForm->IsUnchanged()) {
        ShowNode(index);
        return;
    }
    DBForm* edited = currentForm;
    FormKey editedKey{};
    // The key is looked up before CanClose, since that may save, and a save's notice rebuilds the
    // tree.
    for (const auto& [key, form] : forms)
        if (form == edited)
            editedKey = key;
    if (!edited->CanClose())
        return;  // Cancel, or a failed save: the edited form stays
    ShowCRS(currentCRSCode, true);
    // The rebuild above cleared the selection, so the target is marked again.
    SelectTreeItem(index);
    DropForm(editedKey);  // a discarded edit never shows again
    currentForm = nullptr;
    // The edited form is gone by now, so a node for the same entity gets a new form loaded from
    // the store.
    ShowNode(index);
}

void TCRSInspectorFrame::Save()
{
    if (!currentForm)
        return;
    // Taken before saving: the save's own notice rebuilds the tree.
    const int selected = SelectedNodeIndex();
    // A failed save leaves the form and tree alone, and the observer is not told.
    if (!currentForm->SaveEntity())
        return;
    UpdateHeader();
    ShowCRS(currentCRSCode, true);
    if (selected > 0) {
        SelectTreeItem(selected);
        SelectNode(selected);
    }
    if (observer)
        observer->EntitySaved();
}

bool TCRSInspectorFrame::CanClose()
{
    return !currentForm || currentForm->CanClose();
}

QTreeWidgetItem* TCRSInspectorFrame::FindItem(int index) const
{
    QTreeWidgetItem* found = nullptr;
    ForEachItem(CRSTree, [&](QTreeWidgetItem* item) {
        if (!found && item->data(0, NodeRole).toInt() == index)
            found = item;
    });
    return found;
}

void TCRSInspectorFrame::SelectTreeItem(int index)
{
    if (QTreeWidgetItem* item = FindItem(index)) {
        // Opens the ancestors so that the selected item is visible even in a collapsed branch. An
        // index without an item leaves the selection unchanged.
        for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        CRSTree->setCurrentItem(item);
    }
}

int TCRSInspectorFrame::SelectedNodeIndex() const
{
    const QList<QTreeWidgetItem*> selected = CRSTree->selectedItems();
    return selected.isEmpty() ? -1 : selected.front()->data(0, NodeRole).toInt();
}

void TCRSInspectorFrame::EntitiesChanged(Domain::EPSG::EntityType)
{
    // Rebuilds for a change of any type, because the tree mixes entity types and their integrity
    // status.
    ShowCRS(currentCRSCode, true);
}

void TCRSInspectorFrame::AllEntitiesChanged()
{
    ShowCRS(currentCRSCode, true);
}

void TCRSInspectorFrame::StoreClosing()
{
    // The store is going away; the form around the frame closes itself.
    if (store)
        store->RemoveObserver(this);
    // From here on ShowCRS only empties the tree, UpdateHeader disables Save, and the destructor
    // skips unregistering.
    store = nullptr;
}

void TCRSInspectorFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Sizes the panes once, at the first resize with a parent, so a splitter position the user
    // chose later is kept.
    if (firstResizeDone || !parentWidget())
        return;
    firstResizeDone = true;
    if (TreeWidthPercent > 10 && TreeWidthPercent < 90) {
        const int total = splitter->width();
        // The share is taken from the parent's width and the rest from the splitter's: with a
        // parent of 1000 and a splitter of 990, the tree gets 300 and the details 690.
        const int treeWidth = parentWidget()->width() * TreeWidthPercent / 100;
        splitter->setSizes({treeWidth, std::max(0, total - treeWidth)});
    }
}

bool TCRSInspectorFrame::eventFilter(QObject* watched, QEvent* event)
{
    // On release the tree has already moved its current item for the press, so currentItem is the
    // new node. The event is not consumed.
    if (watched == CRSTree && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && CRSTree->currentItem())
            SelectNode(CRSTree->currentItem()->data(0, NodeRole).toInt());
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// The form

TCRSInspectorForm::TCRSInspectorForm(QWidget* owner, std::int32_t initialCode, const std::string& title,
                                     EPSG_DB* store)
    : DBForm(owner, store), initialCode(initialCode)
{
    setWindowTitle(title.empty() ? QString("CRS Inspector") : QString::fromStdString("CRS Inspector - " + title));
    resize(1000, 800);
    auto* layout = new QVBoxLayout(this);
    auto* controls = new QWidget(this);
    controls->setObjectName("ControlsPanel");
    auto* controlsLayout = new QHBoxLayout(controls);
    DBImage = new QLabel(controls);
    const EPSGImages& images = ActivateImages();
    DBImage->setPixmap(images.Icon(DBImageList_48, StoreImage(store)).pixmap(images.Size(DBImageList_48)));
    controlsLayout->addWidget(DBImage);
    controlsLayout->addWidget(new QLabel("Select CRS:", controls));
    CRSList = new QComboBox(controls);
    CRSList->setObjectName("CRSList");
    CRSList->setMaxVisibleItems(20);
    CRSList->setMinimumWidth(300);
    controlsLayout->addWidget(CRSList, 1);
    SearchCRSButton = new QToolButton(controls);
    controlsLayout->addWidget(SearchCRSButton);
    controlsLayout->addSpacing(20);
    controlsLayout->addWidget(new QLabel("Enter Code:", controls));
    QuickCode = new QLineEdit(controls);
    QuickCode->setObjectName("QuickCode");
    // Digits only, so no sign can be typed; an empty entry also passes, and QuickCodeGo checks for
    // it.
    QuickCode->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), QuickCode));
    QuickCode->setMaximumWidth(90);
    controlsLayout->addWidget(QuickCode);
    QuickCodeGoButton = new QPushButton("Go", controls);
    controlsLayout->addWidget(QuickCodeGoButton);
    ShowDeprecated = new QCheckBox("Show Deprecated", controls);
    controlsLayout->addWidget(ShowDeprecated);
    layout->addWidget(controls);
    CRSPanel = new QWidget(this);
    CRSPanel->setObjectName("CRSPanel");
    auto* crsLayout = new QVBoxLayout(CRSPanel);
    crsLayout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(CRSPanel, 1);
    if (owner)
        SetPosition(owner->y() + 20, owner->x() + 20);
    else
        SetPosition(0, 0);

    crsList = std::make_unique<CRSIntegrity_ColumnComboMediator>(CRSList, SearchCRSButton);
    frame = new TCRSInspectorFrame(CRSPanel, nullptr, store);
    // activated fires only when the user picks an entry, so filling the list or selecting a code
    // from the program does not show the CRS a second time.
    connect(CRSList, &QComboBox::activated, this, [this] { CRSListChange(); });
    connect(SearchCRSButton, &QToolButton::clicked, this, [this] { SearchCRS(); });
    connect(QuickCode, &QLineEdit::returnPressed, this, [this] { QuickCodeGo(); });
    connect(QuickCodeGoButton, &QPushButton::clicked, this, [this] { QuickCodeGo(); });
    connect(ShowDeprecated, &QCheckBox::clicked, this, [this] { FillCRSList(); });
    // Comes last because it uses both the list mediator and the frame.
    ShowEntity();
}

TCRSInspectorForm::~TCRSInspectorForm()
{
    // The frame's forms go before the list they may still notify.
    delete frame;
    frame = nullptr;
}

void TCRSInspectorForm::ShowEntity()
{
    FillCRSList();
    SelectAndShowCRS(initialCode);
    // The initial code serves once; a later call passes 0 and so selects the list's first CRS.
    initialCode = 0;
}

void TCRSInspectorForm::OnEntitiesChanged(Domain::EPSG::EntityType type)
{
    // Other types do not affect the list; the frame observes the store itself and rebuilds its
    // tree on its own.
    if (type == EntityType::CoordRefSys)
        FillCRSList();
}

void TCRSInspectorForm::OnAllEntitiesChanged()
{
    FillCRSList();
}

void TCRSInspectorForm::FillCRSList()
{
    EPSG_DB* store = GetStore();
    if (!store)
        return;
    TWaitCursor wait;
    Domain::EPSG::CoordRefSys_EPSG_DAO* dao = store->GetCoordRefSysDAO();
    std::vector<Domain::EPSG::EntitySummary> summaries =
        ShowDeprecated->isChecked() ? ReadAllSummaries(dao) : ReadSummaries(dao, Domain::EPSG::SimpleFilter(NotDeprecatedFilter));
    // Only records the integrity checker examined carry a status, and it keeps those cached.
    for (Domain::EPSG::EntitySummary& summary : summaries)
        if (const Domain::EPSG::CoordRefSys* crs = dao->FindCached(summary.code))
            summary.integrityStatus = crs->GetIntegrityStatus();
    crsList->Fill(summaries);
}

void TCRSInspectorForm::SelectAndShowCRS(std::int32_t code)
{
    if (code != 0)
        crsList->SelectCode(code);
    else
        crsList->SetItemIndex(0);
    // Shows what the list has selected rather than the code passed in, so list and tree agree even
    // when the code is not in the list.
    frame->ShowCRS(crsList->GetSelectedCode(), true);
    frame->ShowNode(0);
}

void TCRSInspectorForm::CRSListChange()
{
    frame->ShowCRS(crsList->GetSelectedCode(), true);
    frame->ShowNode(0);
    frame->setFocus();
}

void TCRSInspectorForm::SearchCRS()
{
    SelectAndShowCRS(SelectCRS(SearchCaption, 0, GetStore(), ShowDeprecated->isChecked()));
}

void TCRSInspectorForm::QuickCodeGo()
{
    if (QuickCode->text().isEmpty() || !GetStore())
        return;
    const std::int32_t code = Utils::GetControlInt(QuickCode, 0);
    // Looks in the store rather than the list, so a deprecated CRS that the list leaves out can be
    // told apart from an unknown code.
    const Domain::EPSG::CoordRefSys* crs = GetStore()->GetCoordRefSysDAO()->Get(code);
    if (!crs) {
        ShowWarning("Unable to find CRS with code " + std::to_string(code));
        return;
    }
    // Without the tick this CRS is not in the list, and SelectAndShowCRS would just show the old
    // selection again, so the user gets a warning instead.
    if (crs->metadata.deprecated && !ShowDeprecated->isChecked()) {
        ShowWarning("CRS with code " + std::to_string(code) + " is deprecated.");
        return;
    }
    SelectAndShowCRS(code);
}

void TCRSInspectorForm::closeEvent(QCloseEvent* event)
{
    // A released form closes without asking; otherwise a cancelled or failed save keeps the window
    // open.
    if (!IsReleased() && frame && !frame->CanClose()) {
        event->ignore();
        return;
    }
    DBForm::closeEvent(event);
}

}  // namespace Gui
