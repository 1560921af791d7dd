#pragma once
// Plain combo boxes and list widgets of entity codes and names: the code is each
// item's data, so a form reads back codes, never item positions.

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QListWidget;
class QString;

namespace Domain::EPSG {
class EPSG_DAO;
struct EntitySummary;
}

namespace Gui {

// "4326  WGS 84" with codes (two blanks), else "WGS 84".
QString SummaryText(const Domain::EPSG::EntitySummary& summary, bool withCodes);

// Replaces the items; each carries its code as item data.
void FillStrings(QComboBox* combo, const std::vector<Domain::EPSG::EntitySummary>& summaries, bool withCodes);
void FillStrings(QListWidget* list, const std::vector<Domain::EPSG::EntitySummary>& summaries, bool withCodes);
// FillStrings with codes; the selected index stays when it is below the new count.
void FillCombo(QComboBox* combo, const std::vector<Domain::EPSG::EntitySummary>& summaries);
// FillCombo with every summary of the table; an empty list without a table.
void FillComboFromDAO(QComboBox* combo, Domain::EPSG::EPSG_DAO* dao);
// Code 0 and a code no item carries leave the selection as it was.
void SelectComboObject(QComboBox* combo, std::int32_t code);
// The selected item's code; 0 with nothing selected.
std::int32_t GetComboObject(const QComboBox* combo);
std::int32_t GetListBoxObject(const QListWidget* list);

}  // namespace Gui
