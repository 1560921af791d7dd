// The log viewer against bare Qt in the same run:
// - 200,000 log lines written through a Logger into a Gui::TLogView, the event loop
//   turning after every 1,000 lines (as a run's notices arrive), against the same
//   lines appended one by one with QTextEdit::append to a control that, like the
//   viewer's, does not wrap; the viewer should be at least as fast;
// - a filter over 1,000,000 lines (one in a hundred matches) through the viewer's
//   text control, against a std::string::find loop over the same lines plus one
//   setPlainText of the matches; the viewer should keep half that speed.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextEdit>

#include <string>
#include <vector>

#include "app/Logger.h"
#include "gui/common/dialogs/qt/LogView.h"

namespace {

constexpr int LogLines = 200000;
constexpr int LinesPerTurn = 1000;
constexpr int FilterLines = 1000000;

std::vector<std::string> MakeLines(int count)
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        lines.push_back((i % 100 == 0 ? "ERROR line " : "Processing shot point ") + std::to_string(i) +
                        " of sail line 1001, 25.0 m spacing");
    }
    return lines;
}

void BM_LoggerIntoLogView(benchmark::State& state)
{
    const std::vector<std::string> lines = MakeLines(LogLines);
    for (auto _ : state) {
        Gui::TLogView view;
        Logger logger(false);
        logger.AddLogView(&view);
        for (int i = 0; i < LogLines; ++i) {
            logger.Write(lines[static_cast<std::size_t>(i)]);
            if ((i + 1) % LinesPerTurn == 0)
                QCoreApplication::processEvents();
        }
        benchmark::DoNotOptimize(view.Text().size());
    }
    state.SetItemsProcessed(state.iterations() * LogLines);
}
BENCHMARK(BM_LoggerIntoLogView)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_QTextEditAppendLoop(benchmark::State& state)
{
    const std::vector<std::string> lines = MakeLines(LogLines);
    for (auto _ : state) {
        // The viewer's control does not wrap (its lines are records), so neither does this one.
        QTextEdit edit;
        edit.setLineWrapMode(QTextEdit::NoWrap);
        for (int i = 0; i < LogLines; ++i) {
            edit.append(QString::fromStdString(lines[static_cast<std::size_t>(i)]));
            if ((i + 1) % LinesPerTurn == 0)
                QCoreApplication::processEvents();
        }
        benchmark::DoNotOptimize(edit.document()->blockCount());
    }
    state.SetItemsProcessed(state.iterations() * LogLines);
}
BENCHMARK(BM_QTextEditAppendLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

QString JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return QString::fromStdString(text);
}

void BM_FilterLogView(benchmark::State& state)
{
    const QString text = JoinLines(MakeLines(FilterLines));
    Gui::TLogView view;
    for (auto _ : state) {
        state.PauseTiming();
        view.Memo->RemoveFilter();
        view.Memo->SetText(text);
        state.ResumeTiming();
        view.Memo->ApplyFilter(u"ERROR", true, nullptr);
        benchmark::DoNotOptimize(view.Memo->document()->blockCount());
    }
    state.SetItemsProcessed(state.iterations() * FilterLines);
}
BENCHMARK(BM_FilterLogView)->Unit(benchmark::kMillisecond);

void BM_FindLoopAndSetPlainText(benchmark::State& state)
{
    const std::vector<std::string> lines = MakeLines(FilterLines);
    QTextEdit edit;
    edit.setLineWrapMode(QTextEdit::NoWrap);
    for (auto _ : state) {
        std::string kept;
        for (const std::string& line : lines) {
            if (line.find("ERROR") != std::string::npos) {
                kept += line;
                kept += '\n';
            }
        }
        edit.setPlainText(QString::fromStdString(kept));
        benchmark::DoNotOptimize(edit.document()->blockCount());
    }
    state.SetItemsProcessed(state.iterations() * FilterLines);
}
BENCHMARK(BM_FindLoopAndSetPlainText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
