/*
 * Fills combo boxes and list widgets with entity summaries and reads the chosen codes back. The
 * FillStrings overloads do the filling, and FillCombo and FillComboFromDAO build on the combo one.
 * Code 0 stands for no entity throughout.
 */
#include "gui/crs/qt/FillUtils.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

#include "domain/epsg/entities/EntityRecords.h"
#include "gui/crs/ListControlMediator.h"

namespace Gui {

QString SummaryText(const Domain::EPSG::EntitySummary& summary, bool withCodes)
{
    const QString name = QString::fromStdString(summary.name);
    return withCodes ? QString::number(summary.code) + QStringLiteral("  ") + name : name;
}

void FillStrings(QComboBox* combo, const std::vector<Domain::EPSG::EntitySummary>& summaries, bool withCodes)
{
    if (!combo)
        return;
    // Clearing and adding items would otherwise emit selection changes for a half-filled combo.
    const QSignalBlocker blocker(combo);
    combo->setUpdatesEnabled(false);
    combo->clear();
    for (const Domain::EPSG::EntitySummary& summary : summaries)
        combo->addItem(SummaryText(summary, withCodes), summary.code);
    combo->setUpdatesEnabled(true);
}

void FillStrings(QListWidget* list, const std::vector<Domain::EPSG::EntitySummary>& summaries, bool withCodes)
{
    if (!list)
        return;
    const QSignalBlocker blocker(list);
    list->setUpdatesEnabled(false);
    list->clear();
    for (const Domain::EPSG::EntitySummary& summary : summaries) {
        // Passing the list as parent appends the item and gives the list ownership.
        auto* item = new QListWidgetItem(SummaryText(summary, withCodes), list);
        item->setData(Qt::UserRole, summary.code);
    }
    list->setUpdatesEnabled(true);
}

void FillCombo(QComboBox* combo, const std::vector<Domain::EPSG::EntitySummary>& summaries)
{
    if (!combo)
        return;
    // Read before the refill, which resets it. The position is kept, not the entity: index 3 stays
    // 3 among five items but becomes -1 among two. The blocker has ended by then, so the final
    // setCurrentIndex can emit a change.
    const int index = combo->currentIndex();
    FillStrings(combo, summaries, true);
    combo->setCurrentIndex(index < combo->count() ? index : -1);
}

void FillComboFromDAO(QComboBox* combo, Domain::EPSG::EPSG_DAO* dao)
{
    FillCombo(combo, ReadAllSummaries(dao));
}

void SelectComboObject(QComboBox* combo, std::int32_t code)
{
    if (!combo || code == 0)
        return;
    const int index = combo->findData(code);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

std::int32_t GetComboObject(const QComboBox* combo)
{
    if (!combo || combo->currentIndex() < 0)
        return 0;
    return combo->currentData().toInt();
}

std::int32_t GetListBoxObject(const QListWidget* list)
{
    // A list widget's current item can be unselected, so both are tested.
    if (!list || !list->currentItem() || !list->currentItem()->isSelected())
        return 0;
    return list->currentItem()->data(Qt::UserRole).toInt();
}

}  // namespace Gui
