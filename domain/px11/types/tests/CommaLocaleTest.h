#pragma once
// A test fixture run once in the classic locale and once in a decimal-comma locale,
// as a Qt application has after its setlocale(LC_ALL, ""): every exchange-file text
// must come out the same in both.

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

class CommaLocaleTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        savedC = std::setlocale(LC_ALL, nullptr);
        savedCpp = std::locale();
        if (std::setlocale(LC_ALL, GetParam()) == nullptr)
            GTEST_SKIP() << "locale " << GetParam() << " is not installed";
        std::locale::global(std::locale(GetParam()));
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, savedC.c_str());
        std::locale::global(savedCpp);
    }

private:
    std::string savedC;
    std::locale savedCpp;
};

#define INSTANTIATE_COMMA_LOCALE_TESTS(suite) \
    INSTANTIATE_TEST_SUITE_P(Locales, suite, ::testing::Values("C", "de_DE.UTF-8"))
