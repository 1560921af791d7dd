// The line information window under QTest: its labels by survey and unit, values
// kept while the cursor is beyond every segment, and the closing notice.
#include <QHeaderView>
#include <QPointer>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "app/tests/TestSupport.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/PreplotRecords.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/plot/window/LineInfoFormObserver.h"
#include "gui/plot/window/qt/TLineInfoForm.h"

namespace {

class CountingObserver : public Gui::LineInfoFormObserver {
public:
    void LineInfoFormClosed() override { ++closed; }
    int closed = 0;
};

// One line of two segments that meet end to end: shot points 101 to 150 and then 151 to 200,
// northings 0 to 1000 and then 1000 to 2000. Both ends are counted, so 50 points per segment
// agrees with each range.
std::vector<Domain::PreplotLine> OneLine()
{
    Domain::PreplotLine line;
    line.name = "L7";
    line.swath_index = 2;
    for (int k = 0; k < 2; ++k) {
        Domain::PreplotLineSegment segment;
        segment.fsp = 101 + 50 * k;
        segment.lsp = 150 + 50 * k;
        segment.num_sp = 50;
        segment.N1 = 1000.0 * k;
        segment.N2 = 1000.0 * (k + 1);
        segment.grid_len = 1000.0;
        segment.ellip_len = 999.5;
        line.segments.push_back(segment);
    }
    return {line};
}

class TLineInfoFormTest : public QtTestSupport::ApplicationTest {
protected:
    TLineInfoFormTest() { form = new Gui::TLineInfoForm(nullptr, &observer, folder.File("k.ini")); }
    // The QPointer turns null once the window has deleted itself, and deleting null does nothing,
    // so the closing test causes no double delete. This body runs before the members go, so the
    // observer outlives the form.
    ~TLineInfoFormTest() override { delete form.data(); }
    // The item is read without a null check, so SetUpLabels must have filled that cell first.
    std::string Cell(int row, int column) const { return form->Info()->item(row, column)->text().toStdString(); }

    TestSupport::TempFolder folder;
    CountingObserver observer;
    QPointer<Gui::TLineInfoForm> form;
    Domain::KorvatelProject project;
};

TEST_F(TLineInfoFormTest, LabelsByUnitAndSurvey)
{
    EXPECT_EQ(form->windowTitle(), "Line Attributes");
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form->Info()->columnWidth(0), 120);
    EXPECT_EQ(form->Info()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(form->Info()->horizontalHeader()->isHidden());
    project.general.survey_type = Domain::SurveyType::TwoD;
    form->SetUpLabels(project, false);
    EXPECT_EQ(form->Info()->rowCount(), 20);
    EXPECT_EQ(Cell(5, 0), "Total Grid Length (Kunit):");
    EXPECT_EQ(Cell(6, 0), "Total Ellip Length (Kunit):");
    EXPECT_EQ(Cell(12, 0), "Grid Length (Kunit):");
    EXPECT_EQ(Cell(13, 0), "Ellip Length (Kunit):");
    project.general.survey_type = Domain::SurveyType::ThreeDSegmented;
    form->SetUpLabels(project, true);
    // A segmented 3D survey gains the Swath row at index 1, which pushes the later rows down by
    // one: Name moves from 1 to 2 and the total grid length from 5 to 6.
    EXPECT_EQ(form->Info()->rowCount(), 21);
    EXPECT_EQ(Cell(1, 0), "Swath:");
    EXPECT_EQ(Cell(2, 0), "Name:");
    EXPECT_EQ(Cell(6, 0), "Total Grid Length (Km):");
}

TEST_F(TLineInfoFormTest, ValuesStayWhenNoSegmentIsGiven)
{
    project.general.survey_type = Domain::SurveyType::TwoD;
    form->SetUpLabels(project, true);
    const std::vector<Domain::PreplotLine> lines = OneLine();
    form->ShowLine(project, true, lines, 0, 1);
    EXPECT_EQ(Cell(0, 1), "1");
    EXPECT_EQ(Cell(1, 1), "L7");
    EXPECT_EQ(Cell(8, 1), "2");
    // Index 2 is one past the last of the two segments, and the next call passes -1 for both line
    // and segment. Neither may blank or change the cells.
    form->ShowLine(project, true, lines, 0, 2);
    form->ShowLine(project, true, lines, -1, -1);
    EXPECT_EQ(Cell(1, 1), "L7");
    EXPECT_EQ(Cell(8, 1), "2");
}

TEST_F(TLineInfoFormTest, ClosingTellsTheObserverOnceAndFreesTheWindow)
{
    form->show();
    form->close();
    EXPECT_EQ(observer.closed, 1);
    // Outside a running event loop a deferred delete is not carried out by itself, so it is sent
    // by hand; the null QPointer then proves that the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

}  // namespace
