#pragma once
// A picture a report back end can draw: its size and its pixels, four bytes each
// (red, green, blue, alpha), row by row from the top. The platform's bitmap stays
// in the back ends that draw.

#include <cstdint>
#include <memory>
#include <vector>

namespace App {

class ReportBitmap {
public:
    // Opaque black pixels; a negative size counts as 0.
    ReportBitmap(int width, int height);

    int Width() const { return width; }
    int Height() const { return height; }
    bool IsEmpty() const { return width == 0 || height == 0; }
    const std::vector<std::uint8_t>& Pixels() const { return rgba; }

    // Pixels outside the bitmap are ignored (set) or answered as 0 (get).
    void SetPixel(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255);
    std::uint32_t GetPixel(int x, int y) const;  // 0xRRGGBBAA

    // The program's own logo, 100 x 94 pixels, compiled in.
    static std::unique_ptr<ReportBitmap> LoadBuiltInLogo();

private:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

}  // namespace App
