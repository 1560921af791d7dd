/*
 * Checks that decoding a text file and encoding it again gives back the same bytes, with "\n" as
 * the line end in between.
 */
#include "gui/common/dialogs/TextFileContent.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFileContentTest, Utf8FilesKeepTheirEncodingAndLineEnds)
{
    // The literal is split before "d" because a hex escape would take that letter as another
    // digit.
    const Gui::TextFileContent content = Gui::DecodeTextFile("\xC5\x81\xC3\xB3" "d\xC5\xBA\r\nline 2\r\n");
    EXPECT_EQ(content.encoding, Gui::TextEncoding::Utf8);
    EXPECT_EQ(content.lineEnd, "\r\n");
    EXPECT_EQ(content.text, "\xC5\x81\xC3\xB3" "d\xC5\xBA\nline 2\n");
    EXPECT_EQ(Gui::EncodeTextFile(content.text, content.encoding, content.lineEnd),
              "\xC5\x81\xC3\xB3" "d\xC5\xBA\r\nline 2\r\n");
}

TEST(TextFileContentTest, InvalidUtf8ReadsAsWindows1252AndIsWrittenBackSo)
{
    // E9 followed by a space is not valid UTF-8, which forces the fallback to the single-byte
    // encoding.
    const std::string bytes = "caf\xE9 \x80 5\xB0\nend";
    const Gui::TextFileContent content = Gui::DecodeTextFile(bytes);
    EXPECT_EQ(content.encoding, Gui::TextEncoding::Cp1252);
    EXPECT_EQ(content.lineEnd, "\n");
    EXPECT_EQ(content.text, "caf\xC3\xA9 \xE2\x82\xAC 5\xC2\xB0\nend");
    EXPECT_EQ(Gui::EncodeTextFile(content.text, content.encoding, content.lineEnd), bytes);
}

TEST(TextFileContentTest, EmptyAndSingleLineFiles)
{
    EXPECT_EQ(Gui::DecodeTextFile("").text, "");
    EXPECT_EQ(Gui::DecodeTextFile("one").lineEnd, "\n");
    // A lone carriage return is no line end and stays in the text.
    EXPECT_EQ(Gui::DecodeTextFile("a\rb").text, "a\rb");
}

}  // namespace
