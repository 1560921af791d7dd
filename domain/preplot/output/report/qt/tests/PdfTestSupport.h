#pragma once
// What the PDF and printer writer tests share: the offscreen QGuiApplication every
// Qt back end needs, a temporary folder, and the readers of the written PDF
// (PdfReaders.h).

#include <gtest/gtest.h>

#include "domain/preplot/output/report/qt/tests/PdfReaders.h"

#include <QGuiApplication>

#include "domain/preplot/output/report/qt/QtReportWriterFactory.h"
#include <QImage>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <unistd.h>
#include <string>
#include <vector>

namespace PdfTest {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qgetenv("QT_QPA_PLATFORM").isEmpty())
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "korvatel_report_qt_tests";
        static char* argv[] = {name, nullptr};
        // One application per test program, whichever of its files set it up first.
        if (!QGuiApplication::instance())
            application = std::make_unique<QGuiApplication>(argc, argv);
        App::ReportWriterFactory::InstallQtReportBackEnds();
    }
    void TearDown() override { application.reset(); }

private:
    std::unique_ptr<QGuiApplication> application;
};

inline ::testing::Environment* const RegisteredEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// A fresh folder for one test, removed with it.
class TempFolder {
public:
    TempFolder()
    {
        static int made = 0;
        path = std::filesystem::temp_directory_path() /
               ("korvatel-pdf-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    // KORVATEL_KEEP_TEST_FILES keeps the folder for a look at the written files.
    ~TempFolder()
    {
        if (std::getenv("KORVATEL_KEEP_TEST_FILES"))
            return;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

}  // namespace PdfTest
